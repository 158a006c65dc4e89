#include "settings/ui/ContactPages.h"

#include "app/framework/RangeHelpers.h"
#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/ContactLogic.h"
#include "settings/ui/LogicDiagrams.h"
#include "settings/ui/PageFonts.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace settings;
using settingsui::FontRole;
using settingsui::pageFont;

namespace {

void fillCombo(QComboBox* combo, const QStringList& entries, int selected)
{
    const QSignalBlocker block(combo);
    if (combo->count() != entries.size() || [&] {
            for (int i = 0; i < entries.size(); ++i)
                if (combo->itemText(i) != entries[i])
                    return true;
            return false;
        }())
    {
        combo->clear();
        combo->addItems(entries);
    }
    combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
}

QComboBox* newCombo(QWidget* parent, int id)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("idc_%1").arg(id));
    c->setFont(pageFont(FontRole::Label));
    return c;
}

QLabel* newLabel(QWidget* parent, int id)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("idc_%1").arg(id));
    l->setFont(pageFont(FontRole::Label));
    return l;
}

// Draws the element's diagram: the picture of its reset and logic type.
class DiagramWidget : public QWidget {
public:
    explicit DiagramWidget(CContactLEDPage* page) : QWidget(page), m_page(page)
    {
        setFixedSize(settingsui::kDiagramWidth, settingsui::kDiagramHeight);
        setObjectName(QStringLiteral("diagram"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QImage& img = settingsui::logicDiagramImage(m_page->DiagramId());
        if (!img.isNull())
            p.drawImage(0, 0, img);
        m_page->m_bRedrawDiagram = false;
    }

private:
    CContactLEDPage* m_page;
};

} // namespace

// --- CContInPage ------------------------------------------------------------

CContInPage::CContInPage(QWidget* parent) : CPropertyPage(parent)
{
    setWindowTitle(QStringLiteral("Contact In"));
    auto* outer = new QVBoxLayout(this);
    m_box = new QGroupBox(this);
    m_box->setObjectName(QStringLiteral("idc_2842"));
    auto* grid = new QGridLayout(m_box);
    for (int k = 0; k < 7; ++k) {
        m_labels[size_t(k)] = newLabel(m_box, 3125 + k);
        m_combos[size_t(k)] = newCombo(m_box, 3118 + k);
        m_combos[size_t(k)]->setMinimumContentsLength(16);
        grid->addWidget(m_labels[size_t(k)], k, 0);
        grid->addWidget(m_combos[size_t(k)], k, 1);
        connect(m_combos[size_t(k)], &QComboBox::activated, this, [this, k](int index) { OnSelchangeInput(k, index); });
    }
    grid->setColumnStretch(2, 1);
    outer->addWidget(m_box);
    outer->addStretch(1);
}

void CContInPage::OnInitDialog()
{
    OnReset();
}

void CContInPage::SetCaptions()
{
    if (!m_pDoc)
        return;
    const ModelContext& ctx = m_pDoc->Model();
    const int language = m_pDoc->Host().Language();
    m_box->setTitle(ui::str(txt::ContactIn));
    m_box->setFont(pageFont(FontRole::Group));
    const int n = contactInputCount(ctx);
    const QStringList functions = contactInputFunctions(ctx, language);
    for (int k = 0; k < 7; ++k) {
        const bool used = k < n;
        m_labels[size_t(k)]->setVisible(used);
        m_combos[size_t(k)]->setVisible(used);
        if (!used)
            continue;
        m_labels[size_t(k)]->setText(QStringLiteral("%1 %2").arg(ui::str(txt::ContactIn)).arg(k + 1));
        fillCombo(m_combos[size_t(k)], functions, m_combos[size_t(k)]->currentIndex());
    }
}

void CContInPage::OnReset()
{
    if (!m_pDoc)
        return;
    SetCaptions();
    const ModelContext& ctx = m_pDoc->Model();
    for (int k = 0; k < contactInputCount(ctx); ++k) {
        const int* word = contactInputWord(ctx, m_pSetting, m_pEasylogic, k);
        QComboBox* c = m_combos[size_t(k)];
        const QSignalBlocker block(c);
        c->setCurrentIndex(word && *word >= 0 && *word < c->count() ? *word : -1);
    }
}

bool CContInPage::OnSetActive()
{
    OnReset();
    if (m_pDoc)
        m_pDoc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    return CPropertyPage::OnSetActive();
}

void CContInPage::OnSelchangeInput(int k, int index)
{
    if (!m_pDoc || index < 0)
        return;
    int* word = contactInputWord(m_pDoc->Model(), m_pSetting, m_pEasylogic, k);
    if (!word)
        return;
    *word = index;
    MarkModified();
}

void CContInPage::MarkModified()
{
    if (m_pDoc)
        m_pDoc->SetModifiedBits(kContactInputBit, true);
}

// --- CContactLEDPage --------------------------------------------------------

CContactLEDPage::CContactLEDPage(QWidget* parent) : CPropertyPage(parent)
{
    setWindowTitle(QStringLiteral("Contact & LED Output"));
    // The page is white behind its controls, as its diagram is.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("idc_2344"));
    m_logicTypeLabel = newLabel(this, 2508);
    m_logicType = newCombo(this, 2200);
    for (int k = 0; k < 8; ++k) {
        m_inputs[size_t(k)] = newCombo(this, 2192 + k);
        m_inputs[size_t(k)]->setMinimumContentsLength(14);
        m_inputs[size_t(k)]->setMaxVisibleItems(20);
    }
    m_resetTypeLabel = newLabel(this, 2420);
    // English captions until the first refresh sets the language's.
    m_logicTypeLabel->setText(QStringLiteral("Logic Type"));
    m_resetTypeLabel->setText(QStringLiteral("Reset Type"));
    m_resetType = newCombo(this, 2201);
    m_annunciator = newLabel(this, 2345);
    m_resetInput = newCombo(this, 2202);
    m_delayLabel = newLabel(this, 2343);
    m_delay = new QLineEdit(this);
    m_delay->setObjectName(QStringLiteral("idc_2275"));
    m_delay->setFont(pageFont(FontRole::Label));
    m_delay->setMaximumWidth(90);
    m_delayRange = newLabel(this, 2685);
    m_delayLabel->setText(QStringLiteral("Reset Delay"));
    m_delayRange->setText(QStringLiteral("(0.00~60.00)"));
    m_annunciator->setText(QStringLiteral("Annunciator"));
    m_diagram = new DiagramWidget(this);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_title);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_logicTypeLabel);
    typeRow->addWidget(m_logicType);
    typeRow->addStretch(1);
    outer->addLayout(typeRow);

    // The input lists line up with the input lines of the diagram.
    auto* body = new QHBoxLayout;
    auto* inputs = new QWidget(this);
    inputs->setFixedSize(170, settingsui::kDiagramHeight);
    for (int k = 0; k < 8; ++k) {
        QComboBox* c = m_inputs[size_t(k)];
        c->setParent(inputs);
        c->setGeometry(0, settingsui::logicInputY(k) - 13, 168, 26);
    }
    body->addWidget(inputs);
    body->addWidget(m_diagram);
    body->addStretch(1);
    outer->addLayout(body);

    auto* reset = new QGridLayout;
    reset->addWidget(m_resetTypeLabel, 0, 0);
    reset->addWidget(m_resetType, 0, 1);
    reset->addWidget(m_annunciator, 0, 2);
    reset->addWidget(m_resetInput, 0, 3);
    reset->addWidget(m_delayLabel, 1, 0);
    reset->addWidget(m_delay, 1, 1);
    reset->addWidget(m_delayRange, 1, 2);
    reset->setColumnStretch(4, 1);
    outer->addLayout(reset);
    outer->addStretch(1);

    for (QComboBox* c : {m_logicType, m_resetType, m_resetInput})
        connect(c, &QComboBox::activated, this, [this, c](int index) {
            StoreSelection(c, index);
            if (c == m_resetType)
                m_bRedrawDiagram = true;
            OnReset();
        });
    for (QComboBox* c : m_inputs)
        connect(c, &QComboBox::activated, this, [this, c](int index) { StoreSelection(c, index); });
    connect(m_delay, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    for (QWidget* w : {static_cast<QWidget*>(m_logicType), static_cast<QWidget*>(m_resetType),
                       static_cast<QWidget*>(m_resetInput), static_cast<QWidget*>(m_delay)})
        w->installEventFilter(this);
    for (QComboBox* c : m_inputs)
        c->installEventFilter(this);
}

