/*
 * Builds the configuration and data files of a COMTRADE record from plain structs, so a test can
 * change one field and write the pair again. cfg() turns the header fields and channel lists into
 * text, ascii() and binary() turn the samples into the two data layouts, and write() picks the
 * layout from the type text. The results are strings, so a test can also alter them before handing
 * them to writeFile(). Nothing checks that the parts agree: the announced channel counts come from
 * the channel lists, the data columns from each sample's own vectors.
 */
#pragma once

// Writes small COMTRADE records for the tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testrec {

// Stays an aggregate so tests can name just the fields they need; designated initialisers must
// follow the member order, so moving a field can break them.
struct Analog {
    std::string name;
    std::string unit = "A";
    std::string phase;
    double a = 1.0;
    double b = 0.0;
    int min = -32767;
    int max = 32767;
    double primary = 1.0;
    double secondary = 1.0;
    std::string ps = "S";
};

struct Sample {
    int timestamp = 0;
    std::vector<double> analog;   // ASCII values, or raw words for BINARY
    std::vector<int> digital;
};

struct Record {
    std::string station = "STATION";
    std::string device = "DEV";
    std::string revision = "1999";
    std::vector<Analog> analog;
    std::vector<std::string> digital;
    int lf = 60;
    std::vector<std::pair<int, int>> rates;  // samp, endsamp; empty: one rate 3840 and the sample count
    std::string start = "01/02/2023,10:11:12.000500";
    std::string trigger = "01/02/2023,10:11:12.100250";
    std::string type = "ASCII";
    std::string timemult = "1";
    std::vector<Sample> samples;
    // Affects binary() alone; cfg() says nothing of it, so the station name has to match.
    bool dataLogger = false;  // BINARY layout without sample number and time stamp

    std::string cfg(const char* eol = "\r\n") const
    {
        std::string s;
        auto line = [&](const std::string& l) { s += l + eol; };
        line(station + "," + device + "," + revision);
        line(std::to_string(analog.size() + digital.size()) + "," + std::to_string(analog.size()) + "A," +
             std::to_string(digital.size()) + "D");
        for (size_t i = 0; i < analog.size(); ++i) {
            const Analog& c = analog[i];
            char buf[512];
            std::snprintf(buf, sizeof buf, "%zu,%s,%s,,%s,%.9g,%.9g,0,%d,%d,%.9g,%.9g,%s", i + 1, c.name.c_str(),
                          c.phase.c_str(), c.unit.c_str(), c.a, c.b, c.min, c.max, c.primary, c.secondary,
                          c.ps.c_str());
            line(buf);
        }
        for (size_t i = 0; i < digital.size(); ++i)
            line(std::to_string(i + 1) + "," + digital[i] + ",,,0");
        line(std::to_string(lf));
        auto r = rates;
        if (r.empty())
            r.push_back({3840, int(samples.size())});
        line(std::to_string(r.size()));
        for (auto [samp, end] : r)
            line(std::to_string(samp) + "," + std::to_string(end));
        line(start);
        line(trigger);
        line(type);
        line(timemult);
        return s;
    }

    std::string ascii(const char* eol = "\r\n") const
    {
        std::string s;
        for (size_t i = 0; i < samples.size(); ++i) {
            s += std::to_string(i + 1) + "," + std::to_string(samples[i].timestamp);
            for (double v : samples[i].analog) {
                char buf[64];
                std::snprintf(buf, sizeof buf, ",%.9g", v);
                s += buf;
            }
            for (int d : samples[i].digital)
                s += "," + std::to_string(d);
            s += eol;
        }
        return s;
    }

    std::string binary() const
    {
        std::string s;
        // Low byte first whatever the host's order: -1234 is 0xFB2E and goes out as 2E FB.
        auto put = [&](std::uint32_t v, int bytes) {
            for (int k = 0; k < bytes; ++k)
                s += char((v >> (8 * k)) & 0xFF);
        };
        // Rounds up to whole 16-bit words: 20 channels give 2, none gives 0. A sample must not
        // hold more states than these words have bits.
        const size_t words = (digital.size() + 15) / 16;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (!dataLogger) {
                put(std::uint32_t(i + 1), 4);
                put(std::uint32_t(samples[i].timestamp), 4);
            }
            for (double v : samples[i].analog)
                put(std::uint32_t(std::int32_t(v)), 2);
            std::vector<std::uint16_t> w(words, 0);
            // State 17 sets bit 1 of word 1.
            for (size_t k = 0; k < samples[i].digital.size(); ++k)
                if (samples[i].digital[k])
                    w[k / 16] |= std::uint16_t(1u << (k % 16));
            for (auto x : w)
                put(x, 2);
        }
        return s;
    }
};

inline void writeFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(bytes.data(), qint64(bytes.size()));
}

// Writes base.cfg and base.dat; the data file in the record's own type.
inline void write(const QString& base, const Record& r)
{
    writeFile(base + ".cfg", r.cfg());
    // A prefix test, so ASCII_TEXT is written as text too; any other type gets the binary layout.
    writeFile(base + ".dat", r.type.rfind("ASCII", 0) == 0 ? r.ascii() : r.binary());
}

} // namespace testrec
