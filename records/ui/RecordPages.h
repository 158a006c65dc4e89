#pragma once

#include "records/ui/RecordPanels.h"
#include "controls/PropertySheet.h"

class CKVZSetDoc;
class ViewHost;

// The record pages of the monitor sheet: twins of the record views over the
// same panels. The sheet gives each page its document before the page is
// first shown; the page builds its panel then. The monitor view's Read and
// Save dispatch calls the page's read and save.
namespace recordsui {

class CRecordPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CRecordPage(QWidget* parent = nullptr);

    void SetDocument(CKVZSetDoc* doc) { m_pDoc = doc; }
    // The services the panel is built with; set before the page is first shown.
    void SetServices(PanelServices services) { m_services = std::move(services); }

    bool OnSetActive() override;
    void OnReset() override;

    CKVZSetDoc* m_pDoc = nullptr;

protected:
    const PanelServices& Services() const { return m_services; }
    void OnInitDialog() override;
    virtual CRecordPanel* MakePanel(CKVZSetDoc& doc, PanelServices services) = 0;
    virtual void OnActivated() {}

    CRecordPanel* m_pPanel = nullptr;

private:
    ViewHost* m_pHost = nullptr;
    PanelServices m_services;
};

class CMonitorEventPage : public CRecordPage {
    Q_OBJECT
public:
    using CRecordPage::CRecordPage;
    bool ReadEventCount();
    bool ReadEvents();
    // Also on a page without a window (the production test's erase step).
    bool ClearEvents();
    // Production test: in factory mode, binds the page to doc and downloads
    // and checks every event; TRUE outside factory mode without a request.
    bool CheckEvents(CKVZSetDoc* doc);
    // The text export, without the sorted copy.
    void ExportEventText();
    CEventPanel* Panel() const { return static_cast<CEventPanel*>(m_pPanel); }

protected:
    CRecordPanel* MakePanel(CKVZSetDoc& doc, PanelServices services) override;
    void OnActivated() override { ReadEventCount(); }
};

class CMonitorFaultPage : public CRecordPage {
    Q_OBJECT
public:
    using CRecordPage::CRecordPage;
    bool ReadFaults();
    void ExportFaultText();
    CFaultPanel* Panel() const { return static_cast<CFaultPanel*>(m_pPanel); }

protected:
    CRecordPanel* MakePanel(CKVZSetDoc& doc, PanelServices services) override;
};

class CMonitorWavePage : public CRecordPage {
    Q_OBJECT
public:
    using CRecordPage::CRecordPage;
    bool ReadWaveformCount();
    bool ReadWaveformList();
    // Also on a page without a window (the production test's erase step).
    bool ClearWaveforms();
    void SaveWaveform();
    // Production test: binds the page to doc and downloads and checks the
    // waveform list.
    bool CheckWaveforms(CKVZSetDoc* doc);
    // The selected list row, -1 when none (the monitor view enables Save by it).
    int SelectedRow() const { return Panel() ? Panel()->SelectedRow() : -1; }
    CWavePanel* Panel() const { return static_cast<CWavePanel*>(m_pPanel); }

protected:
    CRecordPanel* MakePanel(CKVZSetDoc& doc, PanelServices services) override;
    void OnActivated() override { ReadWaveformCount(); }
};

class CMonitorDataloggerPage : public CRecordPage {
    Q_OBJECT
public:
    using CRecordPage::CRecordPage;
    bool ReadDataLogList();
    bool ClearDataLog();
    bool StopDataLogging();
    void SaveDataLog();
    int SelectedRow() const { return Panel() ? Panel()->SelectedRow() : -1; }
    CDataLogPanel* Panel() const { return static_cast<CDataLogPanel*>(m_pPanel); }

protected:
    CRecordPanel* MakePanel(CKVZSetDoc& doc, PanelServices services) override;
};

} // namespace recordsui
