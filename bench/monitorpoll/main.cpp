// One poll cycle of each model's busiest monitor page against the simulated
// relay: the exchanges and registers it reads, beside the fewest runs of at
// most 125 registers that would cover the same registers, and its time over
// Modbus TCP on loopback and over RTU on a pseudo-terminal at 115200 baud.

#include "comm/CommPort.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "monitor/MonitorPoller.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

constexpr int kBaud = 115200;
// The Modbus limit for one register read; it sets the reach of each run in fewestRuns.
constexpr int kRun = 125;

struct Page {
    const char* name;
    int code;
    const char* firmware;
    enum Kind { Model, Harmonic, Command } kind;
};

// The busiest page of each model family (most registers per poll).
const Page kPages[] = {
    {"TOVA (code 0) model page", 0, "2.06", Page::Model},
    {"NEVA (code 22) model page", 22, "2.06", Page::Model},
    {"DARO (code 26) model page", 26, "2.06", Page::Model},
    {"MIRA (code 14) model page", 14, "2.06", Page::Model},
    {"RUNA (code 18) model page", 18, "2.06", Page::Model},
    {"TOVB (code 38, 1.10) model page", 38, "1.10", Page::Model},
    {"TOVK (code 42) model page", 42, "2.06", Page::Model},
    {"VANTE (code 44) model page", 44, "2.06", Page::Model},
    {"TOVM (code 34) harmonic page", 34, "2.06", Page::Harmonic},
    {"TOVB (code 38, 1.10) command page", 38, "1.10", Page::Command},
};

// Runs the event loop of the calling thread, so work posted to it can finish while the caller
// waits. The condition is tested before the deadline, so one that already holds succeeds even with
// 0 ms. processEvents returns as soon as nothing is pending, so the loop spins rather than sleeps.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The fewest runs of at most 125 consecutive registers covering regs.
int fewestRuns(const std::set<int>& regs)
{
    // Greedy count over the ascending set: the lowest uncovered register opens a run that reaches
    // 124 registers further. Registers 0, 124, 125 and 300 give runs ending at 124, 249 and 424,
    // so 3. Starting end at -1 lets register 0 open a run, and an empty set gives 0.
    int runs = 0;
    int end = -1;
    for (int r : regs)
        if (r > end) {
            ++runs;
            end = r + kRun - 1;
        }
    return runs;
}

// The three counts describe a single poll, while msPerPoll is a mean over many. Once cleared, ok
// stays false.
struct Figures {
    int exchanges = 0;
    int registers = 0;
    int fewest = 0;
    double msPerPoll = 0;
    bool ok = true;
};

// Each call builds its own relay, line, link and document, so no state passes between pages or
// transports. polls must be above zero because it divides the total time.
Figures measure(const Page& page, bool rtu, int polls)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(page.code).toStdString();
    id.firmware = page.firmware;
    ModelContext ctx = sim::contextOf(page.code, id);
    sim::SimRelay relay(1);
    sim::setUpModelRelay(relay, ctx, id);
    relay.setLogLimit(4096);
    // Declared between relay and link, so on return the link is destroyed before the simulated
    // line, and the line before the relay it was given.
    std::unique_ptr<sim::SimTcpLink> tcp;
    std::unique_ptr<sim::SimSerialLink> serial;
    CRelayLink link;
    bool attached = false;
    if (rtu) {
        serial = std::make_unique<sim::SimSerialLink>(relay, sim::SerialFraming::Rtu);
        attached = serial->start() &&
                   link.OpenSerial(SerialLine{QString::fromStdString(serial->devicePath()), kBaud, CommLineTimes{}, 3000});
    } else {
        tcp = std::make_unique<sim::SimTcpLink>(relay);
        attached = tcp->start(0) && link.OpenTcp(TcpLine{"127.0.0.1", tcp->port(), 3000, true});
    }
    Figures f;
    if (!attached) {
        f.ok = false;
        return f;
    }
    link.m_bConnected = true;
    link.m_nUnitAddress = 1;
    DocumentState host;
    host.m_bConnected = true;
    CKVZSetDoc doc(ctx, host);
    doc.m_bMonitorActive = true;
    monitor::MonitorEnv env;
    // The environment holds plain pointers to these locals, so link and doc must outlive the
    // poller.
    env.link = &link;
    env.doc = &doc;
    env.model = ctx;
    env.connected = [] { return true; };

    // Just one of the three is created, by page kind; timer borrows from it and is valid until the
    // resets below.
    std::unique_ptr<monitor::CModelPagePoll> model;
    std::unique_ptr<monitor::CHarmonicPoll> harmonic;
    std::unique_ptr<monitor::CCommandPoll> command;
    CLinkPoller* timer = nullptr;
    switch (page.kind) {
    case Page::Model: model = std::make_unique<monitor::CModelPagePoll>(env); timer = &model->Timer(); break;
    case Page::Harmonic: harmonic = std::make_unique<monitor::CHarmonicPoll>(env); timer = &harmonic->Timer(); break;
    case Page::Command: command = std::make_unique<monitor::CCommandPoll>(env); timer = &command->Timer(); break;
    }
    auto pollOnce = [&] {
        // Taken before the tick, so a poll that completes inside OnTick is also noticed.
        const int before = timer->Polls();
        timer->OnTick();
        return waitFor([&] { return timer->Polls() > before; }, 20000);
    };
    pollOnce();  // warm up
    // Drops the warm-up's requests, so the counts below come from one poll.
    relay.clearRequests();
    pollOnce();
    std::set<int> regs;
    for (const sim::Request& r : relay.requests()) {
        ++f.exchanges;
        // Registers read twice count twice here but once in the set: reads of 0-9 and 5-14 add 20
        // registers, yet regs holds 15.
        f.registers += r.count;
        for (int i = 0; i < r.count; ++i)
            regs.insert(r.start + i);
        f.ok = f.ok && r.exception == 0;
    }
    f.fewest = fewestRuns(regs);
    const auto start = std::chrono::steady_clock::now();
    // pollOnce stands left of && so that it still runs after a failure; otherwise the mean would
    // divide by polls that never took place.
    for (int i = 0; i < polls; ++i)
        f.ok = pollOnce() && f.ok;
    f.msPerPoll = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / polls;
    model.reset();
    harmonic.reset();
    command.reset();
    link.Shutdown();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("One poll cycle per page; time is the mean of %d polls (tick to end of poll)\n\n", polls);
    std::printf("%-36s %9s %9s %13s %10s %10s\n", "page", "exchanges", "registers", "fewest runs", "TCP ms",
                "RTU ms");
    for (const Page& p : kPages) {
        const Figures t = measure(p, false, polls);
        const Figures r = measure(p, true, polls);
        // The counts come from the TCP run; the RTU run adds just its time and its success.
        std::printf("%-36s %9d %9d %13d %10.3f %10.3f%s\n", p.name, t.exchanges, t.registers, t.fewest, t.msPerPoll,
                    r.msPerPoll, t.ok && r.ok ? "" : "  (a poll failed)");
    }
    std::printf("\nfewest runs: runs of at most %d consecutive registers covering the same registers, "
                "gaps read along.\nRTU: a pseudo-terminal moves bytes without baud-rate pacing.\n",
                kRun);
    return 0;
}
