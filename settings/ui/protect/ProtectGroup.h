#pragma once

#include "settings/ui/protect/ProtectPage.h"
#include "controls/PropertySheet.h"
#include "settings/ui/TablePage.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class CKVZSetDoc;
class QRadioButton;
class QPushButton;
struct ModelContext;

// The four setting groups of the four-group models: one protection page per
// group, page i editing group i.
class CProtGroupSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CProtGroupSheet(const ModelContext& ctx, QWidget* parent = nullptr);
    ~CProtGroupSheet() override;

    void SetDocument(CKVZSetDoc* doc);
    // "P1".."P4" on device code 43, "SG1".."SG4" on the others.
    void SetTabTitles();
    CProtectPage_TOVK& Page(int group) { return *m_aPages[size_t(group)]; }

    std::array<std::unique_ptr<CProtectPage_TOVK>, 4> m_aPages;

protected:
    void OnInitDialog() override { SetTabTitles(); }

private:
    const ModelContext& m_ctx;
};

// The protection tab of the four-group models: the group sheet.
class CProtectPageGroup : public CSettingPage {
    Q_OBJECT

public:
    explicit CProtectPageGroup(const ModelContext& ctx, QWidget* parent = nullptr);

    void SetDocument(CKVZSetDoc* doc) override;
    bool OnSetActive() override;
    // Refreshes the protection page of the group shown.
    void OnReset() override;
    bool OnApply() override;
    QString Refusal() const override;
    // After a group copy: the group's pages show its records again.
    void RefreshGroup(int group);

    CProtGroupSheet m_wndGroupSheet;

protected:
    void OnInitDialog() override;
};

// "Select Group": copies every protection setting of one group into another.
class CProtGroupCopy : public QDialog {
    Q_OBJECT

public:
    explicit CProtGroupCopy(CKVZSetDoc* doc, QWidget* parent = nullptr);

    QRadioButton* Source(int group) const { return m_apSource[size_t(group)]; }
    QRadioButton* Destination(int group) const { return m_apDestination[size_t(group)]; }
    QPushButton* ConfirmButton() const { return m_pConfirm; }

    QString m_strSource = QStringLiteral("P1");
    QString m_strDestination = QStringLiteral("P1");
    CKVZSetDoc* m_pDoc = nullptr;
    bool m_bCopied = false;

    // CONFIRM: copies and stays open for another copy.
    void OnOK();

private:
    std::array<QRadioButton*, 4> m_apSource{};
    std::array<QRadioButton*, 4> m_apDestination{};
    QPushButton* m_pConfirm = nullptr;
};
