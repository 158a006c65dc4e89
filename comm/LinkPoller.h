#pragma once

#include "comm/RelayLink.h"

#include <QObject>
#include <QTimer>

#include <functional>

// A poll on the relay link at a fixed interval, on a timer of its own. Each
// tick that the gate lets through posts the poll as a job, unless the link
// is busy with another job, the previous poll has not been reported yet or
// the GUI is inside a modal box: that tick is skipped, never queued between
// the steps of a running sequence. polled() reports each poll's end on the
// poller's thread; the next poll goes out only after it, so what a poll
// read is handed over before another poll writes it.
class CLinkPoller : public QObject {
    Q_OBJECT
public:
    CLinkPoller(CRelayLink& link, int intervalMs, CJob::Body poll, QObject* parent = nullptr);
    ~CLinkPoller() override;

    // A tick the gate refuses is no tick (not connected, the page's view
    // not active); none means every tick goes.
    void SetGate(std::function<bool()> gate) { m_gate = std::move(gate); }

    // The timer runs until Stop.
    void Start();
    // No tick after this; a poll already posted still ends.
    void Stop();
    // Started and not stopped (the timer may be held by WithTimerStopped).
    bool IsActive() const { return m_bActive; }
    bool IsTimerRunning() const { return m_timer.isActive(); }
    // Runs f (a box) with the timer stopped, then starts it again if the
    // poller is still active.
    void WithTimerStopped(const std::function<void()>& f);

    int Ticks() const { return m_nTicks; }
    int Skipped() const { return m_nSkipped; }
    // Polls that have ended and been reported.
    int Polls() const { return m_nPolls; }

    // Whether the GUI shows a modal box; the program installs it.
    static void SetModalCheck(std::function<bool()> check);

    // One tick as the timer gives it.
    void OnTick();

signals:
    void polled(bool ok);

private:
    CRelayLink& m_link;
    CJob::Body m_poll;
    std::function<bool()> m_gate;
    QTimer m_timer;
    JobPtr m_pending;
    bool m_bActive = false;
    int m_nTicks = 0;
    int m_nSkipped = 0;
    int m_nPolls = 0;
};
