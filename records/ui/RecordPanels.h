#pragma once

#include "records/RecordDownloads.h"

#include <QWidget>

#include <array>
#include <functional>

class CMySuperGrid;
class CRelayLink;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class RelayAccess;

// The controls that a record view and its twin page of the monitor sheet
// share: the count, the clear button and the grid or list, over the record
// sequences of records/.
namespace recordsui {

// What a panel needs of the program: the relay access, the relay-file
// fetcher, the shared sort directions of the grids, and the save dialog.
struct PanelServices {
    RelayAccess* relay = nullptr;
    // Called inside a sequence, on the thread that runs it.
    records::FileFetcher fetch;
    std::array<bool, 7>* sortAscending = nullptr;
    // Runs a whole record sequence as one job on the relay link (the window
    // paints and offers Cancel meanwhile); empty runs it in place.
    records::SequenceRunner onLink;
    // Asks for a path to save to; empty when cancelled.
    std::function<QString(const QString& filter, const QString& suffix)> askSavePath;
};

// The program's services: the link's access, the file-transfer dialog on the
// link, every sequence a job on the link, and the framework's save dialog.
PanelServices DefaultServices(std::array<bool, 7>& sortAscending, CRelayLink& link);

// Record sequences over doc with the relay, the fetcher and the runner of s.
template <class Records>
Records MakeRecords(CKVZSetDoc& doc, const PanelServices& s)
{
    Records records(doc, *s.relay, s.fetch);
    records.m_onLink = s.onLink;
    return records;
}

class CRecordPanel : public QWidget {
    Q_OBJECT
public:
    CRecordPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent = nullptr);

    // Captions from the string table (after a language switch too).
    virtual void SetCaptions() = 0;
    // Shows what the document holds.
    virtual void Refresh() = 0;

    QLineEdit* CountEdit() const { return m_count; }
    QPushButton* ClearButton() const { return m_clear; }

protected:
    QString AskSavePath(const QString& filter, const QString& suffix) const;
    void SetCount(int count);

    CKVZSetDoc& m_doc;
    PanelServices m_services;
    QLabel* m_caption;
    QLineEdit* m_count;
    QPushButton* m_clear;
    QWidget* m_band;
};

class CEventPanel : public CRecordPanel {
    Q_OBJECT
public:
    CEventPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent = nullptr);

    bool ReadEvents();
    bool ReadEventCount();
    bool ClearEvents();
    // Save: the text export, and with sortedCopy its "_Sort.txt" copy.
    void ExportEventText(bool sortedCopy);
    bool CanSave() const;

    void SetCaptions() override;
    void Refresh() override;

    CMySuperGrid* Grid() const { return m_grid; }
    records::EventRecords& Records() { return m_records; }

private:
    records::EventRecords m_records;
    CMySuperGrid* m_grid;
};

class CFaultPanel : public CRecordPanel {
    Q_OBJECT
public:
    CFaultPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent = nullptr);

    bool ReadFaults();
    void ExportFaultText();
    // False after a failed read left no fault text: Save would write the header alone.
    bool CanSave() const;
    bool CanRead() const { return m_records.CanRead(); }

    void SetCaptions() override;
    void Refresh() override;

    CMySuperGrid* Grid() const { return m_grid; }

private:
    records::FaultRecords m_records;
    CMySuperGrid* m_grid;
};

// The waveform and data-logger lists: four columns, one selected row.
class CListPanel : public CRecordPanel {
    Q_OBJECT
public:
    CListPanel(CKVZSetDoc& doc, PanelServices services, records::ListRecords& records, QWidget* parent);

    void Refresh() override;
    QTreeWidget* List() const { return m_list; }
    int SelectedRow() const { return m_listRecords.m_nSelectedRow; }
    bool CanSave() const;

protected:
    void InitColumns(int mode);
    // The save dialog, then save(path) with the list refreshed after it.
    void SaveSelected(const std::function<bool(const QString&)>& save);

    records::ListRecords& m_listRecords;
    QTreeWidget* m_list;
};

class CWavePanel : public CListPanel {
    Q_OBJECT
public:
    CWavePanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent = nullptr);

    bool ReadWaveformCount();
    bool ReadWaveformList();
    bool ClearWaveforms();
    void SaveWaveform();

    void SetCaptions() override;
    records::WaveformRecords& Records() { return m_records; }

private:
    records::WaveformRecords m_records;
};

class CDataLogPanel : public CListPanel {
    Q_OBJECT
public:
    CDataLogPanel(CKVZSetDoc& doc, PanelServices services, QWidget* parent = nullptr);

    bool ReadDataLogList();
    bool ClearDataLog();
    bool StopDataLogging();
    void SaveDataLog();

    void SetCaptions() override;
    QPushButton* StopButton() const { return m_stop; }
    records::DataLoggerRecords& Records() { return m_records; }

private:
    records::DataLoggerRecords m_records;
    QPushButton* m_stop;
};

} // namespace recordsui