int CContactLEDPage::DiagramId() const
{
    if (!m_pDoc)
        return 0;
    const LogicRecordRef r = logicRecord(m_pDoc->Model(), m_pSetting, m_pEasylogic, m_nOutputIndex);
    return r.valid() ? logicDiagramId(m_pDoc->Model(), *r.resetType, *r.logicType) : 0;
}

void CContactLEDPage::OnInitDialog()
{
    SetCaptions();
    OnReset();
}

void CContactLEDPage::SetCaptions()
{
    if (!m_pDoc)
        return;
    const ModelContext& ctx = m_pDoc->Model();
    const int language = m_pDoc->Host().Language();
    fillCombo(m_logicType, logicTypeNames(), m_logicType->currentIndex());
    fillCombo(m_resetType, resetTypeNames(), m_resetType->currentIndex());
    const QStringList signalNames = outputSignalNames(ctx, language, m_pDoc->m_signalTables);
    for (QComboBox* c : m_inputs)
        fillCombo(c, signalNames, c->currentIndex());
    m_logicTypeLabel->setText(ui::str(txt::LogicType));
    m_resetTypeLabel->setText(ui::str(txt::ResetType));
    m_delayLabel->setText(ui::str(txt::ResetDelay));
    m_delayRange->setText(QStringLiteral("(0.00~60.00)"));
    if (ctx.IsTOVK()) {
        m_annunciator->setText(ui::str(txt::SettingInput));
        fillCombo(m_resetInput, resetInputNames(language), m_resetInput->currentIndex());
    } else {
        m_annunciator->setText(ui::str(txt::Annunciator));
        m_resetInput->setVisible(false);
    }
}

