/*
 * Edits colour, scale group and DIF_CUR flag per analog channel in a grid whose row number is the
 * channel index. The cell widgets hold the edits until OK, which copies them into the document's
 * preferences, writes the file where allowed, rebuilds the scale groups and then signals. CANCEL
 * drops what the grid holds. The transformer, CT and 87 settings take another path: once their own
 * dialog is accepted they go straight into the document, whatever button closes this one.
 */
#include "ondrix/ui/PreferenceDlg.h"

#include "common/IniFile.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/SettingDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Shared by the cells. It gets the current colour by reference, may change it, and returns whether
// to take it.
std::function<bool(COLORREF&)> CGridCellColor::s_chooser;

CGridCellColor::CGridCellColor(QWidget* parent) : QWidget(parent) {}

void CGridCellColor::SetColor(COLORREF c)
{
    m_crColor = c;
    update();
}

// Painting and hit testing share this box, so a click in the 4-pixel margin does nothing.
QRect CGridCellColor::GetColorPlacement() const
{
    return rect().adjusted(4, 4, -4, -4);
}

void CGridCellColor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton b;
    b.rect = GetColorPlacement();
    b.state = QStyle::State_Raised | QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &b, &p, this);
    // Inset by 2 so that the button's raised edge stays visible: a 100 x 30 cell has a 92 x 22 box
    // and an 88 x 18 colour field.
    p.fillRect(GetColorPlacement().adjusted(2, 2, -2, -2), toQColor(m_crColor));
}

void CGridCellColor::mousePressEvent(QMouseEvent* event)
{
    if (!GetColorPlacement().contains(event->position().toPoint()))
        return;
    // The choice is made on a copy, so a cancelled dialog leaves the cell's colour alone.
    COLORREF c = m_crColor;
    bool ok = false;
    if (s_chooser) {
        ok = s_chooser(c);
    } else {
        const QColor chosen = QColorDialog::getColor(toQColor(m_crColor), this);
        // A cancelled QColorDialog returns an invalid colour; c is then not used.
        ok = chosen.isValid();
        c = fromQColor(chosen);
    }
    if (ok)
        SetColor(c);
}

// ---------------------------------------------------------------------------

