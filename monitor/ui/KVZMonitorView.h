#pragma once

#include "doctemplate/View.h"
#include "framework/ViewContext.h"
#include "monitor/ui/MonitorSheet.h"

#include <QPointer>

class CKVZSetDoc;
class CSDIMVDocTemplate;

// The monitor view: the monitor sheet of the document's model. Its
// activation gates the polls (the document's monitor-active flag) and ends
// the factory mode; a language switch re-titles the tabs and the pages;
// Read and Save go to the record page shown, offered only where that page
// can act.
class CKVZMonitorView : public CView {
    Q_OBJECT
public:
    // Without a host, the factory commands stay disabled and Open too.
    CKVZMonitorView(CKVZSetDoc* doc, const monitor::MonitorEnv& env, ViewHost* host, QWidget* parent = nullptr);
    ~CKVZMonitorView() override;

    QString ViewClassName() const override { return QStringLiteral("CKVZMonitorView"); }
    void OnInitialUpdate() override;
    void OnActivateView(bool activate) override;
    void OnUpdate(CViewBase* sender, long hint, void* hintObject) override;

    CMonitorSheet& Sheet() { return *m_wndMonitorSheet; }
    // Whether Read and Save act on the page shown.
    bool IsReadEnabled() const;
    bool IsSaveEnabled() const;
    // Read and Save of the record page shown; nothing on the other pages.
    void ReadActivePage();
    void SaveActivePage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RegisterCommands();
    monitor::TabKind ActiveKind() const;
    bool IsConnected() const { return m_connected && m_connected(); }

    QPointer<CKVZSetDoc> m_pDoc;
    ViewHost* m_pHost;
    CMonitorSheet* m_wndMonitorSheet;
    std::function<bool()> m_connected;
    bool m_bInitialUpdateDone = false;
};

// How the document template makes the monitor view: bound to the
// template's document, polling on the program's relay link, its commands
// through the link's relay access, with the host's disconnect.
CViewClass MonitorViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);
