// Ondrix's costs on a large record: loading (BINARY and ASCII) beside a plain
// read of the same file, into fresh memory and into memory used before, the redraw of a 1,000,000-sample, 12-channel record
// at full zoom-out, the evaluation of all channels at one cursor, and the CSV
// export beside a plain write of the same bytes. Prints its figures.

#include "chart/Glyndt.h"
#include "ondrix/core/Comtrade.h"
#include "ondrix/eval/CsvWriter.h"
#include "ondrix/eval/Evaluation.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <malloc.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Samples = 1000000;
constexpr int AsciiSamples = 200000;
constexpr int Analog = 12;
constexpr int Digital = 16;
constexpr int Runs = 5;

std::string cfgText(const std::string& type, int samples)
{
    std::string cfg = "BENCH,DEV,1999\r\n" + std::to_string(Analog + Digital) + "," + std::to_string(Analog) + "A," +
                      std::to_string(Digital) + "D\r\n";
    for (int i = 0; i < Analog; ++i)
        cfg += std::to_string(i + 1) + ",CH" + std::to_string(i + 1) + ",,,A,0.01,0,0,-32767,32767,1200,5,S\r\n";
    for (int i = 0; i < Digital; ++i)
        cfg += std::to_string(i + 1) + ",DI" + std::to_string(i + 1) + ",,,0\r\n";
    cfg += "60\r\n1\r\n3840," + std::to_string(samples) + "\r\n01/02/2023,10:11:12.000000\r\n01/02/2023,10:11:12.100000\r\n" +
           type + "\r\n1\r\n";
    return cfg;
}

std::int16_t value(int i, int c)
{
    return std::int16_t(std::lround(20000.0 * std::sin(2 * M_PI * i / 64.0 + c) + 3000.0 * std::sin(2 * M_PI * i * 3 / 64.0)));
}

bool writeFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

bool writeBinary(const QString& base)
{
    std::string dat;
    dat.reserve(size_t(Samples) * (8 + 2 * Analog + 2));
    auto put = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            dat += char((v >> (8 * k)) & 0xFF);
    };
    for (int i = 0; i < Samples; ++i) {
        put(std::uint32_t(i + 1), 4);
        put(std::uint32_t(i * 260), 4);
        for (int c = 0; c < Analog; ++c)
            put(std::uint32_t(std::uint16_t(value(i, c))), 2);
        put(std::uint32_t((i / 100) & 0xFFFF), 2);
    }
    return writeFile(base + ".cfg", cfgText("BINARY", Samples)) && writeFile(base + ".dat", dat);
}

bool writeAscii(const QString& base)
{
    std::string dat;
    for (int i = 0; i < AsciiSamples; ++i) {
        dat += std::to_string(i + 1) + "," + std::to_string(i * 260);
        for (int c = 0; c < Analog; ++c)
            dat += "," + std::to_string(value(i, c));
        for (int d = 0; d < Digital; ++d)
            dat += ((i / 100) >> d) & 1 ? ",1" : ",0";
        dat += "\r\n";
    }
    return writeFile(base + ".cfg", cfgText("ASCII", AsciiSamples)) && writeFile(base + ".dat", dat);
}

double bestSeconds(const std::function<bool()>& run, int runs = Runs)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// A load and a plain read of the same data file, like against like: into
// fresh memory (a new record; a new buffer), as the first record a program
// opens, and into memory used before (the same record object read again; the
// same buffer), as the next record of a similar size.
void loadFigures(const char* what, const QString& base)
{
    const double mb = double(QFile(base + ".dat").size()) / 1e6;
    auto plainRead = [&](QByteArray& bytes) {
        QFile f(base + ".dat");
        if (!f.open(QIODevice::ReadOnly))
            return false;
        if (bytes.size() != f.size())
            bytes = QByteArray(f.size(), Qt::Uninitialized);
        return f.read(bytes.data(), bytes.size()) == bytes.size();
    };
    const double freshPlain = bestSeconds([&] {
        QByteArray bytes;
        return plainRead(bytes);
    });
    const double freshLoad = bestSeconds([&] {
        CCOMTRADE rec;
        return rec.ReadComtrade(base) == 1;
    });
    QByteArray buffer;
    CCOMTRADE record;
    if (!plainRead(buffer) || record.ReadComtrade(base) != 1)
        return;
    const double reusedPlain = bestSeconds([&] { return plainRead(buffer); });
    const double reusedLoad = bestSeconds([&] { return record.ReadComtrade(base) == 1; });
    std::printf("%-7s load %6.1f MB   fresh: %7.1f MB/s, plain read %7.1f MB/s   reused: %7.1f MB/s, plain read %7.1f MB/s\n",
                what, mb, mb / freshLoad, mb / freshPlain, mb / reusedLoad, mb / reusedPlain);
}

} // namespace

