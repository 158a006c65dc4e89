/*
 * Holds the four setting groups as pages of a nested sheet, the tab that hosts this sheet, and the
 * dialog that copies one group into another. The tab hands its document down through the sheet to
 * the pages, and forwards activation, reset, apply and refusal to the page active in the sheet.
 * RefreshGroup brings one group's pages up to date with its records. The dialog keeps the chosen
 * groups as names, turns them into indexes on confirm, and stays open after a successful copy.
 */
#include "settings/ui/protect/ProtectGroup.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/protect/GroupCopy.h"
#include "settings/ui/PageFonts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

// --- CProtGroupSheet -------------------------------------------------------

CProtGroupSheet::CProtGroupSheet(const ModelContext& ctx, QWidget* parent) : CPropertySheet(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("CProtGroupSheet"));
    for (int g = 0; g < 4; ++g)
        m_aPages[size_t(g)] = std::make_unique<CProtectPage_TOVK>(ctx, g);
    // The pages are made in either case, so Page has one to return, but with IsVANTE none is added
    // and the sheet stays without tabs. The code below therefore allows for a missing active page.
    if (!ctx.IsVANTE())
        for (auto& page : m_aPages)
            AddPage(page.get());
    SetTabTitles();
}

CProtGroupSheet::~CProtGroupSheet() = default;

void CProtGroupSheet::SetDocument(CKVZSetDoc* doc)
{
    for (auto& page : m_aPages)
        page->SetDocument(doc);
}

void CProtGroupSheet::SetTabTitles()
{
    tabBar()->setFont(settingsui::pageFont(settingsui::FontRole::NestedTab));
    if (!m_ctx.IsTOVK())
        return;
    const QString prefix = ui::str(m_ctx.m_nDeviceCode == 43 ? txt::P : txt::Sg);
    for (int i = 1; i <= 4 && i <= count(); ++i)
        setTabText(i - 1, prefix + QString::number(i));
}

// --- CProtectPageGroup -----------------------------------------------------

CProtectPageGroup::CProtectPageGroup(const ModelContext& ctx, QWidget* parent)
    : CSettingPage(parent), m_wndGroupSheet(ctx)
{
    setWindowTitle(ui::str(txt::Protection));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The sheet is a value member that also has a Qt parent. Members are destroyed before the
    // QWidget base deletes its children, so the sheet has left the child list by then and is not
    // deleted twice.
    m_wndGroupSheet.setParent(this);
    layout->addWidget(&m_wndGroupSheet);
}

void CProtectPageGroup::SetDocument(CKVZSetDoc* doc)
{
    CSettingPage::SetDocument(doc);
    m_wndGroupSheet.SetDocument(doc);
}

void CProtectPageGroup::OnInitDialog()
{
    // The document goes in before the window is created, so the pages already have it when they
    // are built.
    m_wndGroupSheet.SetDocument(m_pDoc);
    m_wndGroupSheet.SetActivePage(0);
    if (!m_wndGroupSheet.HasWindow())
        m_wndGroupSheet.Create();
}

bool CProtectPageGroup::OnSetActive()
{
    HighlightOwnTab(true);
    m_wndGroupSheet.SetTabTitles();
    if (CPropertyPage* p = m_wndGroupSheet.GetActivePage(); p && p->HasWindow())
        p->OnSetActive();
    return true;
}

void CProtectPageGroup::OnReset()
{
    if (CPropertyPage* p = m_wndGroupSheet.GetActivePage(); p && p->HasWindow())
        p->OnReset();
}

bool CProtectPageGroup::OnApply()
{
    CPropertyPage* p = m_wndGroupSheet.GetActivePage();
    // Without an active page there is nothing to store, which counts as applied.
    return p ? p->OnApply() : true;
}

QString CProtectPageGroup::Refusal() const
{
    const CPropertyPage* p = m_wndGroupSheet.GetActivePage();
    return p ? p->Refusal() : CSettingPage::Refusal();
}

void CProtectPageGroup::RefreshGroup(int group)
{
    // This comes before the range check, so even a group outside 0..3 passes the current document
    // on to the pages.
    m_wndGroupSheet.SetDocument(m_pDoc);
    if (group < 0 || group >= 4)
        return;
    CProtectPage_TOVK& page = m_wndGroupSheet.Page(group);
    if (!page.HasWindow())
        return;
    CProtectSheet& sheet = page.m_wndSheet;
    for (int i = 0; i < sheet.count(); ++i)
        if (CPropertyPage* element = sheet.GetPage(i); element && element->HasWindow()) {
            // Each built element page reloads before the enabled map is updated and the protection
            // page resets. That reset comes last because it replots the curve of the active
            // element.
            element->OnReset();
            element->UpdateData(false);
        }
    sheet.UpdateEnabledMap(m_pDoc);
    page.OnReset();
}

// --- CProtGroupCopy --------------------------------------------------------

CProtGroupCopy::CProtGroupCopy(CKVZSetDoc* doc, QWidget* parent) : QDialog(parent), m_pDoc(doc)
{
    setWindowTitle(QStringLiteral("Select Group"));
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    const auto column = [&](const char* title, int firstId, std::array<QRadioButton*, 4>& buttons,
                            QString& chosen) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        box->setObjectName(QStringLiteral("idc_%1").arg(firstId == 8018 ? 8007 : 8008));
        auto* v = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("P%1").arg(i + 1);
            auto* b = new QRadioButton(name, box);
            b->setObjectName(QStringLiteral("idc_%1").arg(firstId + i));
            group->addButton(b);
            v->addWidget(b);
            buttons[size_t(i)] = b;
            // chosen is a reference to a dialog member, not to a local, so the handler can still
            // write through it after this constructor has returned.
            connect(b, &QRadioButton::clicked, this, [&chosen, name] { chosen = name; });
        }
        // setChecked sends no clicked signal, so the handler above does not run. The first button
        // agrees with the "P1" that both name members start with.
        buttons[0]->setChecked(true);
        boxes->addWidget(box);
    };
    column("Source", 8018, m_apSource, m_strSource);
    column("Destination", 8022, m_apDestination, m_strDestination);
    layout->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    m_pConfirm = new QPushButton(QStringLiteral("CONFIRM"), this);
    m_pConfirm->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    buttons->addWidget(m_pConfirm);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_pConfirm, &QPushButton::clicked, this, &CProtGroupCopy::OnOK);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CProtGroupCopy::OnOK()
{
    const protect::CopyResult result =
        m_pDoc ? protect::copyGroup(*m_pDoc, protect::groupIndexOf(m_strSource), protect::groupIndexOf(m_strDestination))
               : protect::CopyResult::NothingLoaded;
    switch (result) {
    case protect::CopyResult::Copied:
        // The flag is set here and not cleared by a later failure. CLOSE and a failed copy both
        // end in reject, so the flag, not the dialog's result code, tells whether a copy was made.
        m_bCopied = true;
        return;   // open for another copy
    case protect::CopyResult::NothingLoaded:
        ui::messageBox(QStringLiteral("Nothing copied: no relay is connected and no setting file is loaded."),
                       ui::Icon::Warning);
        break;
    case protect::CopyResult::NoSuchGroup:
        ui::messageBox(QStringLiteral("Nothing copied: this relay has no setting groups."), ui::Icon::Warning);
        break;
    }
    reject();
}
