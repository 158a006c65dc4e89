/*
 * Edits a working copy of the transformer, CT and 87 settings in four tables. The caller runs
 * CopyFrom, then OnInitDialog to fill the tables, and after OK calls CopyTo; accepting the dialog
 * copies nothing by itself. An edit in a VALUE cell reaches StoreEdit through onItemChanged, and a
 * combo choice takes the same way by writing its text into the cell beneath it. The m_filling flag
 * stops the program's own cell writes from being stored as edits.
 */
#include "ondrix/ui/SettingDlg.h"

#include "common/Numbers.h"
#include "ondrix/core/OndrixDocData.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Combo and ReadOnly cells cannot be typed in. Fixed2 is rounded to two decimals and Typed keeps
// the digits entered, but StoreEdit asks for the kind only in the transformer table; in the others
// the row number decides how the text is read.
enum class Kind { Combo, Fixed2, Typed, Int, ReadOnly };

struct Row {
    const char* item;
    const char* unit;
    const char* range;
    Kind kind;
};

// Indexed by table, then row. The row order is repeated in the values of fill and in the branches
// and pointer arrays of StoreEdit, so a moved row must move there too. The two SOURCE tables have
// four rows; their fifth is zeroed and has null texts, so loops must stop at kRowCount.
const Row kRows[4][5] = {
    {{"1. TRANS TYPE", "", "", Kind::Combo},
     {"2. W1-W2 PHS", "", "", Kind::Combo},
     {"3. W1 RATED VOLT", "", "0.20~800.00", Kind::Fixed2},
     {"4. W1 RATED LOAD", "", "0.20~5000.00", Kind::Fixed2},
     {"5. W2 RATED VOLT", "", "0.20~800.00", Kind::Typed}},
    {{"1. PHS CT PRI", "A", "5~60000", Kind::Int},
     {"2. PHS CT SEC", "", "", Kind::ReadOnly},
     {"3. GND CT PRI", "A", "5~60000", Kind::Int},
     {"4. GND CT SEC", "", "", Kind::ReadOnly}},
    {{"1. PHS CT PRI", "A", "5~60000", Kind::Int},
     {"2. PHS CT SEC", "", "", Kind::ReadOnly},
     {"3. GND CT PRI", "A", "5~60000", Kind::Int},
     {"4. GND CT SEC", "", "", Kind::ReadOnly}},
    {{"1. 50/87 PICKUP", "A", "1.00~200.00", Kind::Fixed2},
     {"2. 87 PICKUP", "A", "0.20~2.50", Kind::Fixed2},
     {"3. SLOPE1", "%", "5~100", Kind::Int},
     {"4. SLOPE2", "%", "20~200", Kind::Int},
     {"5. KNEE POINT", "A", "5.00~100.00", Kind::Fixed2}},
};
// The transformer table has a sixth row.
const Row kW2Load = {"6. W2 RATED LOAD", "", "0.20~5000.00", Kind::Typed};
const int kRowCount[4] = {6, 4, 4, 5};

// kRows has room for five rows per table, so row 5 of table 0 has to come from kW2Load.
const Row& rowOf(int t, int r)
{
    return t == 0 && r == 5 ? kW2Load : kRows[t][r];
}

// The small addition lifts values stored just under a rounding half: 1.005 is held as slightly
// less and would print as 1.00, but now prints as 1.01.
QString real(double v)
{
    return num::format("%.2f", v + 0.000001);
}

double leadingReal(const QString& s)
{
    // b must stay a named variable, because the string_view only points into its bytes.
    const QByteArray b = s.trimmed().toLatin1();
    return num::leadingDouble(std::string_view(b.constData(), size_t(b.size())));
}

int leadingInt(const QString& s)
{
    const QByteArray b = s.trimmed().toLatin1();
    // Clamped before the cast, so 3000000000 becomes 2147483647 instead of wrapping.
    return int(std::clamp<std::int64_t>(num::leadingInt(std::string_view(b.constData(), size_t(b.size()))), INT_MIN, INT_MAX));
}

// A table as large as its rows and columns, so that the dialog opens with
// every row, unit and range in sight.
void fitTable(QTableWidget* t)
{
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The frame counts on both sides. The sizes are read as they are now, so column widths and row
    // heights have to be set before this call.
    int w = 2 * t->frameWidth();
    for (int c = 0; c < t->columnCount(); ++c)
        w += t->columnWidth(c);
    int h = 2 * t->frameWidth() + t->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < t->rowCount(); ++r)
        h += t->rowHeight(r);
    t->setMinimumSize(w, h);
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace

