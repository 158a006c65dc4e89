/*
 * Builds the Qt panels that show event, fault, waveform and data-logger records and start the
 * reads, clears and saves on them. Each panel owns a records object made from its services; an
 * action runs a sequence on that object, and the panel then redraws from the object and the
 * document. The base class lays out a band with the count and clear button, and a grid or list
 * goes below it. Callbacks and any starting count are set before the first refresh, which already
 * depends on them.
 */
#include "records/ui/RecordPanels.h"

#include "filetransfer/FileTransferDlg.h"
#include "comm/RelayLink.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "records/ui/RecordGrid.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace recordsui {

// The result keeps a pointer to sortAscending and references to link, so both must outlive every
// panel that holds a copy of it.
PanelServices DefaultServices(std::array<bool, 7>& sortAscending, CRelayLink& link)
{
    PanelServices s;
    s.relay = &link.Access();
    s.fetch = [&link](const QString& remote, const QString& local) {
        return CFileTransferDlg::Transfer(CModFile::FromRelay, remote, local, link) == ui::IdOk;
    };
    s.sortAscending = &sortAscending;
    s.onLink = records::RunnerOn(link);
    s.askSavePath = [](const QString& filter, const QString& suffix) {
        QFileDialog dlg(nullptr, QString(), QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(suffix);
        // An accepted dialog without a file gives the same empty string as a cancelled one, so
        // callers test only for an empty path.
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().front()
                                                                                  : QString();
    };
    return s;
}

namespace {

// Services without sort flags get one static array, all true at first. It lives as long as the
// process, so a reference to it can be returned.
std::array<bool, 7>& SortFlags(const PanelServices& s)
{
    static std::array<bool, 7> fallback{true, true, true, true, true, true, true};
    return s.sortAscending ? *s.sortAscending : fallback;
}

const QString kTextFilter = QStringLiteral("Text Files (*.txt)");
const QString kComtradeFilter = QStringLiteral("COMTRADE File (*.cfg, *.dat ) (*.dat)");

} // namespace

CRecordPanel::CRecordPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_services(std::move(services))
{
    auto* layout = new QVBoxLayout(this);
    // Count and clear sit in a widget of their own so that a panel can hide both at once, as
    // CFaultPanel does.
    m_band = new QWidget(this);
    auto* band = new QHBoxLayout(m_band);
    band->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(m_band);
    m_count = new QLineEdit(m_band);
    m_count->setReadOnly(true);
    m_count->setEnabled(false);
    m_count->setMaximumWidth(80);
    m_clear = new QPushButton(m_band);
    band->addWidget(m_caption);
    band->addWidget(m_count);
    band->addSpacing(20);
    band->addWidget(m_clear);
    band->addStretch(1);
    layout->addWidget(m_band);
}

QString CRecordPanel::AskSavePath(const QString& filter, const QString& suffix) const
{
    return m_services.askSavePath ? m_services.askSavePath(filter, suffix) : QString();
}

void CRecordPanel::SetCount(int count)
{
    m_count->setText(QString::number(count));
}

// Events.

CEventPanel::CEventPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent)
    : CRecordPanel(doc, std::move(services), parent),
      m_records(MakeRecords<records::EventRecords>(doc, m_services)),
      m_grid(new CMySuperGrid(CMySuperGrid::Events, SortFlags(m_services), this))
{
    // m_records and the grid take m_services, since the services argument was already moved into
    // the base when they were built.
    m_grid->SetDocument(&doc);
    layout()->addWidget(m_grid);
    connect(m_clear, &QPushButton::clicked, this, [this] { ClearEvents(); });
    m_records.m_showResults = [this] { Refresh(); };
    // Refresh takes the count from m_records and not from the document, so the document's count is
    // copied in before the first Refresh below.
    m_records.m_nEventCount = doc.m_nEventCount;
    SetCaptions();
    Refresh();
}

// Refreshes on failure too, so the panel shows what is held after a broken read; the result is
// only passed on to the caller.
bool CEventPanel::ReadEvents()
{
    const bool ok = m_records.ReadEvents();
    Refresh();
    return ok;
}

