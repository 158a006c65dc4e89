#pragma once

#include "comm/RelayLink.h"

#include <QObject>
#include <QTimer>

#include <functional>

// A poll on the relay link at a fixed interval. Each tick posts the poll as
// a job, unless the link is busy with another job or the GUI is inside a
// modal box: that tick is skipped, never queued between the steps of a
// running sequence. polled() reports each poll's end on the poller's thread.
class CLinkPoller : public QObject {
    Q_OBJECT
public:
    CLinkPoller(CRelayLink& link, int intervalMs, CJob::Body poll, QObject* parent = nullptr);
    ~CLinkPoller() override;

    void Start();
    // No tick after this; a poll already posted still ends.
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }

    int Ticks() const { return m_nTicks; }
    int Skipped() const { return m_nSkipped; }

    // Whether the GUI shows a modal box; the program installs it.
    static void SetModalCheck(std::function<bool()> check);

    // One tick as the timer gives it.
    void OnTick();

signals:
    void polled(bool ok);

private:
    CRelayLink& m_link;
    CJob::Body m_poll;
    QTimer m_timer;
    JobPtr m_pending;
    int m_nTicks = 0;
    int m_nSkipped = 0;
};
