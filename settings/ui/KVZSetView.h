#pragma once

#include "doctemplate/View.h"
#include "framework/Document.h"
#include "framework/ViewContext.h"
#include "model/KVZSetDoc.h"
#include "settings/SettingTransfer.h"
#include "settings/ui/SettingSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CKVZSetDoc;

// The setting view: the setting sheet with the pages of the model, and the
// Read (2826) and Write (2827) commands that move the settings between the
// document and the relay, with the commit. A view built without a document
// (the production steps) runs the transfers on the document it is given.
class CKVZSetView : public CView {
    Q_OBJECT

public:
    // The model of the document (or, without one, the program's) fixes
    // the sheet's pages for the life of the view.
    CKVZSetView(CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent = nullptr);
    ~CKVZSetView() override;

    void OnInitialUpdate() override;
    // Hint 1 rebinds the pages to the document's blocks and refreshes the
    // active page twice; hint 3 re-titles the tabs, and those of the sheet
    // on the active page; every hint refreshes the active page.
    void OnUpdate(CViewBase* sender, long hint, void* hintObject) override;
    // The frame's activation: clears production mode; on the selectable-CT
    // models a changed CT secondary refreshes every view.
    void OnActivateView(bool activate) override;
    QString ViewClassName() const override { return QStringLiteral("CKVZSetView"); }

    // Each transfer runs as one job on the relay link while the window
    // waits; a Write takes the active page's values before it, the views
    // are updated and the boxes shown after it.
    bool ReadSettings() { return m_transfer.ReadSettings(); }
    bool UploadSettings() { return m_transfer.UploadSettings(); }
    bool WriteSettings() { return m_transfer.WriteSettings(); }
    bool CommitSettings(int group) { return m_transfer.CommitSettings(group); }
    bool WriteCommSettings(CKVZSetDoc* doc) { return m_transfer.WriteCommSettings(doc); }
    bool WriteAndVerifySettings(CKVZSetDoc* doc) { return m_transfer.WriteAndVerifySettings(doc); }
    // The automatic download (/a) and upload (/asup) of the command line.
    bool RunAutomaticJob() { return m_transfer.RunAutomaticJob(); }
    bool RunAutomaticUpload() { return m_transfer.RunAutomaticUpload(); }
    // After a group copy: the group's pages show the copied values.
    void RefreshProtectionGroup(int group);
    // The document's exchange with the active page: save takes the controls
    // into the blocks (a refused value comes back with the page's reason),
    // otherwise the page reloads from them.
    PageExchange UpdateActivePage(bool save);

    // The wait before the commit command (on the relay link); tests pass a
    // shorter one. Empty: the real pause.
    void SetCommitPause(std::function<void(int ms)> pause) { m_commitPause = std::move(pause); }

    CKVZSetDoc* Document() const { return m_pDoc; }
    CKVZSetDoc* SettingDocument() const { return m_transfer.SettingDocument(); }
    settings::SettingTransfer& Transfer() { return m_transfer; }

    CSettingSheet m_wndSheet;

signals:
    // A command for the document template (the event view's 2830 at the
    // first initial update).
    void templateCommand(int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(int ms)> m_commitPause;
    class AppHost;

    void BindPages();
    void RegisterCommands();

    ViewContext m_ctx;
    QPointer<CKVZSetDoc> m_pDoc;
    std::unique_ptr<AppHost> m_host;
    settings::SettingTransfer m_transfer;
    bool m_bInitialUpdateDone = false;
};