bool CEventPanel::ReadEventCount()
{
    const bool ok = m_records.ReadEventCount();
    SetCount(m_records.m_nEventCount);
    return ok;
}

bool CEventPanel::ClearEvents()
{
    const bool ok = m_records.ClearEvents();
    Refresh();
    return ok;
}

bool CEventPanel::CanSave() const
{
    return !m_doc.m_strEventText.isEmpty();
}

void CEventPanel::ExportEventText(bool sortedCopy)
{
    const QString path = AskSavePath(kTextFilter, QStringLiteral("txt"));
    if (!path.isEmpty())
        m_records.ExportEventText(path, sortedCopy);
}

void CEventPanel::SetCaptions()
{
    m_caption->setText(ui::str(txt::NumberOfAvailableEvents));
    m_clear->setText(ui::str(txt::EventDataClearButton));
    m_grid->InitEventColumns(3);
}

void CEventPanel::Refresh()
{
    SetCount(m_records.m_nEventCount);
    m_grid->Refill();
}

// Faults.

CFaultPanel::CFaultPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent)
    : CRecordPanel(doc, std::move(services), parent),
      m_records(MakeRecords<records::FaultRecords>(doc, m_services)),
      m_grid(new CMySuperGrid(CMySuperGrid::Faults, SortFlags(m_services), this))
{
    // The fault report has no count and no clear.
    m_band->hide();
    m_records.m_showResults = [this] { Refresh(); };
    m_grid->SetDocument(&doc);
    layout()->addWidget(m_grid);
    SetCaptions();
    Refresh();
}

bool CFaultPanel::ReadFaults()
{
    const bool ok = m_records.ReadFaults();
    Refresh();
    return ok;
}

bool CFaultPanel::CanSave() const
{
    return m_records.CanExport();
}

void CFaultPanel::ExportFaultText()
{
    const QString path = AskSavePath(kTextFilter, QStringLiteral("txt"));
    if (!path.isEmpty())
        m_records.ExportFaultText(path);
}

void CFaultPanel::SetCaptions()
{
    m_grid->InitFaultColumns(3);
}

void CFaultPanel::Refresh()
{
    m_grid->Refill();
}

// Waveform and data-logger lists.

CListPanel::CListPanel(CKVZSetDoc& doc, PanelServices services, records::ListRecords& records, QWidget* parent)
    : CRecordPanel(doc, std::move(services), parent), m_listRecords(records), m_list(new QTreeWidget(this))
{
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionsMovable(true);
    layout()->addWidget(m_list);
    // Mode 0 sets the starting column widths. SetCaptions later passes 3, which renews the labels
    // but leaves widths the user has dragged.
    InitColumns(0);
    // Keeps m_nSelectedRow in step with the user's choice; -1 means no row. The index is the row's
    // place in the list, not the number shown in its first column.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_list->selectedItems();
        m_listRecords.m_nSelectedRow = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
    });
}

void CListPanel::InitColumns(int mode)
{
    // Labels come first: they give the tree its four columns, and the widths below need those
    // columns to exist.
    m_list->setHeaderLabels(
        {ui::str(txt::Num), ui::str(txt::TriggerTime), ui::str(txt::TriggerSourceColumn), ui::str(txt::TotalSampleNum)});
    if (mode != 3) {
        m_list->setColumnWidth(0, 50);
        m_list->setColumnWidth(1, 160);
        m_list->setColumnWidth(2, 150);
        m_list->setColumnWidth(3, 150);
    }
}

void CListPanel::Refresh()
{
    SetCount(m_listRecords.m_nCount);
    const int selected = m_listRecords.m_nSelectedRow;
    // Without the block, clearing and reselecting would run the selection handler and change
    // m_nSelectedRow in the middle of the rebuild.
    QSignalBlocker block(m_list);
    m_list->clear();
    // One insertion for all rows: a data-logger list has up to 65,535.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_listRecords.m_rows.size()));
    for (const records::ListRow& row : m_listRecords.m_rows)
        items.append(new QTreeWidgetItem({QString::number(row.number), row.time, row.source, row.samples}));
    m_list->addTopLevelItems(items);
    // The selection survives a rebuild by position. If row 4 was selected and only 3 rows came
    // back, the index is out of range and becomes -1, so CanSave turns false.
    if (selected >= 0 && selected < m_list->topLevelItemCount())
        m_list->topLevelItem(selected)->setSelected(true);
    else
        m_listRecords.m_nSelectedRow = -1;
}

