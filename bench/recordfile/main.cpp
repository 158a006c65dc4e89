// Downloads a 1 MB waveform data file from the simulated relay through the
// file-transfer window, over Modbus TCP on loopback and over RTU on a
// pseudo-terminal at 115200 baud, and prints bytes per second and exchanges;
// beside them the time the same exchanges' RTU frames would take on a real
// line at that rate.

#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/ModFile.h"
#include "comm/RelayLink.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::size_t kFileBytes = 1024 * 1024;
constexpr int kBaud = 115200;

struct Result {
    bool ok = false;
    double seconds = 0;
    std::size_t exchanges = 0;
    std::size_t rtuFrameBytes = 0;   // request and reply frames of every exchange, RTU framing
};

// RTU frame bytes of one exchange: address, function, data, CRC.
std::size_t RtuBytes(const sim::Request& r)
{
    switch (r.function) {
    case 4: return (1 + 1 + 4 + 2) + (1 + 1 + 1 + 2 * std::size_t(r.count) + 2);
    case 6: return 8 + 8;
    case 16: return (1 + 1 + 4 + 1 + 2 * std::size_t(r.count) + 2) + 8;
    default: return 0;
    }
}

// The whole download as one job on the link.
Result Download(sim::SimRelay& relay, CRelayLink& link, const QString& target)
{
    relay.clearRequests();
    link.m_bConnected = true;
    link.m_nUnitAddress = 1;
    CModFile file(link.Access());
    Result r;
    const auto start = std::chrono::steady_clock::now();
    r.ok = link.Run([&](CJob& job) {
        return file.Download("wave_1.dat", target, job.CancelFlag()) == FileTransferResult::Ok;
    }) && QFile(target).size() == qint64(kFileBytes);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const sim::Request& q : relay.requests())
        r.rtuFrameBytes += RtuBytes(q);
    r.exchanges = relay.requestCount();
    return r;
}

void Print(const char* line, const Result& r)
{
    std::printf("%-28s %s %7.3f s, %10.0f bytes/s, %5zu exchanges, %7.3f ms per exchange\n", line,
                r.ok ? "   " : "(failed)", r.seconds, kFileBytes / r.seconds, r.exchanges,
                1000.0 * r.seconds / double(r.exchanges));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("wave_1.dat");

    sim::SimRelay relay(1);
    CByteArray data(kFileBytes);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t('0' + i % 10);
    relay.putFile("wave_1.dat", data);

    CRelayLink link;
    link.SetRetries(1);
    std::printf("Downloading a %zu-byte relay file in chunks of %d bytes\n\n", kFileBytes, modfile::kChunkBytes);

    sim::SimTcpLink tcp(relay);
    if (!tcp.start(0) ||
        !link.OpenTcp(TcpLine{"127.0.0.1", tcp.port(), 3000, true})) {
        std::fprintf(stderr, "TCP link failed: %s\n", tcp.errorString().c_str());
        return 1;
    }
    Print("Modbus TCP, loopback", Download(relay, link, target));
    link.DetachLine();
    tcp.stop();

    sim::SimSerialLink rtu(relay, sim::SerialFraming::Rtu);
    const bool rtuOpen =
        rtu.start() && link.OpenSerial(SerialLine{QString::fromStdString(rtu.devicePath()), kBaud, CommLineTimes{}, 3000});
    if (!rtuOpen) {
        std::fprintf(stderr, "RTU link failed: %s\n", rtu.errorString().c_str());
        return 1;
    }
    const Result r = Download(relay, link, target);
    Print("Modbus RTU, pty at 115200", r);

    // Each byte on the wire is 10 bits (start, 8 data, stop).
    const double wireSeconds = double(r.rtuFrameBytes) * 10 / kBaud;
    std::printf("\nRTU frames of those %zu exchanges: %zu bytes\n", r.exchanges, r.rtuFrameBytes);
    std::printf("  wire time %8.3f s at %d baud, 8N1: at most %.0f file bytes/s on a real line\n", wireSeconds, kBaud,
                kFileBytes / wireSeconds);
    std::printf("  (a pseudo-terminal moves bytes without baud-rate pacing)\n");

    // The link closes the port.
    return r.ok ? 0 : 1;
}
