// Reads 4,000 registers in runs of 125 from the simulated relay, over Modbus
// TCP on loopback and over RTU on a pseudo-terminal at 115200 baud, and
// prints exchanges per second; for RTU also the time per exchange beside
// the time its frame bytes would take on a real line at that rate.

#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRegisters = 4000;
constexpr int kRun = 125;
constexpr int kBaud = 115200;

struct Result {
    int exchanges = 0;
    int failures = 0;
    double seconds = 0;
};

Result readAll(CLocalModbus2& modbus, int passes)
{
    Result r;
    CWordArray out(kRun);
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passes; ++pass) {
        for (int first = 0; first < kRegisters; first += kRun) {
            const int count = std::min(kRun, kRegisters - first);
            if (modbus.ReadInputRegisters(1, std::uint16_t(first), std::uint16_t(count), out) != modbus::kOk ||
                out[std::size_t(count - 1)] != std::uint16_t(first + count - 1))
                ++r.failures;
            ++r.exchanges;
        }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

void print(const char* line, const Result& r)
{
    std::printf("%-28s %6d exchanges in %7.3f s: %9.1f exchanges/s, %8.3f ms per exchange, %d failed\n", line,
                r.exchanges, r.seconds, r.exchanges / r.seconds, 1000.0 * r.seconds / r.exchanges, r.failures);
}

} // namespace

int main(int argc, char** argv)
{
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("Reading %d registers in runs of %d, %d passes per line\n\n", kRegisters, kRun, passes);

    sim::SimRelay relay(1);
    CWordArray image(kRegisters);
    for (int i = 0; i < kRegisters; ++i)
        image[std::size_t(i)] = std::uint16_t(i);
    relay.define(0, image, sim::Access::ReadOnly);
    relay.setLogLimit(16);

    CCommPort port;
    CLocalModbus2 modbus(&port);
    modbus.SetRetries(1);

    sim::SimTcpLink tcp(relay);
    if (!tcp.start(0) || !ConnectTcpPort(modbus, "127.0.0.1", tcp.port(), 3000)) {
        std::fprintf(stderr, "TCP link failed: %s\n", tcp.errorString().c_str());
        return 1;
    }
    readAll(modbus, 1);  // warm up
    print("Modbus TCP, loopback", readAll(modbus, passes));
    modbus.ClearPortHandle();
    tcp.stop();

    sim::SimSerialLink rtu(relay, sim::SerialFraming::Rtu);
    if (!rtu.start() || !port.Open(QString::fromStdString(rtu.devicePath()), kBaud, 'N', 8, 1)) {
        std::fprintf(stderr, "RTU link failed: %s\n", rtu.errorString().c_str());
        return 1;
    }
    ApplyCommTimeouts(port, modbus, CommLineTimes{}, 3000);
    modbus.SetSerialPortHandle();
    modbus.SetFramingMode(modbus::kRtu);
    readAll(modbus, 1);
    const Result r = readAll(modbus, passes);
    print("Modbus RTU, pty at 115200", r);

    // One exchange of a full run: request 6 + 2 CRC bytes, reply 3 + 250 + 2,
    // each byte 10 bits (start, 8 data, stop).
    const int frameBytes = (6 + 2) + (3 + 2 * kRun + 2);
    const double wireMs = frameBytes * 10 * 1000.0 / kBaud;
    std::printf("\nRTU exchange of %d registers: %d frame bytes\n", kRun, frameBytes);
    std::printf("  measured  %8.3f ms per exchange (a pseudo-terminal moves bytes without baud-rate pacing)\n",
                1000.0 * r.seconds / r.exchanges);
    std::printf("  wire time %8.3f ms per exchange at %d baud, 8N1 (%.1f exchanges/s at most on a real line)\n",
                wireMs, kBaud, 1000.0 / wireMs);

    modbus.ClearPortHandle();
    port.Close();
    return 0;
}
