// The longest stall of the GUI thread's event loop while the relay link
// works: a full settings Read and Write (with its commit pauses) of the
// largest model over Modbus TCP on loopback and over RTU on a
// pseudo-terminal, and a span of polling (measurement every 2 s, status
// every 500 ms, as the monitor and factory views poll). A 1 ms timer on the
// GUI thread records the longest gap between its ticks; the bound is 50 ms.
//
// Usage: guistall_bench [polling seconds, default 30]

#include "comm/LinkPoller.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoMeasure.h"
#include "model/maps/StatusBlocks.h"
#include "settings/SettingTransfer.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLargestModel = 47;
constexpr qint64 kBoundMs = 50;

// Records the longest gap between the ticks of a 1 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(1);
    }
    double stop()
    {
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The application's side of a transfer: answers Yes and chooses everything,
// pauses for real on the link thread.
class BenchHost : public settings::SettingTransferHost {
public:
    BenchHost(CRelayLink& link, ModelContext& ctx, DocumentState& state) : m_link(link), m_ctx(ctx), m_state(state) {}
    bool IsProductionMode() const override { return false; }
    bool ShowMessageBoxes() const override { return false; }
    bool IsStopOnError() const override { return false; }
    bool ReadCtSecondary() override { return model::ReadCtSecondary(m_ctx, m_state, m_link.Access()); }
    int SendCommitCommand(int reg, std::uint16_t value) override
    {
        return m_link.Modbus().WriteSingleRegister(1, std::uint16_t(reg), value);
    }
    bool SelectWriteParts(settings::WriteChoice& choice) override
    {
        choice = settings::WriteChoice::all();
        return true;
    }
    void SetSelectForWrite(bool) override {}
    bool ConfirmWrite() override { return true; }

private:
    CRelayLink& m_link;
    ModelContext& m_ctx;
    DocumentState& m_state;
};

struct Figures {
    double seconds = 0;
    double stallMs = 0;
    bool ok = false;
};

Figures timed(CRelayLink& link, const std::function<bool()>& work)
{
    StallMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    Figures f;
    f.ok = link.Run([&](CJob&) { return work(); });
    f.seconds = double(clock.elapsed()) / 1000.0;
    f.stallMs = meter.stop();
    return f;
}

bool attachTcp(CRelayLink& link, std::uint16_t port)
{
    return link.Run([&](CJob&) {
        PortHandlePtr handle = PortCreateTcp("127.0.0.1", port);
        if (!PortWaitConnected(handle.get(), 2000))
            return false;
        CLocalModbus2& modbus = link.Modbus();
        modbus.SetTcpPortHandle(std::move(handle));
        modbus.SetFramingMode(modbus::kTcp);
        modbus.SetReplyTimeout(3000);
        modbus.SetRetries(3);
        return true;
    });
}

bool attachRtu(CRelayLink& link, const std::string& device)
{
    return link.Run([&](CJob&) {
        CCommPort& port = link.Port();
        CLocalModbus2& modbus = link.Modbus();
        if (!port.Open(QString::fromStdString(device), 115200, 'N', 8, 1))
            return false;
        ApplyCommTimeouts(port, modbus, CommLineTimes{}, 3000);
        modbus.SetSerialPortHandle();
        modbus.SetFramingMode(modbus::kRtu);
        modbus.SetRetries(3);
        return true;
    });
}

void detach(CRelayLink& link)
{
    link.Run([&](CJob&) {
        link.Modbus().ClearPortHandle();
        link.Port().Close();
        return true;
    });
}

void print(const char* what, const Figures& f)
{
    std::printf("  %-26s %7.3f s   longest stall %6.2f ms   %s%s\n", what, f.seconds, f.stallMs,
                f.ok ? "ok" : "FAILED", f.stallMs < kBoundMs ? "" : "   (over the bound)");
}

void readAndWrite(const char* line, CRelayLink& link, ModelContext& ctx, DocumentState& state)
{
    CKVZSetDoc doc(ctx, state);
    BenchHost host(link, ctx, state);
    settings::SettingTransfer transfer(link.Access(), host);
    transfer.SetViewDocument(&doc);
    std::printf("%s\n", line);
    print("settings Read", timed(link, [&] { return transfer.ReadSettings(); }));
    print("settings Write and commit", timed(link, [&] { return transfer.WriteSettings(); }));
}

void poll(CRelayLink& link, ModelContext& ctx, int seconds)
{
    DocumentState state;
    CKVZSetDoc doc(ctx, state);
    CInfoMeasure* measure = doc.m_pInfoMeasure.get();
    CInfoStatus* status = doc.m_pInfoStatus.get();
    int failed = 0;
    CLinkPoller monitor(link, 2000, [&](CJob&) { return measure && measure->ReadFromRelay(link.Access()); });
    CLinkPoller factory(link, 500, [&](CJob&) { return status && status->ReadFromRelay(link.Access()); });
    QObject::connect(&monitor, &CLinkPoller::polled, [&](bool ok) { failed += ok ? 0 : 1; });
    QObject::connect(&factory, &CLinkPoller::polled, [&](bool ok) { failed += ok ? 0 : 1; });

    StallMeter meter;
    meter.start();
    monitor.Start();
    factory.Start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    monitor.Stop();
    factory.Stop();
    const double stall = meter.stop();
    std::printf("  %-26s %7d s   longest stall %6.2f ms   %d + %d polls, %d skipped, %d failed%s\n", "polling", seconds,
                stall, monitor.Ticks() - monitor.Skipped(), factory.Ticks() - factory.Skipped(),
                monitor.Skipped() + factory.Skipped(), failed, stall < kBoundMs ? "" : "   (over the bound)");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pollSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    ui::Hooks quiet;
    quiet.log = [](const QString&, bool) {};
    quiet.box = [](const QString&, ui::Icon, ui::Buttons) { return int(ui::IdYes); };
    ui::setHooks(quiet);

    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(kLargestModel).toStdString();
    ModelContext ctx = sim::contextOf(kLargestModel, id);
    DocumentState state;
    state.m_bConnected = true;
    sim::SimRelay relay(1);
    sim::setUpModelRelay(relay, ctx, id);

    CRelayLink link;
    link.m_bConnected = true;
    link.m_nUnitAddress = 1;
    std::printf("Model %d (%s); the GUI thread's longest stall must stay below %lld ms\n\n", kLargestModel,
                qPrintable(model::DeviceCodeToTypeString(kLargestModel)), (long long)kBoundMs);

    sim::SimTcpLink tcp(relay);
    if (!tcp.start() || !attachTcp(link, tcp.port())) {
        std::fprintf(stderr, "TCP link failed\n");
        return 1;
    }
    readAndWrite("Modbus TCP on loopback", link, ctx, state);
    poll(link, ctx, pollSeconds);
    detach(link);
    tcp.stop();

    sim::SimSerialLink rtu(relay, sim::SerialFraming::Rtu);
    if (!rtu.start() || !attachRtu(link, rtu.devicePath())) {
        std::fprintf(stderr, "RTU link failed\n");
        return 1;
    }
    std::printf("\n");
    readAndWrite("Modbus RTU on a pseudo-terminal (115200 baud)", link, ctx, state);
    poll(link, ctx, pollSeconds);
    detach(link);
    rtu.stop();
    return 0;
}