CSettingDlg::CSettingDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("settingDlg"));
    setWindowTitle(QStringLiteral("SETTING"));
    // The position in the list is the stored number: m_nTransType 1 is "Yn-Yn".
    m_arrTransTypes = {QStringLiteral("Y-Y"), QStringLiteral("Yn-Yn"), QStringLiteral("DY1")};
    // Twelve angles; the index is the angle divided by 30, so "150" is 5.
    for (int a = 0; a <= 330; a += 30)
        m_arrPhases << QString::number(a);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("POWER SYSTEM"), this));
    const char* titles[4] = {"- TRANSFORMER", "- SOURCE1", "- SOURCE2", "- PHS DIFF(87)"};
    for (int k = 0; k < 4; ++k) {
        layout->addWidget(new QLabel(QString::fromLatin1(titles[k]), this));
        auto* t = new QTableWidget(kRowCount[k], 4, this);
        t->setObjectName(QStringLiteral("settingTable%1").arg(k));
        t->setHorizontalHeaderLabels({QStringLiteral("ITEM"), QStringLiteral("VALUE"), QStringLiteral("UNIT"), QStringLiteral("RANGE")});
        t->setColumnWidth(0, 140);
        t->setColumnWidth(1, 80);
        t->setColumnWidth(2, 40);
        t->setColumnWidth(3, 100);
        t->verticalHeader()->hide();
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        // CurrentChanged opens the editor as soon as an editable cell is reached, by mouse or by
        // keyboard.
        t->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked);
        t->setStyleSheet(QStringLiteral("QTableWidget { background-color: rgb(202,202,202); }"));
        // Rows as tall as the text needs, so that the four tables fit a small screen.
        t->verticalHeader()->setMinimumSectionSize(1);
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
        t->horizontalHeader()->setStretchLastSection(true);
        fitTable(t);
        connect(t, &QTableWidget::itemChanged, this, &CSettingDlg::onItemChanged);
        m_tables[size_t(k)] = t;
        layout->addWidget(t);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CSettingDlg::CopyFrom(const OndrixPreferences& d)
{
    m_nTransType = d.m_nTransType;
    m_nW1W2Phase = d.m_nW1W2Phase;
    m_dW1RateVolt = d.m_dW1RateVolt;
    m_dW1RateLoad = d.m_dW1RateLoad;
    m_dW2RateVolt = d.m_dW2RateVolt;
    m_dW2RateLoad = d.m_dW2RateLoad;
    m_nSrc1PhsCtPri = d.m_nSrc1PhsCtPri;
    m_nSrc1PhsCtSec = d.m_nSrc1PhsCtSec;
    m_nSrc1GndCtPri = d.m_nSrc1GndCtPri;
    m_nSrc1GndCtSec = d.m_nSrc1GndCtSec;
    m_nSrc2PhsCtPri = d.m_nSrc2PhsCtPri;
    m_nSrc2PhsCtSec = d.m_nSrc2PhsCtSec;
    m_nSrc2GndCtPri = d.m_nSrc2GndCtPri;
    m_nSrc2GndCtSec = d.m_nSrc2GndCtSec;
    m_d5087Pickup = d.m_d5087Pickup;
    m_d87Pickup = d.m_d87Pickup;
    m_nSlope1 = d.m_nSlope1;
    m_nSlope2 = d.m_nSlope2;
    m_dKneePoint = d.m_dKneePoint;
}

// Mirrors CopyFrom field by field. A new setting has to be added to both, or its edits are lost on
// the way in or out.
void CSettingDlg::CopyTo(OndrixPreferences& d) const
{
    d.m_nTransType = m_nTransType;
    d.m_nW1W2Phase = m_nW1W2Phase;
    d.m_dW1RateVolt = m_dW1RateVolt;
    d.m_dW1RateLoad = m_dW1RateLoad;
    d.m_dW2RateVolt = m_dW2RateVolt;
    d.m_dW2RateLoad = m_dW2RateLoad;
    d.m_nSrc1PhsCtPri = m_nSrc1PhsCtPri;
    d.m_nSrc1PhsCtSec = m_nSrc1PhsCtSec;
    d.m_nSrc1GndCtPri = m_nSrc1GndCtPri;
    d.m_nSrc1GndCtSec = m_nSrc1GndCtSec;
    d.m_nSrc2PhsCtPri = m_nSrc2PhsCtPri;
    d.m_nSrc2PhsCtSec = m_nSrc2PhsCtSec;
    d.m_nSrc2GndCtPri = m_nSrc2GndCtPri;
    d.m_nSrc2GndCtSec = m_nSrc2GndCtSec;
    d.m_d5087Pickup = m_d5087Pickup;
    d.m_d87Pickup = m_d87Pickup;
    d.m_nSlope1 = m_nSlope1;
    d.m_nSlope2 = m_nSlope2;
    d.m_dKneePoint = m_dKneePoint;
}

void CSettingDlg::OnInitDialog()
{
    for (int k = 0; k < 4; ++k)
        fill(k);
}