CPreferenceDlg::CPreferenceDlg(COndrixDoc* doc, QWidget* parent) : QDialog(parent), m_pDoc(doc)
{
    setObjectName(QStringLiteral("preferenceDlg"));
    setWindowTitle(QStringLiteral("Preference"));
    auto* layout = new QVBoxLayout(this);
    m_Grid = new QTableWidget(0, 4, this);
    m_Grid->setObjectName(QStringLiteral("preferenceGrid"));
    layout->addWidget(m_Grid);
    auto* row = new QHBoxLayout;
    auto* setting = new QPushButton(QStringLiteral("Setting Dif_Cur"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    row->addWidget(setting);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(setting, &QPushButton::clicked, this, &CPreferenceDlg::OnSettingDifCur);
    // OK goes through OnOK, which stores the grid before it closes the dialog; CANCEL rejects
    // directly.
    connect(ok, &QPushButton::clicked, this, &CPreferenceDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Needs m_Grid, so it comes after the grid is created.
    OnInitDialog();
    resize(560, 360);
}

void CPreferenceDlg::OnInitDialog()
{
    const COndrixDoc& doc = *m_pDoc;
    const int nA = doc.record().m_nAnalogChannels;
    m_Grid->setHorizontalHeaderLabels({QStringLiteral("CHANNEL IDENTIFIER"), QStringLiteral("COLOR"),
                                       QStringLiteral("SCALE GROUP"), QStringLiteral("DIFF_CUR")});
    m_Grid->verticalHeader()->hide();
    m_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Grid->setRowCount(nA);
    m_arrGroupNames.clear();
    // As many groups as channels, so that each channel can have a scale of its own.
    for (int g = 1; g <= nA; ++g)
        m_arrGroupNames << QStringLiteral("Group%1").arg(g);

    // The groups come from the file, not from m_prefs. The file counts from 0 and the names from
    // 1: with three channels "0,2,1" selects Group1, Group3 and Group2.
    const QStringList stored = IniFile(doc.m_strPrefPath)
                                   .getString(QStringLiteral("Preference"), QStringLiteral("Analog Scale Group"), QStringLiteral("0"))
                                   .split(u',');
    for (int i = 0; i < nA; ++i) {
        auto* name = new QTableWidgetItem(comtradeText(doc.record().m_comtrade.achcfg[size_t(i)].ch_id));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setBackground(QColor(0xE8, 0xE8, 0xE8));
        m_Grid->setItem(i, 0, name);
        auto* colour = new CGridCellColor(m_Grid);
        // The stored list can be shorter than the record's channels; those beyond it start black.
        colour->SetColor(size_t(i) < doc.m_prefs.m_colors.size() ? COLORREF(doc.m_prefs.m_colors[size_t(i)]) : 0u);
        m_Grid->setCellWidget(i, 1, colour);
        auto* combo = new QComboBox(m_Grid);
        combo->addItems(m_arrGroupNames);
        QString field = i < stored.size() ? stored[i].trimmed() : QStringLiteral("0");
        if (field == QStringLiteral("-1"))
            field = QStringLiteral("1");
        // A stored number outside the choices shows the first.
        const int n = field.toInt();
        combo->setCurrentIndex(n >= 0 && n < nA ? n : 0);
        m_Grid->setCellWidget(i, 2, combo);
        auto* check = new QCheckBox(m_Grid);
        check->setChecked(size_t(i) < doc.m_prefs.m_difCur.size() && doc.m_prefs.m_difCur[size_t(i)] != 0);
        m_Grid->setCellWidget(i, 3, check);
    }
    m_Grid->setColumnWidth(0, 150);
    m_Grid->setColumnWidth(1, 75);
    m_Grid->setColumnWidth(2, 152);
    m_Grid->setColumnWidth(3, 100);
}

void CPreferenceDlg::OnOK()
{
    COndrixDoc& doc = *m_pDoc;
    const int nA = doc.record().m_nAnalogChannels;
    IniFile ini(doc.m_strPrefPath);
    const bool writable = doc.PreferencesWritable();
    // Sized to this record first, so that the indexed writes below stay in range.
    doc.m_prefs.m_colors.resize(size_t(nA), 0);
    doc.m_prefs.m_scaleGroup.resize(size_t(nA), 0);
    doc.m_prefs.m_difCur.resize(size_t(nA), 0);
    QStringList groups;
    for (int i = 0; i < nA; ++i) {
        if (auto* colour = qobject_cast<CGridCellColor*>(m_Grid->cellWidget(i, 1))) {
            doc.m_prefs.m_colors[size_t(i)] = int(colour->GetColor());
            ini.setString(QStringLiteral("COLOR"), QString::number(i), QString::number(int(colour->GetColor())));
        }
        // Back to counting from 0: "Group3" is stored as 2, the form OnInitDialog reads.
        if (auto* combo = qobject_cast<QComboBox*>(m_Grid->cellWidget(i, 2)))
            doc.m_prefs.m_scaleGroup[size_t(i)] = combo->currentText().remove(QStringLiteral("Group")).toInt() - 1;
        groups << QString::number(doc.m_prefs.m_scaleGroup[size_t(i)]);
        if (auto* check = qobject_cast<QCheckBox*>(m_Grid->cellWidget(i, 3)))
            doc.m_prefs.m_difCur[size_t(i)] = check->isChecked() ? 1 : 0;
    }
    ini.setString(QStringLiteral("Preference"), QStringLiteral("Analog Scale Group"), groups.join(u','));
    // When the file may not be written, the choices still hold in the document.
    if (writable)
        SavePreferenceFile(ini, doc.m_strPrefPath);
    // Needs the new m_scaleGroup values, and must precede the signal, whose receivers build the
    // charts from the result.
    doc.BuildScaleGroups(0);
    accept();
    emit groupsChanged();
}

// The dialog works on its own copy of the settings. OnInitDialog must follow CopyFrom, because it
// fills the tables from the copied values. The result goes into the document's preferences; no
// file is written here.
void CPreferenceDlg::OnSettingDifCur()
{
    CSettingDlg dlg(this);
    dlg.CopyFrom(m_pDoc->m_prefs);
    dlg.OnInitDialog();
    const int result = m_runSetting ? m_runSetting(dlg) : dlg.exec();
    if (result == QDialog::Accepted)
        dlg.CopyTo(m_pDoc->m_prefs);
}
