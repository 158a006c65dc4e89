/*
 * Builds the pages of the monitor sheet and keeps their widgets in step with the pollers. Model
 * and command pages create widgets in Build and refresh them when the poll signals an update; on
 * the model page both steps walk the same table in the same order, and a running index links each
 * widget to its entry. A reset rebuilds these two pages, so widget pointers taken before it are
 * void. Record tabs pass the calls on to the page they wrap.
 */
#include "monitor/ui/MonitorPages.h"

#include "controls/ColumnsLayout.h"
#include "controls/Label.h"
#include "controls/Led.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoMonitoring.h"
#include "monitor/ui/VectorCtrl.h"
#include "records/ui/RecordPages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace monitor;

namespace {

QFont tahoma(int pixels)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    return f;
}

// Group boxes and buttons in the page's group font, every other caption in
// its label font.
void applyFonts(QWidget* content, const MonitorPageTable& t)
{
    for (QGroupBox* box : content->findChildren<QGroupBox*>())
        box->setFont(tahoma(t.groupFont));
    for (QPushButton* button : content->findChildren<QPushButton*>())
        button->setFont(tahoma(t.groupFont));
    // Value fields are CLabels and so turn up among the QLabels; skipping them keeps the size that
    // styleValue gave them.
    for (QLabel* label : content->findChildren<QLabel*>())
        if (!qobject_cast<CLabel*>(label))
            label->setFont(tahoma(t.labelFont));
}

void styleValue(CLabel* l, int size = 13)
{
    l->SetTextColor(QColor(0, 255, 0)).SetFontBold(true).SetFontSize(size).SetBkColor(QColor(0, 0, 0));
    l->setMinimumWidth(110);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A state other than Lit or Off shows as grey. The colour is passed as its number, so the values
// of Colour have to match those CLed expects.
void setLamp(CLed* led, Colour colour, LampState state)
{
    const int s = state == LampState::Lit ? CLed::Lit : state == LampState::Off ? CLed::Off : CLed::Grey;
    led->SetLed(int(colour), s, CLed::Round);
}

// Column 0 holds the row caption, fields start at column 1, and units share the column after the
// widest row. With rows of 3 and 1 fields, columns is 3 and both units stand in column 4. Fields
// are appended in creation order, which ShowMeasurements relies on to find them again.
QGroupBox* valueGroup(const ValueGroup& g, std::vector<CLabel*>& fields, int valueFont)
{
    auto* box = new QGroupBox(g.caption);
    auto* grid = new QGridLayout(box);
    int columns = 0;
    for (const ValueRow& r : g.rows)
        columns = std::max(columns, int(r.fields.size()));
    int line = 0;
    for (const ValueLine& l : ValueGroupLines(g)) {
        if (l.row < 0) {
            for (int c = 0; c < l.heads.size(); ++c)
                if (!l.heads[c].isEmpty())
                    grid->addWidget(new QLabel(l.heads[c]), line, c + 1, Qt::AlignCenter);
            ++line;
            continue;
        }
        const ValueRow& r = g.rows[std::size_t(l.row)];
        grid->addWidget(new QLabel(r.caption), line, 0);
        for (int c = 0; c < int(r.fields.size()); ++c) {
            auto* field = new CLabel;
            styleValue(field, valueFont);
            field->SetText(r.fields[c].initial);
            fields.push_back(field);
            grid->addWidget(field, line, c + 1);
        }
        if (!r.unit.isEmpty())
            grid->addWidget(new QLabel(r.unit), line, columns + 1);
        ++line;
    }
    return box;
}

QGroupBox* lampGroup(const LampGroup& g, std::vector<CLed*>& lamps, std::vector<Colour>& colours)
{
    auto* box = new QGroupBox(g.caption);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < g.columns.size(); ++c)
        grid->addWidget(new QLabel(g.columns[c]), 0, c + 1, Qt::AlignCenter);
    int line = 1;
    for (const LampRow& r : g.rows) {
        grid->addWidget(new QLabel(r.caption), line, 0);
        for (int c = 0; c < int(r.cells.size()); ++c) {
            if (!r.cells[c])
                continue;
            auto* cell = new QWidget;
            auto* h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            auto* led = new CLed;
            led->setFixedSize(16, 16);
            setLamp(led, r.cells[c]->colour, LampState::Off);
            h->addWidget(led);
            if (c < r.cellCaptions.size())
                h->addWidget(new QLabel(r.cellCaptions[c]));
            lamps.push_back(led);
            colours.push_back(r.cells[c]->colour);
            grid->addWidget(cell, line, c + 1, Qt::AlignCenter);
        }
        ++line;
    }
    return box;
}

} // namespace

