// Loads a generated BINARY COMTRADE record and compares the time with that of
// only reading the data file's bytes.

#include "ondrix/Comtrade.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Samples = 1000000;
constexpr int Analog = 12;
constexpr int Digital = 16;
constexpr int Runs = 5;

bool writeRecord(const QString& base)
{
    std::string cfg = "BENCH,DEV,1999\r\n" + std::to_string(Analog + Digital) + "," + std::to_string(Analog) + "A," +
                      std::to_string(Digital) + "D\r\n";
    for (int i = 0; i < Analog; ++i)
        cfg += std::to_string(i + 1) + ",CH" + std::to_string(i + 1) + ",,,A,0.01,0,0,-32767,32767,1200,5,S\r\n";
    for (int i = 0; i < Digital; ++i)
        cfg += std::to_string(i + 1) + ",DI" + std::to_string(i + 1) + ",,,0\r\n";
    cfg += "60\r\n1\r\n3840," + std::to_string(Samples) +
           "\r\n01/02/2023,10:11:12.000000\r\n01/02/2023,10:11:12.100000\r\nBINARY\r\n1\r\n";
    QFile c(base + ".cfg");
    if (!c.open(QIODevice::WriteOnly) || c.write(cfg.data(), qint64(cfg.size())) != qint64(cfg.size()))
        return false;

    // Sample number and time stamp take 4 bytes each, an analog value 2, and the digital channels
    // one 16-bit word per 16, rounded up: 8 + 24 + 2 = 34.
    const size_t record = 8 + 2 * Analog + 2 * ((Digital + 15) / 16);
    std::vector<char> dat(record * Samples);
    char* p = dat.data();
    // Appends the low bytes of v, lowest first on any machine: 258 in 4 bytes gives 02 01 00 00.
    // Nothing checks p against the end, so the calls for one sample must add up to record.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            *p++ = char((v >> (8 * k)) & 0xFF);
    };
    for (int i = 0; i < Samples; ++i) {
        put(std::uint32_t(i + 1), 4);
        // Microseconds: 1/3840 s is about 260. The last stamp, 259,999,740, still fits an int.
        put(std::uint32_t(i * 260), 4);
        // A sawtooth over the 16-bit range, shifted by 1000 per channel: sample 0 holds -32768 in
        // the first channel and -31768 in the second.
        for (int c = 0; c < Analog; ++c)
            put(std::uint32_t(std::int16_t((i * 37 + c * 1000) % 65536 - 32768)), 2);
        // All 16 digital channels share this word; more channels would need further words here.
        put(std::uint32_t((i / 100) & 0xFFFF), 2);
    }
    QFile d(base + ".dat");
    return d.open(QIODevice::WriteOnly) && d.write(dat.data(), qint64(dat.size())) == qint64(dat.size());
}

// The shortest of Runs timings, the one least disturbed by other load. One failed run ends it with
// -1, which no real timing can give, so callers test for < 0.
double bestSeconds(const std::function<bool()>& run)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath("bench");
    if (!dir.isValid() || !writeRecord(base)) {
        std::fprintf(stderr, "cannot write the record in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const double mb = double(QFile(base + ".dat").size()) / 1e6;

    // Reading the bytes into a new buffer pays for fresh memory as a first
    // load does; into a reused buffer it shows what the disk cache alone costs.
    const double bytes = bestSeconds([&] {
        QFile f(base + ".dat");
        return f.open(QIODevice::ReadOnly) && f.readAll().size() == f.size();
    });
    // Allocated and filled outside the timed runs, so they do not pay for fresh memory.
    QByteArray buffer(QFile(base + ".dat").size(), '\0');
    const double bytesReused = bestSeconds([&] {
        QFile f(base + ".dat");
        return f.open(QIODevice::ReadOnly) && f.read(buffer.data(), buffer.size()) == buffer.size();
    });
    QString error;
    // The record is built and destroyed inside the timed run, like the buffer of readAll() above.
    const double load = bestSeconds([&] {
        CCOMTRADE rec;
        error = rec.m_strError;
        return rec.ReadComtrade(base) == 1 && rec.data.size() == Samples;
    });
    // Kept across the runs: only the first starts with an empty record, and the best time drops
    // that run if it is slower.
    CCOMTRADE rec;
    const double reload = bestSeconds([&] { return rec.ReadComtrade(base) == 1 && rec.data.size() == Samples; });
    if (bytes < 0 || bytesReused < 0 || load < 0 || reload < 0) {
        std::fprintf(stderr, "reading failed: %s\n", qPrintable(rec.m_strError + error));
        return 1;
    }
    std::printf("BINARY record: %d samples, %d analog, %d digital channels, %.1f MB data file, best of %d\n",
                Samples, Analog, Digital, mb, Runs);
    // Each load is set against the read with the same memory conditions, new with new and reused
    // with reused.
    std::printf("read bytes, new buffer      : %8.1f ms  %8.1f MB/s\n", bytes * 1e3, mb / bytes);
    std::printf("load record, new record     : %8.1f ms  %8.1f MB/s  %6.2f x the read\n", load * 1e3, mb / load,
                load / bytes);
    std::printf("read bytes, reused buffer   : %8.1f ms  %8.1f MB/s\n", bytesReused * 1e3, mb / bytesReused);
    std::printf("load record, reused record  : %8.1f ms  %8.1f MB/s  %6.2f x the read\n", reload * 1e3,
                mb / reload, reload / bytesReused);
    return 0;
}