// Can be run again: setItem and setCellWidget replace what the cell held.
void CSettingDlg::fill(int k)
{
    // setItem emits itemChanged. Without the flag the displayed text would be stored back, and a
    // W2 rated voltage of 22.9456 would become the 22.95 shown.
    m_filling = true;
    QTableWidget* t = m_tables[size_t(k)];
    // The value() calls give an empty text for an index outside the list instead of failing.
    const QString values[4][6] = {
        {m_arrTransTypes.value(m_nTransType), m_arrPhases.value(m_nW1W2Phase), real(m_dW1RateVolt),
         real(m_dW1RateLoad), real(m_dW2RateVolt), real(m_dW2RateLoad)},
        {QString::number(m_nSrc1PhsCtPri), QString::number(m_nSrc1PhsCtSec), QString::number(m_nSrc1GndCtPri),
         QString::number(m_nSrc1GndCtSec)},
        {QString::number(m_nSrc2PhsCtPri), QString::number(m_nSrc2PhsCtSec), QString::number(m_nSrc2GndCtPri),
         QString::number(m_nSrc2GndCtSec)},
        {real(m_d5087Pickup), real(m_d87Pickup), QString::number(m_nSlope1), QString::number(m_nSlope2),
         real(m_dKneePoint)},
    };
    for (int r = 0; r < kRowCount[k]; ++r) {
        const Row& row = rowOf(k, r);
        auto item = [](const QString& s, bool editable) {
            auto* it = new QTableWidgetItem(s);
            it->setFlags(editable ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
            return it;
        };
        // A combo row keeps an item under its widget to carry the text, but that item is not for
        // typing.
        const bool editable = row.kind != Kind::ReadOnly && row.kind != Kind::Combo;
        t->setItem(r, 0, item(QString::fromLatin1(row.item), false));
        t->setItem(r, 1, item(values[k][r], editable));
        t->setItem(r, 2, item(row.unit[0] ? QString::fromLatin1(row.unit) : QStringLiteral("-"), false));
        auto* range = item(row.range[0] ? QString::fromLatin1(row.range) : QStringLiteral("-"), false);
        range->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, 3, range);
        if (row.kind == Kind::Combo) {
            auto* combo = new QComboBox(t);
            combo->addItems(r == 0 ? m_arrTransTypes : m_arrPhases);
            combo->setCurrentText(values[k][r]);
            // activated fires only on a user's choice, so the setCurrentText above stores nothing.
            // The handler names table 0 because only the transformer table has combo rows.
            connect(combo, &QComboBox::activated, this, [this, combo, r] {
                m_tables[0]->item(r, 1)->setText(combo->currentText());
            });
            t->setCellWidget(r, 1, combo);
        }
    }
    m_filling = false;
}

// The four tables share this slot; the item's own table tells which one was edited.
void CSettingDlg::onItemChanged(QTableWidgetItem* item)
{
    if (m_filling || item->column() != 1)
        return;
    for (int k = 0; k < 4; ++k)
        if (item->tableWidget() == m_tables[size_t(k)])
            StoreEdit(k, item->row(), item->text());
}

// Turns the text of one VALUE cell into its field. Positions outside the table are ignored, which
// also guards the pointer arrays below.
void CSettingDlg::StoreEdit(int t, int r, const QString& text)
{
    if (t < 0 || t > 3 || r < 0 || r >= kRowCount[t])
        return;
    const Kind kind = rowOf(t, r).kind;
    const double typed = leadingReal(text);
    // Rounds by printing and reading back, so the field equals the two-decimal text: 1.239 becomes
    // 1.24.
    const double fixed2 = leadingReal(num::format("%.2f", typed));
    const int integer = leadingInt(text);
    switch (t) {
    case 0:
        if (r == 0) {
            // An unknown text gives index -1, which becomes 0, "Y-Y". The phase row below instead
            // keeps its old value.
            m_nTransType = std::max<int>(0, int(m_arrTransTypes.indexOf(text)));
        } else if (r == 1) {
            if (const qsizetype i = m_arrPhases.indexOf(text); i >= 0)
                m_nW1W2Phase = int(i);
        } else {
            // The two combo rows come first, hence r - 2: row 4 is v[2], the W2 voltage, which is
            // Typed and keeps 22.9456 as entered.
            double* v[] = {&m_dW1RateVolt, &m_dW1RateLoad, &m_dW2RateVolt, &m_dW2RateLoad};
            *v[r - 2] = kind == Kind::Fixed2 ? fixed2 : typed;
        }
        break;
    case 1:
    case 2: {
        // Both arrays follow the row order, so row 2 of SOURCE2 is m_nSrc2GndCtPri.
        int* v1[] = {&m_nSrc1PhsCtPri, &m_nSrc1PhsCtSec, &m_nSrc1GndCtPri, &m_nSrc1GndCtSec};
        int* v2[] = {&m_nSrc2PhsCtPri, &m_nSrc2PhsCtSec, &m_nSrc2GndCtPri, &m_nSrc2GndCtSec};
        *(t == 1 ? v1 : v2)[r] = integer;
        break;
    }
    case 3:
        if (r == 0) {
            m_d5087Pickup = fixed2;
            // This row also rewrites its cell, so "5" turns into "5.00". The flag keeps that write
            // from coming back here through onItemChanged.
            m_filling = true;
            m_tables[3]->item(0, 1)->setText(num::format("%.2f", fixed2));
            m_filling = false;
        } else if (r == 1) {
            // From here on only the field changes; the cell keeps the text as typed.
            m_d87Pickup = fixed2;
        } else if (r == 2) {
            m_nSlope1 = integer;
        } else if (r == 3) {
            m_nSlope2 = integer;
        } else {
            m_dKneePoint = fixed2;
        }
        break;
    }
}