void CContactLEDPage::OnReset()
{
    if (!m_pDoc)
        return;
    SetCaptions();
    const ModelContext& ctx = m_pDoc->Model();
    const LogicRecordRef r = logicRecord(ctx, m_pSetting, m_pEasylogic, m_nOutputIndex);
    if (r.valid()) {
        fillCombo(m_logicType, logicTypeNames(), *r.logicType);
        for (int k = 0; k < 8; ++k)
            fillCombo(m_inputs[size_t(k)], outputSignalNames(ctx, m_pDoc->Host().Language(), m_pDoc->m_signalTables),
                      r.logicInput[k]);
        fillCombo(m_resetType, resetTypeNames(), *r.resetType);
        if (r.resetInput)
            fillCombo(m_resetInput, resetInputNames(m_pDoc->Host().Language()), *r.resetInput);
    }
    m_title->setText(outputPageTitle(ctx, m_nOutputIndex));
    m_title->setFont(pageFont(FontRole::Group));
    UpdateData(false);
    ApplyResetVisibility();
    m_diagram->update();
}

void CContactLEDPage::ApplyResetVisibility()
{
    const LogicRecordRef r = logicRecord(m_pDoc->Model(), m_pSetting, m_pEasylogic, m_nOutputIndex);
    if (!r.valid())
        return;
    const auto shown = resetControlsFor(m_pDoc->Model(), *r.resetType);
    if (!shown)
        return;
    m_delayLabel->setVisible(shown->delay);
    m_delay->setVisible(shown->delay);
    m_delayRange->setVisible(shown->delay);
    m_annunciator->setVisible(shown->annunciator);
    m_resetInput->setVisible(shown->resetInput);
}

bool CContactLEDPage::OnSetActive()
{
    OnReset();
    if (m_pDoc)
        m_pDoc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    return CPropertyPage::OnSetActive();
}

bool CContactLEDPage::DoDataExchange(bool save)
{
    if (!m_pDoc)
        return true;
    const LogicRecordRef r = logicRecord(m_pDoc->Model(), m_pSetting, m_pEasylogic, m_nOutputIndex);
    if (!r.valid())
        return true;
    if (!save) {
        m_delay->setText(fw::formatScaled(*r.resetDelay, kResetDelayScale));
        return true;
    }
    QString message;
    if (!num::parseDouble(m_delay->text())) {
        message = ui::str(txt::EnterNumber);
    } else {
        const fw::ScaledDouble v = fw::saveScaledDouble(m_delay->text(), kResetDelayMin, kResetDelayMax,
                                                        kResetDelayStep, kResetDelayScale);
        if (v.ok) {
            *r.resetDelay = v.value;
            return true;
        }
        message = v.message;
    }
    ui::messageBox(message, ui::Icon::Warning);
    m_delay->setFocus();
    m_delay->selectAll();
    return false;
}

void CContactLEDPage::StoreSelection(QComboBox* combo, int index)
{
    if (!m_pDoc || index < 0)
        return;
    const LogicRecordRef r = logicRecord(m_pDoc->Model(), m_pSetting, m_pEasylogic, m_nOutputIndex);
    if (!r.valid())
        return;
    if (combo == m_logicType)
        *r.logicType = index;
    else if (combo == m_resetType)
        *r.resetType = index;
    else if (combo == m_resetInput && r.resetInput)
        *r.resetInput = index;
    else
        for (int k = 0; k < 8; ++k)
            if (combo == m_inputs[size_t(k)])
                r.logicInput[k] = index;
    MarkModified();
}

void CContactLEDPage::MarkModified()
{
    if (m_pDoc)
        m_pDoc->SetModifiedBits(outputRecordBit(m_pDoc->Model(), m_nOutputIndex), true);
}

void CContactLEDPage::OnControlKillFocus()
{
    if (m_bExchanging || !HasWindow())
        return;
    m_bExchanging = true;
    if (UpdateData(true))
        OnReset();
    m_bExchanging = false;
}