// ---------------------------------------------------------------- model page

CMonitorModelPage::CMonitorModelPage(const MonitorEnv& env, QWidget* parent)
    : CMonitorPage(parent), m_env(env), m_poll(env), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CMonitorModelPage"));
    Build();
    ShowMeasurements();
    connect(&m_poll, &CModelPagePoll::updated, this, [this] {
        m_bPolled = true;
        ShowMeasurements();
    });
}

CMonitorModelPage::~CMonitorModelPage() = default;

// Makes the page again from the current table. Deleting the old content destroys the widgets below
// it, so the pointer lists and m_vante must be emptied in the same step, or they would refer to
// dead widgets. On the first call m_content is null and the delete does nothing.
void CMonitorModelPage::Build()
{
    delete m_content;
    m_fields.clear();
    m_lamps.clear();
    m_diagrams.clear();
    m_vante = nullptr;
    const MonitorPageTable& t = m_poll.Table();
    m_content = new QWidget(this);
    // Values and diagrams, the element lamps, the other lamps: side by side
    // where the view is wide enough, else the other lamps go under the
    // shorter column.
    auto* columns = new ColumnsLayout(m_content);
    columns->setSpacing(6);
    auto* left = new QVBoxLayout;
    for (const ValueGroup& g : t.values)
        left->addWidget(valueGroup(g, m_fields, t.valueFont));
    auto* diagrams = new QHBoxLayout;
    for (const Diagram& d : t.diagrams) {
        auto* box = new QGroupBox(d.caption);
        auto* v = new QVBoxLayout(box);
        auto* ctrl = new CVectorCtrl;
        ctrl->setFixedSize(210, 210);
        ctrl->m_bShow1 = d.triad1.show;
        ctrl->m_bShow2 = d.triad2.show;
        v->addWidget(ctrl);
        m_diagrams.push_back(ctrl);
        diagrams->addWidget(box);
    }
    if (t.vanteDiagram) {
        auto* box = new QGroupBox(QStringLiteral("Vector"));
        auto* v = new QVBoxLayout(box);
        m_vante = new CVectorCtrl_VANTE;
        m_vante->setFixedSize(240, 240);
        // Captions and colours are fixed here; ShowMeasurements later overwrites magnitude and
        // angle of the first two vectors. The third is hidden because it is never fed.
        m_vante->m_vec1[0] = {0.0, 90.0, QStringLiteral("Vs1"), QColor(0, 255, 0), true, false};
        m_vante->m_vec1[1] = {0.0, 90.0, QStringLiteral("Vs2"), QColor(255, 0, 0), true, false};
        m_vante->m_vec1[2].visible = false;
        m_vante->m_bShowLimits = true;
        m_vante->m_crLiveFill = QColor(255, 255, 0);
        m_vante->m_crDeadFill = QColor(50, 50, 50);
        v->addWidget(m_vante);
        diagrams->addWidget(box);
    }
    diagrams->addStretch();
    left->addLayout(diagrams);
    auto* buttons = new QHBoxLayout;
    for (const Button& b : t.buttons) {
        auto* button = new QPushButton(b.caption);
        // Copied out because b refers into the poll's table, which RebuildTable may replace, while
        // the closure needs the command at each click.
        const RelayCommand command = b.command;
        connect(button, &QPushButton::clicked, this, [this, command] { RunCommand(m_env, command); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    left->addLayout(buttons);
    columns->addLayout(left, 0);

    // Lamp groups in two columns: the element group alone, the rest beside it.
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < t.lamps.size(); ++i)
        columns->addWidget(lampGroup(t.lamps[i], m_lamps, colours), i == 0 ? 1 : 2);
    // Comes after the widgets are placed, because findChildren finds only those already parented
    // under the content.
    applyFonts(m_content, t);
    m_layout->addWidget(m_content);
}

// The nested loops repeat the order in which Build filled the lists. If the first group has rows
// of 3 and 1 fields, f runs from 0 to 2, then 3, and the next group starts at 4. The bounds tests
// stop the writing if the table has more entries than the page has widgets. Without a language
// callback, language 0 is used.
void CMonitorModelPage::ShowMeasurements()
{
    const MonitorPageTable& t = m_poll.Table();
    const MonitorBlocks blocks = m_poll.Blocks();
    const int language = m_env.language ? m_env.language() : 0;
    std::size_t f = 0;
    for (const ValueGroup& g : t.values)
        for (const ValueRow& r : g.rows)
            for (const ValueField& field : r.fields)
                if (f < m_fields.size())
                    m_fields[f++]->SetText(FieldText(field, blocks, language));
    // Only filled cells advance l, just as lampGroup made LEDs only for those; counting empty ones
    // would shift the later lamps.
    std::size_t l = 0;
    for (const LampGroup& g : t.lamps)
        for (const LampRow& r : g.rows)
            for (const auto& cell : r.cells)
                if (cell && l < m_lamps.size())
                    setLamp(m_lamps[l++], cell->colour, m_bPolled ? LampStateOf(*cell, blocks) : LampState::Off);
    for (std::size_t d = 0; d < t.diagrams.size() && d < m_diagrams.size(); ++d) {
        CVectorCtrl* ctrl = m_diagrams[d];
        const auto v1 = TriadValues(t.diagrams[d].triad1, blocks);
        const auto v2 = TriadValues(t.diagrams[d].triad2, blocks);
        for (int i = 0; i < 3; ++i) {
            ctrl->m_vec1[i].magnitude = v1[i].magnitude;
            ctrl->m_vec1[i].angle = v1[i].angle;
            ctrl->m_vec2[i].magnitude = v2[i].magnitude;
            ctrl->m_vec2[i].angle = v2[i].angle;
        }
        ctrl->update();
    }
    // Without the document's monitoring object the diagram keeps what it last showed.
    if (m_vante && m_env.doc && m_env.doc->m_pInfoMonitoring) {
        const VanteDiagramValues v = VanteValues(*m_env.doc->m_pInfoMonitoring);
        m_vante->m_dLiveLevel = v.liveLevel;
        m_vante->m_dDeadLevel = v.deadLevel;
        m_vante->m_dRatedVolt = v.ratedVolt;
        m_vante->m_vec1[0].magnitude = v.vs1Magnitude;
        m_vante->m_vec1[0].angle = v.vs1Angle;
        m_vante->m_vec1[1].magnitude = v.vs2Magnitude;
        m_vante->m_vec1[1].angle = v.vs2Angle;
        m_vante->update();
    }
}

void CMonitorModelPage::OnSetActive()
{
    m_poll.Activate();
}

void CMonitorModelPage::OnKillActive()
{
    m_poll.Deactivate();
}

// RebuildTable must precede Build, which reads the captions from the table, and ShowMeasurements
// must follow, because new fields hold only their initial text. m_bPolled is kept, so after a
// first poll the rebuilt lamps get their states at once.
void CMonitorModelPage::OnReset()
{
    m_poll.RebuildTable();
    Build();
    ShowMeasurements();
}

// ---------------------------------------------------------------- harmonics

CHarmonicPage::CHarmonicPage(const MonitorEnv& env, QWidget* parent)
    : CMonitorPage(parent), m_poll(env), m_list(new QTableWidget(0, 6, this))
{
    setObjectName(QStringLiteral("CHarmonicPage"));
    auto* layout = new QVBoxLayout(this);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(0, 120);
    // One column of 120 and five of 80 come to 520 pixels, within the minimum width of 560.
    for (int c = 1; c < 6; ++c)
        m_list->setColumnWidth(c, 80);
    m_list->setMinimumSize(560, 340);
    layout->addWidget(m_list);
    layout->addStretch();
    OnReset();
    connect(&m_poll, &CHarmonicPoll::updated, this, &CHarmonicPage::ShowHarmonics);
}

CHarmonicPage::~CHarmonicPage() = default;

// Setting the labels creates the header items, so it has to come before the loop that aligns them.
// The rows aren't touched; they change with the next poll update.
void CHarmonicPage::OnReset()
{
    m_list->setHorizontalHeaderLabels({ui::str(txt::Harmonics), QStringLiteral("A"), QStringLiteral("B"),
                                       QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("Unit")});
    for (int c = 0; c < 6; ++c)
        m_list->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Repainting is held back while the cells are replaced. setItem takes ownership and deletes the
// item it displaces, so repeated polls don't pile up items. Cells beyond the six columns are
// ignored.
void CHarmonicPage::ShowHarmonics()
{
    m_list->setUpdatesEnabled(false);
    const auto& rows = m_poll.Rows();
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size() && c < 6; ++c)
            m_list->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    m_list->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- command page

CMonitorCommandPage::CMonitorCommandPage(const MonitorEnv& env, QWidget* parent)
    : CMonitorPage(parent), m_poll(env), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CMonitorCommandPage"));
    Build();
    connect(&m_poll, &CCommandPoll::updated, this, &CMonitorCommandPage::ReadState);
}

CMonitorCommandPage::~CMonitorCommandPage() = default;

// With one breaker the page has a single box with the first two lamps; with two it has two boxes
// of four. Lamps and group text start from what the poll holds, so a rebuild doesn't wait for the
// next update to fill them.
void CMonitorCommandPage::Build()
{
    delete m_content;
    m_content = new QWidget(this);
    auto* v = new QVBoxLayout(m_content);
    auto* cb = new QGroupBox(QStringLiteral("CB Control (available rear)"));
    auto* h = new QHBoxLayout(cb);
    const bool two = m_poll.HasSecondBreaker();
    const char* const names[4] = {"Open", "Close", "Trouble", "SetErr"};
    const Colour colours[4] = {Colour::Green, Colour::Red, Colour::Red, Colour::Red};
    for (int b = 0; b < (two ? 2 : 1); ++b) {
        auto* box = new QGroupBox(b == 0 ? QStringLiteral("CB1") : QStringLiteral("CB2"));
        auto* grid = new QGridLayout(box);
        for (int s = 0; s < (two ? 4 : 2); ++s) {
            auto* led = new CLed;
            setLamp(led, colours[s], m_poll.BreakerLamps(b)[s]);
            m_leds[b][s] = led;
            grid->addWidget(led, s, 0);
            grid->addWidget(new QLabel(QString::fromLatin1(names[s])), s, 1);
        }
        auto* open = new QPushButton(QStringLiteral("OPEN"));
        auto* close = new QPushButton(QStringLiteral("CLOSE"));
        connect(open, &QPushButton::clicked, this, [this, b] { m_poll.Open(b); });
        connect(close, &QPushButton::clicked, this, [this, b] { m_poll.Close(b); });
        grid->addWidget(open, 0, 2);
        grid->addWidget(close, 1, 2);
        h->addWidget(box);
    }
    h->addStretch();
    v->addWidget(cb);
    // The former edit went with the old content; null also tells ReadState that there is no group
    // box to refresh.
    m_group = nullptr;
    if (m_poll.HasGroups()) {
        auto* box = new QGroupBox(ui::str(txt::MonActiveSettingGroup));
        auto* grid = new QGridLayout(box);
        m_group = new QLineEdit;
        m_group->setEnabled(false);
        m_group->setAlignment(Qt::AlignCenter);
        m_group->setText(m_poll.ActiveGroupText());
        grid->addWidget(m_group, 0, 0, 1, 4);
        auto* radios = new QButtonGroup(box);
        // Ids run from 0 while captions run from 1: button P3 has id 2, and that is the number
        // SetGroupChoice gets. ConfirmGroup is called only from the Confirm button.
        for (int g = 0; g < 4; ++g) {
            auto* radio = new QRadioButton(QStringLiteral("P%1").arg(g + 1));
            radios->addButton(radio, g);
            grid->addWidget(radio, 1, g);
        }
        connect(radios, &QButtonGroup::idClicked, this, [this](int id) { m_poll.SetGroupChoice(id); });
        auto* confirm = new QPushButton(QStringLiteral("Confirm"));
        connect(confirm, &QPushButton::clicked, this, [this] { m_poll.ConfirmGroup(); });
        grid->addWidget(confirm, 2, 0, 1, 4);
        v->addWidget(box);
    }
    v->addStretch();
    m_layout->addWidget(m_content);
}

// Uses the same breaker and lamp counts as Build. The colours have to match the array there, since
// position decides the colour: 0 is green, the rest red.
void CMonitorCommandPage::ReadState()
{
    const bool two = m_poll.HasSecondBreaker();
    const Colour colours[4] = {Colour::Green, Colour::Red, Colour::Red, Colour::Red};
    for (int b = 0; b < (two ? 2 : 1); ++b)
        for (int s = 0; s < (two ? 4 : 2); ++s)
            if (m_leds[b][s])
                setLamp(m_leds[b][s], colours[s], m_poll.BreakerLamps(b)[s]);
    if (m_group)
        m_group->setText(m_poll.ActiveGroupText());
}

void CMonitorCommandPage::OnReset()
{
    Build();
    ReadState();
}

// ---------------------------------------------------------------- record pages

CMonitorRecordTab::CMonitorRecordTab(recordsui::CRecordPage* page, QWidget* parent)
    : CMonitorPage(parent), m_page(page)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the tab the page's parent, so the page is deleted with the tab.
    layout->addWidget(m_page);
}

// EnsureCreated has to come first, since the page isn't built before it is first shown.
void CMonitorRecordTab::OnSetActive()
{
    m_page->EnsureCreated();
    m_page->OnSetActive();
}

void CMonitorRecordTab::OnKillActive()
{
    if (m_page->HasWindow())
        m_page->OnKillActive();
}

// A language switch can arrive before the page was first shown, as the view resets hidden record
// pages too; there is then nothing to refresh.
void CMonitorRecordTab::OnReset()
{
    if (m_page->HasWindow())
        m_page->OnReset();
}
