/*
 * Builds the tabs of one setting group and keeps each tab's page, title colour and curve code in
 * step with the document. The sheet creates a page for each element key of the model, and each
 * page asks the sheet for group, feeder and document data whenever it binds its table. Activating
 * a page writes its curve code, reloads its fields, marks its element modified and then refreshes
 * the document's views. Function values flow back to the sheet, which keeps them by tab index and
 * colours the titles from them.
 */
#include "settings/ui/protect/ProtectSheet.h"

#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/protect/elements/FrequencyPage.h"
#include "settings/ui/PageFonts.h"

#include <QTabBar>

using namespace protect;

// --- CElementPage ----------------------------------------------------------

CElementPage::CElementPage(const ElementInfo& info, const ElementPageSpec& spec, CProtectSheet& sheet)
    : CTablePage(
          *spec.table,
          [this](CKVZSetDoc& doc) {
              // The binder uses m_sheet and m_info, which are initialised after the base class, so
              // it must not run until construction is complete. An empty binding is returned when
              // the group or the record does not exist.
              CInfoProtection* group = protectionGroup(doc, m_sheet.Group());
              if (!group)
                  return PageBinding{};
              const ElementRecord r = elementRecord(*group, Key(), m_sheet.Feeder());
              if (!r.record)
                  return PageBinding{};
              CMapBlock* block = group->BlockOf(r.record);
              // A record that belongs to no block of its own is bound to the whole group instead.
              return PageBinding{block ? block : group, r.record, ElementBit()};
          },
          nullptr),
      m_info(info),
      m_spec(spec),
      m_sheet(sheet)
{
    setWindowTitle(ui::str(info.title));
}

int CElementPage::Stage() const
{
    return stageOf(m_info, m_sheet.Feeder());
}

std::uint32_t CElementPage::ElementBit() const
{
    return m_spec.bitFor(m_sheet.Model(), Stage());
}

std::unique_ptr<CElementPage> CreateElementPage(const ElementInfo& info, CProtectSheet& sheet)
{
    if (info.record == RecordKind::FREQ)
        return std::make_unique<CFrequencyPage>(info, elementPageSpec(info.key), sheet);
    return std::make_unique<CElementPage>(info, elementPageSpec(info.key), sheet);
}

void CElementPage::SetCurveCode()
{
    const int g = m_sheet.Group();
    // Only groups 0 to 3 have a curve code slot written here; without a document or outside that
    // range nothing is stored.
    if (!m_pDoc || g < 0 || g >= 4)
        return;
    m_pDoc->m_anCurveCode[g] = curveCodeOf(Key(), m_sheet.Feeder());
}

void CElementPage::OnInitDialog()
{
    SetCurveCode();
    if (m_pDoc) {
        const int code = m_pDoc->m_anCurveCode[m_sheet.Group()];
        // An undervoltage curve lies below 100 %: its input stays as it is.
        if (code > 0 && code < 20 && m_info.curve != CurveElement::Undervoltage)
            m_pDoc->m_adCalcInput[code] = 100.1;
    }
    CTablePage::OnInitDialog();
}

bool CElementPage::OnSetActive()
{
    // This call names CSettingPage directly, so an OnSetActive of the table page class in between
    // would be bypassed.
    CSettingPage::OnSetActive();   // the tab highlight
    // The code is stored before UpdateAllViews below, so a view that reads it during the refresh
    // finds the curve of this page.
    SetCurveCode();
    OnReset();
    UpdateData(false);
    if (m_pDoc) {
        // Showing the page re-applies its Function: its element counts as changed.
        if (const std::uint32_t bit = ElementBit())
            m_pDoc->SetModifiedBits(bit, true);
        m_pDoc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    }
    return true;
}

// Reads the Function back from the document rather than from the control. If the group or the
// value is missing, the tab keeps its present colour.
void CElementPage::AfterReset(const settings::PageEnv& env)
{
    if (m_pDoc)
        if (CInfoProtection* group = protectionGroup(*m_pDoc, m_sheet.Group()))
            if (const auto f = functionValue(*group, Key(), m_sheet.Feeder()))
                m_sheet.SetEnabled(IndexInSheet(), *f);
    AfterElementReset(env);
}

