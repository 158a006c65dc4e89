// The longest stall of the GUI thread's event loop while the relay link
// works. On a link of its own: a full settings Read and Write (with its
// commit pauses) of the largest model over Modbus TCP on loopback and over
// RTU on a pseudo-terminal, and a span of polling (measurement every 2 s,
// status every 500 ms). Then the whole program against the simulated relay:
// connect over TCP and over a pseudo-terminal with and without the port
// search (each with the automatic Read that follows), a download of each
// record kind, the monitor's polls while waveforms download, and a factory
// production run. A 1 ms timer on the GUI thread records the longest gap
// between its ticks; the bound is 50 ms. The load average is printed at the
// start and the end: figures from a busy machine say little.
//
// Usage: guistall_bench [polling seconds, default 30]

#include "ProgramCases.h"
#include "StallMeter.h"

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

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace guistall;

namespace {

constexpr int kLargestModel = 47;

// The application's side of a transfer: answers Yes and chooses everything,
// pauses for real on the link thread.
class BenchHost : public settings::SettingTransferHost {
public:
    BenchHost(CRelayLink& link, ModelContext& ctx, DocumentState& state) : m_link(link), m_ctx(ctx), m_state(state) { }
    bool IsProductionMode() const override { return false; }
    bool ShowMessageBoxes() const override { return false; }
    bool IsStopOnError() const override { return false; }
    bool ReadCtSecondary() override { return model::ReadCtSecondary(m_ctx, m_state, m_link.Access()); }
    int SendCommitCommand(int reg, std::uint16_t value) override
    {
        return m_link.Access().WriteSingleRegisterUnrefused(reg, value) ? 0 : 1;
    }
    bool SelectWriteParts(settings::WriteChoice& choice) override
    {
        choice = settings::WriteChoice::all();
        return true;
    }
    void SetSelectForWrite(bool) override { }
    bool ConfirmWrite() override { return true; }

private:
    CRelayLink& m_link;
    ModelContext& m_ctx;
    DocumentState& m_state;
};

Figures timed(CRelayLink& link, const std::function<bool()>& work)
{
    return measure([&] { return link.Run([&](CJob&) { return work(); }); });
}

bool attachTcp(CRelayLink& link, std::uint16_t port)
{
    link.SetRetries(3);
    return link.OpenTcp(TcpLine{"127.0.0.1", port, 3000, true});
}

bool attachRtu(CRelayLink& link, const std::string& device)
{
    link.SetRetries(3);
    return link.OpenSerial(SerialLine{QString::fromStdString(device), 115200, CommLineTimes{}, 3000});
}

void detach(CRelayLink& link)
{
    link.CloseLine();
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
    CInfoMeasure* measurement = doc.m_pInfoMeasure.get();
    CInfoStatus* status = doc.m_pInfoStatus.get();
    int failed = 0;
    CLinkPoller monitor(link, 2000, [&](CJob&) { return measurement && measurement->ReadFromRelay(link.Access()); });
    CLinkPoller factory(link, 500, [&](CJob&) { return status && status->ReadFromRelay(link.Access()); });
    QObject::connect(&monitor, &CLinkPoller::polled, [&](bool ok) { failed += ok ? 0 : 1; });
    QObject::connect(&factory, &CLinkPoller::polled, [&](bool ok) { failed += ok ? 0 : 1; });

    Figures f = measure([&] {
        monitor.Start();
        factory.Start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        monitor.Stop();
        factory.Stop();
        return true;
    });
    f.ok = failed == 0;
    char what[32];
    std::snprintf(what, sizeof what, "polling %d s", seconds);
    print(what, f,
          QStringLiteral("%1 + %2 polls, %3 skipped, %4 failed")
              .arg(monitor.Ticks() - monitor.Skipped())
              .arg(factory.Ticks() - factory.Skipped())
              .arg(monitor.Skipped() + factory.Skipped())
              .arg(failed));
}

// The settings transfers and the polling on a link of their own, without
// the program's windows.
bool runLinkCases(int pollSeconds)
{
    const ui::Hooks saved = ui::hooks();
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

    sim::SimTcpLink tcp(relay);
    if (!tcp.start() || !attachTcp(link, tcp.port())) {
        std::fprintf(stderr, "TCP link failed\n");
        return false;
    }
    readAndWrite("Modbus TCP on loopback, a link of its own", link, ctx, state);
    poll(link, ctx, pollSeconds);
    detach(link);
    tcp.stop();

    sim::SimSerialLink rtu(relay, sim::SerialFraming::Rtu);
    if (!rtu.start() || !attachRtu(link, rtu.devicePath())) {
        std::fprintf(stderr, "RTU link failed\n");
        return false;
    }
    std::printf("\n");
    readAndWrite("Modbus RTU on a pseudo-terminal (115200 baud), a link of its own", link, ctx, state);
    poll(link, ctx, pollSeconds);
    detach(link);
    rtu.stop();
    ui::setHooks(saved);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's windows need a platform; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pollSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    std::printf("Model %d (%s); the GUI thread's longest stall must stay below %.0f ms\n", kLargestModel,
                qPrintable(model::DeviceCodeToTypeString(kLargestModel)), kBoundMs);
    std::printf("Load average at the start: %s\n\n", qPrintable(loadAverage()));
    std::fflush(stdout);

    if (!runLinkCases(pollSeconds))
        return 1;
    std::printf("\n");
    runProgramCases(kLargestModel, pollSeconds);

    std::printf("\nLoad average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