bool CContactLEDPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && watched != m_resetInput)
        OnControlKillFocus();
    return CPropertyPage::eventFilter(watched, event);
}

// --- CContactSheet ----------------------------------------------------------

CContactSheet::CContactSheet(const ModelContext& ctx, QWidget* parent) : CPropertySheet(parent), m_ctx(ctx)
{
    if (ctx.IsVANTE())
        return;
    AddPage(&m_pageIn);
    const int records = contactSheetPageCount(ctx) - 1;
    for (int k = 0; k < records && k < int(m_pageOut.size()); ++k) {
        m_pageOut[size_t(k)].m_nOutputIndex = k;
        AddPage(&m_pageOut[size_t(k)]);
    }
}

void CContactSheet::SetDocument(CKVZSetDoc* doc)
{
    CInfoSetting* setting = doc ? doc->m_pInfoSetting.get() : nullptr;
    CInfoEasylogic* logic = doc ? doc->m_pInfoEasylogic.get() : nullptr;
    m_pageIn.m_pDoc = doc;
    m_pageIn.m_pSetting = setting;
    m_pageIn.m_pEasylogic = logic;
    for (CContactLEDPage& p : m_pageOut) {
        if (GetPageIndex(&p) < 0)
            continue;
        p.m_pDoc = doc;
        p.m_pSetting = setting;
        p.m_pEasylogic = logic;
    }
}

void CContactSheet::SetTabTitles()
{
    tabBar()->setFont(pageFont(FontRole::Group));
    setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 70px; }"));
    const QStringList titles = contactSheetTabTitles(m_ctx);
    for (int i = 0; i < count() && i < titles.size(); ++i)
        setTabText(i, titles[i]);
}

// --- CContectPage -----------------------------------------------------------

CContectPage::CContectPage(const ModelContext& ctx, QWidget* parent)
    : CPropertyPage(parent), m_wndSheet(ctx, this)
{
    setWindowTitle(QStringLiteral("Contact In/Out"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(&m_wndSheet);
}

void CContectPage::OnInitDialog()
{
    m_wndSheet.SetDocument(m_pDoc);
    m_wndSheet.SetActivePage(0);
    if (!m_wndSheet.HasWindow())
        m_wndSheet.Create();
}

bool CContectPage::OnSetActive()
{
    HighlightOwnTab(true);
    m_wndSheet.SetTabTitles();
    if (CPropertyPage* p = m_wndSheet.GetActivePage(); p && p->HasWindow())
        p->OnReset();
    return true;
}

bool CContectPage::OnApply()
{
    if (!UpdateData(true))
        return false;
    CPropertyPage* p = m_wndSheet.GetActivePage();
    return p ? p->OnApply() : true;
}

// --- CLEDSheet --------------------------------------------------------------

CLEDSheet::CLEDSheet(const ModelContext& ctx, QWidget* parent) : CPropertySheet(parent), m_ctx(ctx)
{
    for (int j = 0; j < ledSheetPageCount(ctx) && j < 4; ++j) {
        m_pages[size_t(j)].m_nOutputIndex = recordIndexOfLedTab(ctx, j);
        AddPage(&m_pages[size_t(j)]);
    }
}

void CLEDSheet::SetDocument(CKVZSetDoc* doc)
{
    for (int j = 0; j < 4; ++j) {
        m_pages[size_t(j)].m_pDoc = doc;
        m_pages[size_t(j)].m_pSetting = doc ? doc->m_pInfoSetting.get() : nullptr;
    }
}

void CLEDSheet::SetTabTitles()
{
    const QStringList titles = ledSheetTabTitles(m_ctx);
    for (int i = 0; i < count() && i < titles.size(); ++i)
        setTabText(i, titles[i]);
}

// --- CLEDPage ---------------------------------------------------------------

CLEDPage::CLEDPage(const ModelContext& ctx, QWidget* parent) : CPropertyPage(parent), m_wndSheet(ctx, this)
{
    setWindowTitle(QStringLiteral("LED"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(&m_wndSheet);
}

void CLEDPage::OnInitDialog()
{
    m_wndSheet.SetDocument(m_pDoc);
    m_wndSheet.SetActivePage(0);
    if (!m_wndSheet.HasWindow())
        m_wndSheet.Create();
}

bool CLEDPage::OnSetActive()
{
    HighlightOwnTab(true);
    m_wndSheet.SetTabTitles();
    if (CPropertyPage* p = m_wndSheet.GetActivePage(); p && p->HasWindow())
        p->OnReset();
    return true;
}

bool CLEDPage::OnApply()
{
    if (!UpdateData(true))
        return false;
    CPropertyPage* p = m_wndSheet.GetActivePage();
    return p ? p->OnApply() : true;
}