// --- CProtectSheet ---------------------------------------------------------

CProtectSheet::CProtectSheet(const ModelContext& ctx, int group, int feeder, QWidget* parent)
    : CPropertySheet(parent), m_ctx(ctx), m_nGroup(group), m_nFeeder(feeder)
{
    setObjectName(QStringLiteral("CProtectSheet"));
    // VANTE models get no element tabs, so the loops over count() below have nothing to do for
    // them.
    if (!ctx.IsVANTE())
        for (const QString& key : ctx.m_arrProtectionElements)
            AddElementPage(key);
    // The selected tab's title stands on yellow.
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: rgb(255,255,0); }"));
}

// The members go before the base class, so m_pages has already deleted the pages when the Qt base
// deletes its remaining children.
CProtectSheet::~CProtectSheet() = default;

// An unknown or repeated key is reported and gets no tab. The constructor ignores the result and
// goes on, so tab indexes count accepted pages, not positions in the model's key list.
bool CProtectSheet::AddElementPage(const QString& key)
{
    const ElementInfo* info = elementInfo(key);
    if (!info || Page(key)) {
        ui::messageBox(key);
        return false;
    }
    m_pages.push_back(CreateElementPage(*info, *this));
    CElementPage* page = m_pages.back().get();
    // During construction m_pDoc is still null; SetDocument later hands the real document to every
    // page.
    page->SetDocument(m_pDoc);
    AddPage(page, ui::str(info->title));
    return true;
}

CElementPage* CProtectSheet::Page(const QString& key) const
{
    for (const auto& p : m_pages)
        if (key == QLatin1String(p->Info().key))
            return p.get();
    return nullptr;
}

// Null when no page is active or the active one is not an element page.
CElementPage* CProtectSheet::ActiveElementPage() const
{
    return qobject_cast<CElementPage*>(GetActivePage());
}

QString CProtectSheet::KeyAt(int index) const
{
    if (auto* page = qobject_cast<CElementPage*>(GetPage(index)))
        return page->Key();
    return {};
}

void CProtectSheet::SetDocument(CKVZSetDoc* doc)
{
    m_pDoc = doc;
    for (const auto& p : m_pages)
        p->SetDocument(doc);
}

void CProtectSheet::SetTabTitles()
{
    tabBar()->setFont(settingsui::pageFont(settingsui::FontRole::Group));
    for (int i = 0; i < count(); ++i) {
        const QString key = KeyAt(i);
        const ElementInfo* info = elementInfo(key);
        if (!info)
            ui::messageBox(key);
        // A key without an element entry is reported above and leaves its tab with an empty title.
        setTabText(i, info ? ui::str(info->title) : QString());
    }
}

void CProtectSheet::UpdateEnabledMap(CKVZSetDoc* doc)
{
    for (int i = 0; i < count(); ++i)
        ReadElementEnabled(i, KeyAt(i), doc);
}

void CProtectSheet::ReadElementEnabled(int index, const QString& key, CKVZSetDoc* doc)
{
    if (!elementInfo(key)) {
        ui::messageBox(key);
        SetEnabled(index, 0);
        return;
    }
    CInfoProtection* group = doc ? protectionGroup(*doc, m_nGroup) : nullptr;
    const std::optional<int> f = group ? functionValue(*group, key, m_nFeeder) : std::nullopt;
    // A missing document, group or Function value counts as 0, so the tab is shown as disabled
    // instead of keeping an old state.
    SetEnabled(index, f.value_or(0));
}

// Only the value 1 turns the title red. A Function of 2, for example, is stored as 2 but the title
// stays black and IsEnabledTab returns false. Indexes outside the present tabs are ignored, so the
// map gains no entries for them.
void CProtectSheet::SetEnabled(int index, int function)
{
    if (index < 0 || index >= count())
        return;
    m_mapEnabled[index] = function;
    tabBar()->setTabTextColor(index, function == 1 ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

bool CProtectSheet::IsEnabledTab(int index) const
{
    const auto it = m_mapEnabled.find(index);
    return it != m_mapEnabled.end() && it->second == 1;
}

void CProtectSheet::OnInitDialog()
{
    SetTabTitles();
}