bool CListPanel::CanSave() const
{
    return m_listRecords.m_nSelectedRow >= 0;
}

void CListPanel::SaveSelected(const std::function<bool(const QString&)>& save)
{
    const QString path = AskSavePath(kComtradeFilter, QStringLiteral("dat"));
    if (!path.isEmpty())
        save(path);
    // Also runs after a cancelled dialog; it redraws from the records object and reselects the
    // same row.
    Refresh();
}

// The base receives a reference to m_records before that member is constructed. CListPanel's
// constructor may bind it but must not read it, so the count, the captions and the first Refresh
// wait for this body.
CWavePanel::CWavePanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent)
    : CListPanel(doc, std::move(services), m_records, parent),
      m_records(MakeRecords<records::WaveformRecords>(doc, m_services))
{
    connect(m_clear, &QPushButton::clicked, this, [this] { ClearWaveforms(); });
    m_records.m_showResults = [this] { Refresh(); };
    m_records.m_nCount = doc.m_nWaveCount;
    SetCaptions();
    Refresh();
}

// Shows the new count without rebuilding the rows, so the two can differ.
bool CWavePanel::ReadWaveformCount()
{
    const bool ok = m_records.ReadWaveformCount();
    SetCount(m_records.m_nCount);
    return ok;
}

bool CWavePanel::ReadWaveformList()
{
    const bool ok = m_records.ReadWaveformList();
    Refresh();
    return ok;
}

bool CWavePanel::ClearWaveforms()
{
    const bool ok = m_records.ClearWaveforms();
    Refresh();
    return ok;
}

void CWavePanel::SaveWaveform()
{
    SaveSelected([this](const QString& path) { return m_records.SaveWaveform(path); });
}

void CWavePanel::SetCaptions()
{
    m_caption->setText(ui::str(txt::TotalWaveformCounter));
    m_clear->setText(ui::str(txt::WaveformClearButton));
    InitColumns(3);
}

CDataLogPanel::CDataLogPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent)
    : CListPanel(doc, std::move(services), m_records, parent),
      m_records(MakeRecords<records::DataLoggerRecords>(doc, m_services)),
      m_stop(new QPushButton(QStringLiteral("DataLogging Stop"), m_band))
{
    // The band already ends in a stretch, so this button lands at its right edge, away from the
    // clear button.
    m_band->layout()->addWidget(m_stop);
    connect(m_clear, &QPushButton::clicked, this, [this] { ClearDataLog(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { StopDataLogging(); });
    m_records.m_showResults = [this] { Refresh(); };
    m_records.m_nCount = doc.m_nDataLogCount;
    SetCaptions();
    Refresh();
}

bool CDataLogPanel::ReadDataLogList()
{
    const bool ok = m_records.ReadDataLogList();
    Refresh();
    return ok;
}

bool CDataLogPanel::ClearDataLog()
{
    const bool ok = m_records.ClearDataLog();
    Refresh();
    return ok;
}

bool CDataLogPanel::StopDataLogging()
{
    const bool ok = m_records.StopDataLogging();
    Refresh();
    return ok;
}

void CDataLogPanel::SaveDataLog()
{
    SaveSelected([this](const QString& path) { return m_records.SaveDataLog(path); });
}

// The stop button is left out, so its fixed caption stays the same through a language switch.
void CDataLogPanel::SetCaptions()
{
    m_caption->setText(ui::str(txt::TotalDataLoggerCounter));
    m_clear->setText(ui::str(txt::DataLoggerClearButton));
    InitColumns(3);
}

} // namespace recordsui
