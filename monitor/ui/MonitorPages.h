#pragma once

#include "monitor/MonitorPoller.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class CLabel;
class CLed;
class CVectorCtrl;
class CVectorCtrl_VANTE;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;
namespace recordsui {
class CRecordPage;
}

// A page of the monitor sheet with the property-page protocol the sheet
// drives: shown, left, refreshed (language switch).
class CMonitorPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void OnSetActive() {}
    virtual void OnKillActive() {}
    virtual void OnReset() {}
};

// The live page of a model: any monitor page table, polled by its
// CModelPagePoll; values as green-on-black fields, lamps, phasor diagrams
// and the command buttons.
class CMonitorModelPage : public CMonitorPage {
    Q_OBJECT
public:
    CMonitorModelPage(const monitor::MonitorEnv& env, QWidget* parent = nullptr);
    ~CMonitorModelPage() override;

    void OnSetActive() override;
    void OnKillActive() override;
    // Captions anew, then the values.
    void OnReset() override;

    monitor::CModelPagePoll& Poll() { return m_poll; }
    // In table order.
    const std::vector<CLabel*>& Fields() const { return m_fields; }
    const std::vector<CLed*>& Lamps() const { return m_lamps; }
    const std::vector<CVectorCtrl*>& Diagrams() const { return m_diagrams; }
    CVectorCtrl_VANTE* VanteDiagram() const { return m_vante; }
    // Shows what the document's blocks hold.
    void ShowMeasurements();

private:
    void Build();

    monitor::MonitorEnv m_env;
    monitor::CModelPagePoll m_poll;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    std::vector<CLabel*> m_fields;
    std::vector<CLed*> m_lamps;
    std::vector<CVectorCtrl*> m_diagrams;
    CVectorCtrl_VANTE* m_vante = nullptr;
    // Lamps show off until the first poll.
    bool m_bPolled = false;
};

// Current harmonics of the TOVM models: one list, 14 rows.
class CHarmonicPage : public CMonitorPage {
    Q_OBJECT
public:
    CHarmonicPage(const monitor::MonitorEnv& env, QWidget* parent = nullptr);
    ~CHarmonicPage() override;

    void OnSetActive() override { m_poll.Activate(); }
    void OnKillActive() override { m_poll.Deactivate(); }
    void OnReset() override;

    monitor::CHarmonicPoll& Poll() { return m_poll; }
    QTableWidget* List() const { return m_list; }

private:
    void ShowHarmonics();

    monitor::CHarmonicPoll m_poll;
    QTableWidget* m_list;
};

// Breaker commands (two breakers on TOVB) and, on TOVK, the active group.
class CMonitorCommandPage : public CMonitorPage {
    Q_OBJECT
public:
    CMonitorCommandPage(const monitor::MonitorEnv& env, QWidget* parent = nullptr);
    ~CMonitorCommandPage() override;

    void OnSetActive() override { m_poll.Activate(); }
    void OnKillActive() override { m_poll.Deactivate(); }
    void OnReset() override;

    monitor::CCommandPoll& Poll() { return m_poll; }
    // Breaker b's lamps: open, close, trouble, set error.
    std::array<CLed*, 4> BreakerLamps(int b) const { return m_leds[b]; }
    QLineEdit* ActiveGroupEdit() const { return m_group; }

private:
    void Build();
    void ReadState();

    monitor::CCommandPoll m_poll;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    std::array<std::array<CLed*, 4>, 2> m_leds{};
    QLineEdit* m_group = nullptr;
};

// A record page of the records library (events, faults, waveforms, data
// logger) in this sheet's page protocol: the page is built the first time it
// is shown and refreshed only once built.
class CMonitorRecordTab : public CMonitorPage {
    Q_OBJECT
public:
    CMonitorRecordTab(recordsui::CRecordPage* page, QWidget* parent = nullptr);
    void OnSetActive() override;
    void OnKillActive() override;
    void OnReset() override;
    recordsui::CRecordPage* Page() const { return m_page; }

private:
    recordsui::CRecordPage* m_page;
};
