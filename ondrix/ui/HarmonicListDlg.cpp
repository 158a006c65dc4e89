/*
 * Keeps one comma-separated harmonic text per channel and shows it as a table row. SetText()
 * stores the text under its channel number, takes the channel's name from the document's record
 * and passes both to FillRow(), which splits the text into cells. Channel number, row number and
 * index in m_arrText are the same value throughout.
 */
#include "ondrix/ui/HarmonicListDlg.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

CHarmonicListDlg::CHarmonicListDlg(COndrixView* view) : QDialog(view, Qt::Tool), m_pView(view)
{
    setObjectName(QStringLiteral("harmonicList"));
    setWindowTitle(ui::str(txt::HarmonicListTitle));
    auto* layout = new QVBoxLayout(this);
    m_lstHarmonic = new QTableWidget(0, 16, this);
    static const char* const columns[16] = {"ID",  "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",
                                            "8th", "9th", "10th", "11th", "12th", "13th", "14th", "15th"};
    QStringList heads;
    for (const char* c : columns)
        heads << QString::fromLatin1(c);
    m_lstHarmonic->setHorizontalHeaderLabels(heads);
    m_lstHarmonic->setColumnWidth(0, 100);
    for (int c = 1; c < 16; ++c)
        m_lstHarmonic->setColumnWidth(c, 50);
    m_lstHarmonic->verticalHeader()->hide();
    m_lstHarmonic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_lstHarmonic);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK hides the dialog without destroying it, so the rows and the stored texts are still there
    // when it is shown again.
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::hide);
    layout->addWidget(ok);
    resize(880, 280);
}

void CHarmonicListDlg::SetText(const QString& text, int channel)
{
    if (channel < 0)
        return;
    // Channels may arrive in any order: channel 3 on an empty list first adds empty texts for 0 to
    // 2, so that the index below exists.
    while (m_arrText.size() <= channel)
        m_arrText << QString();
    m_arrText[channel] = text;
    const CCOMTRADE& rec = m_pView->GetDocument()->record().m_comtrade;
    const QString name = size_t(channel) < rec.achcfg.size() ? comtradeText(rec.achcfg[size_t(channel)].ch_id) : QString();
    FillRow(name, channel, text);
}

void CHarmonicListDlg::FillRow(const QString& name, int row, const QString& text)
{
    if (m_lstHarmonic->rowCount() <= row)
        m_lstHarmonic->setRowCount(row + 1);
    // The table owns its items and deletes the one replaced here.
    m_lstHarmonic->setItem(row, 0, new QTableWidgetItem(name));
    const QStringList fields = text.split(u',');
    // "1.00 ,2.00 ," splits into three pieces, the last one empty; columns 1 and 2 are filled and
    // 3 to 15 are blanked.
    for (int k = 1; k < 16; ++k) {
        // Text after the last comma is no field.
        const QString f = k - 1 < fields.size() - 1 ? fields[k - 1] : QString();
        m_lstHarmonic->setItem(row, k, new QTableWidgetItem(f));
    }
}

void CHarmonicListDlg::TrimRows()
{
    // The minimum lets this shrink the table but never grow it; m_arrText keeps its entries.
    m_lstHarmonic->setRowCount(std::min(m_lstHarmonic->rowCount(), m_pView->GetDocument()->record().m_nAnalogChannels));
}

void CHarmonicListDlg::ClearRows()
{
    m_lstHarmonic->setRowCount(0);
    m_arrText.clear();
}
