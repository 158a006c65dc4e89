#pragma once

#include "monitor/MonitorPoller.h"
#include "monitor/ui/MonitorPages.h"

#include <QTabWidget>


namespace recordsui {
class CMonitorDataloggerPage;
class CMonitorEventPage;
class CMonitorFaultPage;
class CMonitorWavePage;
struct PanelServices;
}

#include <vector>

// The tabs of the monitor view: the model page of the device code, the
// harmonic, record and command pages the model has (fixed for the sheet's
// life), each record page bound to the document. Only the page shown runs
// its timer.
class CMonitorSheet : public QTabWidget {
    Q_OBJECT
public:
    explicit CMonitorSheet(const monitor::MonitorEnv& env, QWidget* parent = nullptr);
    ~CMonitorSheet() override;

    // Tab captions in the language in force.
    void SetTabTitles();
    // The page shown is told it is active (and the one left that it is not).
    void SetActivePage(int index);
    CMonitorPage* GetActivePage() const;
    CMonitorPage* Page(int index) const;
    monitor::TabKind KindAt(int index) const { return m_kinds.at(std::size_t(index)); }
    int IndexOf(monitor::TabKind kind) const;

    CMonitorModelPage* ModelPage() const { return m_model; }
    CHarmonicPage* HarmonicPage() const { return m_harmonic; }
    CMonitorCommandPage* CommandPage() const { return m_command; }
    // The record pages; null where the model has none.
    recordsui::CMonitorEventPage* EventPage() const { return m_event; }
    recordsui::CMonitorFaultPage* FaultPage() const { return m_fault; }
    recordsui::CMonitorWavePage* WavePage() const { return m_wave; }
    recordsui::CMonitorDataloggerPage* DataloggerPage() const { return m_datalogger; }
    // The services the record pages build their panels with (the program's
    // unless set); set before a record page is first shown.
    void SetRecordServices(const recordsui::PanelServices& services);

    // Whether the tab at index shows the highlight of its page.
    bool IsHighlighted(int index) const;

    // Stops every timer (the view goes).
    void Shutdown();

private:
    void OnCurrentChanged(int index);
    bool Highlights(int index) const;

    std::vector<monitor::TabKind> m_kinds;
    std::vector<CMonitorPage*> m_pages;
    CMonitorModelPage* m_model = nullptr;
    CHarmonicPage* m_harmonic = nullptr;
    CMonitorCommandPage* m_command = nullptr;
    recordsui::CMonitorEventPage* m_event = nullptr;
    recordsui::CMonitorFaultPage* m_fault = nullptr;
    recordsui::CMonitorWavePage* m_wave = nullptr;
    recordsui::CMonitorDataloggerPage* m_datalogger = nullptr;
    CMonitorPage* m_active = nullptr;
    bool m_bFourGroup = false;
};