int main(int argc, char** argv)
{
    // A fixed threshold keeps large blocks on fresh pages from the system:
    // glibc would otherwise raise it after the first free and serve "fresh"
    // buffers from memory already touched.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString binary = dir.filePath("binary");
    const QString ascii = dir.filePath("ascii");
    if (!dir.isValid() || !writeBinary(binary) || !writeAscii(ascii)) {
        std::fprintf(stderr, "cannot write the records in %s\n", qPrintable(dir.path()));
        return 1;
    }
    loadFigures("BINARY", binary);
    loadFigures("ASCII", ascii);

    CCOMTRADE rec;
    if (!rec.ReadComtrade(binary))
        return 1;

    // Redraw at full zoom-out: 12 charts of a million samples on a 1600 x 1000 image.
    CGlyndtChart charts;
    for (int c = 0; c < Analog; ++c) {
        auto chart = std::make_unique<CMLineChart>();
        chart->m_nSampNum = Samples;
        const std::span<const double> v = rec.Scaled(c);
        chart->m_Series[0].assign(v.begin(), v.end());
        chart->m_bSeriesVisible[0] = true;
        chart->m_bDrawPlot = true;
        chart->m_dYMin = -250;
        chart->m_dYMax = 250;
        charts.AddChart(std::move(chart));
    }
    charts.SetWindow(1, Samples);
    QImage image(1600, 1000, QImage::Format_RGB32);
    charts.Move(CRect(0, 0, image.width(), image.height()));
    const double redraw = bestSeconds(
        [&] {
            QPainter p(&image);
            charts.Draw(p);
            return true;
        },
        5);
    for (auto& c : charts.m_arrCharts)
        c->m_bDrawPlot = false;
    const double frame = bestSeconds(
        [&] {
            QPainter p(&image);
            charts.Draw(p);
            return true;
        },
        5);
    std::printf("redraw  %d samples x %d channels, full zoom-out: %8.1f ms (frames, labels and cursors alone %.1f ms)\n",
                Samples, Analog, redraw * 1e3, frame * 1e3);

    // Evaluation of all channels at one cursor.
    std::vector<ondrix::eval::ChannelInput> inputs(Analog);
    for (int c = 0; c < Analog; ++c) {
        inputs[size_t(c)].samples = rec.Scaled(c);
        inputs[size_t(c)].params.cycleSamples = 64;
    }
    constexpr int EvalRuns = 2000;
    const double eval = bestSeconds([&] {
        for (int k = 0; k < EvalRuns; ++k)
            if (ondrix::eval::EvaluateChannels(inputs, 5000 + k, {}).rms.size() != size_t(Analog))
                return false;
        return true;
    });
    std::printf("evaluation at one cursor, %d channels: %8.1f us\n", Analog, eval / EvalRuns * 1e6);

    // CSV export beside a plain write of the same bytes.
    std::vector<std::string> names;
    std::vector<std::span<const std::int16_t>> raw;
    for (int c = 0; c < Analog; ++c) {
        names.push_back(rec.achcfg[size_t(c)].ch_id);
        raw.push_back(rec.data.rawChannel(c));
    }
    const std::span<const std::int32_t> stamps(rec.data.timestamp.data(), rec.data.timestamp.size());
    const QString csvPath = dir.filePath("out.csv");
    const double csv = bestSeconds([&] {
        QFile f(csvPath);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        std::string chunk = ondrix::csv::Header(names);
        for (size_t from = 0; from < size_t(Samples); from += 65536) {
            ondrix::csv::AppendRows(chunk, from, std::min(size_t(Samples), from + 65536), stamps, raw);
            if (f.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()))
                return false;
            chunk.clear();
        }
        return true;
    });
    QFile written(csvPath);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    const double csvMb = double(bytes.size()) / 1e6;
    const double plainWrite = bestSeconds([&] {
        QFile f(dir.filePath("plain.csv"));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    });
    std::printf("CSV     export  %8.1f MB  %8.1f MB/s   plain write %8.1f MB/s\n", csvMb, csvMb / csv, csvMb / plainWrite);
    return 0;
}
