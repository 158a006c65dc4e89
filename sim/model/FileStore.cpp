/*
 * Fills the simulated relay with sample event, waveform, data log and fault report records, and
 * keeps the registers that count them in step with the files. installRecordStore is the entry
 * point: it packs event lines into fixed-size records, renders each waveform as a COMTRADE cfg and
 * dat pair from one ComtradeRecord, then fills the image and adds its hooks. The relay's file map
 * is the shared state. Counts are worked out from it afresh rather than kept, so uploads and
 * clears need no bookkeeping. Code that runs under the relay's lock reaches the map through
 * hookFiles().
 */
#include "sim/model/FileStore.h"

#include "model/maps/InfoFaultReport.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace sim {

namespace {

// Copies every byte, zeros included, so it also serves the binary dat content built up in a
// string.
CByteArray bytesOf(const std::string& s)
{
    return CByteArray(s.begin(), s.end());
}

// Used when the options give no year, which makes the stamps the same on every run.
constexpr int kSampleYear = 2026;

// Caps instead of wrapping: 65536 entries read as 65535, not as 0.
std::uint16_t saturated(std::size_t n)
{
    return std::uint16_t(std::min<std::size_t>(n, 0xFFFF));
}

// Counts newlines, so "\n" and "\r\n" endings both count once, and a last line without one is not
// counted. A missing file gives 0.
std::uint16_t lineCount(const std::map<std::string, CByteArray>& files, const std::string& name)
{
    const auto it = files.find(name);
    if (it == files.end())
        return 0;
    std::size_t n = 0;
    for (std::uint8_t b : it->second)
        n += b == '\n';
    return saturated(n);
}

// The counters as the files stand; the caller holds the relay's lock.
void refreshCounters(SimImage& image, const std::map<std::string, CByteArray>& files)
{
    const auto log = files.find("event.log");
    // Whole records only: an incomplete one at the end is dropped by the division.
    image.set(kEventCountRegister, saturated(log == files.end() ? 0 : log->second.size() / kEventRecordBytes));
    // This single list names all the waveforms, one line each, despite the 1 in its name.
    image.set(kWaveCountRegister, lineCount(files, "wave_1.lst"));
    image.set(kDataLogCountRegister, lineCount(files, "datalog.lst"));
}

// The order here is the channel order in the cfg, and dat() must write its values in the same
// order.
constexpr const char* kAnalog[] = {"IA", "IB", "IC", "IN"};
constexpr const char* kDigital[] = {"50_1 TRIP", "51 PICKUP", "CB CLOSED"};

// The fault reports the store fills: time, flag words, currents in mA.
struct FaultSample {
    int month, day, hour, minute, second, ms;
    std::uint16_t flag1, flag2;
    std::uint16_t current[4];
};
// The rows include the edges of a register: 65535, the largest word, and a record whose currents
// are all zero.
constexpr FaultSample kFaults[] = {
    {3, 14, 10, 2, 11, 480, 0x0000, 0x0005, {1234, 0, 1210, 10}},
    {3, 14, 11, 40, 5, 7, 0x0009, 0x8200, {2500, 2480, 2510, 65535}},
    {3, 15, 8, 0, 0, 0, 0x0004, 0x0000, {0, 0, 0, 0}},
};

// One line of a record list ("wave_1.lst", "datalog.lst").
struct ListRecord {
    QDate date;
    QTime time;
    std::string source;
    const char* end = "\n";
};

// Gives for example "2026/03/14,10:02:11.480".
std::string listStamp(const QDate& date, const QTime& time)
{
    return (date.toString(QStringLiteral("yyyy/MM/dd,")) + time.toString(QStringLiteral("HH:mm:ss.zzz")))
        .toStdString();
}

// Day first, and the milliseconds are filled up with literal zeros to microseconds:
// "14/03/2026,10:02:11.480000".
std::string comtradeStamp(const QDate& date, const QTime& time)
{
    return (date.toString(QStringLiteral("dd/MM/yyyy,")) + time.toString(QStringLiteral("HH:mm:ss.zzz000")))
        .toStdString();
}

std::string listLine(const ListRecord& r, int samples)
{
    return listStamp(r.date, r.time) + "," + r.source + "," + std::to_string(samples) + r.end;
}

// Without a requested number, three fixed records; otherwise that many generated ones, and none
// for zero.
std::vector<ListRecord> waveRecords(const RecordStoreOptions& options)
{
    const int year = options.year.value_or(kSampleYear);
    if (!options.waveforms)
        return {
            {QDate(year, 3, 14), QTime(10, 2, 11, 480), "50_1 Trip"},
            {QDate(year, 3, 14), QTime(11, 40, 5, 7), "External Trigger"},
            {QDate(year, 3, 15), QTime(8, 0, 0, 0), "Manual"},
        };
    std::vector<ListRecord> out;
    // The remainders keep every date and time valid; days stop at 28 to suit February. Record 13
    // is stamped 02/14, 13:39:23.221. Stamps do not rise throughout: record 11 falls in December,
    // record 12 in January of the same year.
    for (int i = 1; i <= *options.waveforms; ++i)
        out.push_back({QDate(year, 1 + (i % 12), 1 + (i % 28)),
                       QTime(i % 24, (3 * i) % 60, (11 * i) % 60, (17 * i) % 1000),
                       "Relay Trip " + std::to_string(i), "\r\n"});
    return out;
}

std::vector<std::string> eventLines(const ModelContext& ctx, const RecordStoreOptions& options)
{
    // These models have a fifth value at the end of event lines that carry values; for DARO it
    // depends on the option part being P2.
    const bool five = ctx.m_nDeviceCode == 2 || ctx.m_nDeviceCode == 3 || ctx.IsNEVA() ||
                      (ctx.IsDARO() && ctx.m_strOptionP == QLatin1String("P2"));
    const int year = options.year.value_or(kSampleYear);
    // The fixed lines mix both line endings, and lines with and without values.
    if (!options.events) {
        const std::string day = std::to_string(year) + "/03/14";
        const std::string detail = five ? ",1.234,0.012,0.010,0.000,59.98" : ",1.234,0.012,0.010,0.000";
        return {
            "1," + day + ",09:26:53.100,Relay Power On\n",
            "2," + day + ",09:27:01.250,Setting Changed\r\n",
            "3," + day + ",10:02:11.480,50_1 Trip Phase A" + detail + "\n",
            "4," + day + ",10:02:11.530,Breaker Open\n",
            "5," + day + ",11:40:05.007,Group Change 1 to 2\n",
        };
    }
    std::vector<std::string> out;
    for (int i = 1; i <= *options.events; ++i) {
        char line[kEventRecordBytes];
        // snprintf cuts to the record size with its closing zero. For 2026 with four values, event
        // 13 reads "13,2026/02/14,13:13:31.481,Setting Change 13,0,0,0,0".
        std::snprintf(line, sizeof line, "%d,%04d/%02d/%02d,%02d:%02d:%02d.%03d,Setting Change %d%s\n", i, year,
                      1 + (i % 12), 1 + (i % 28), i % 24, i % 60, (7 * i) % 60, (37 * i) % 1000, i,
                      five ? ",0,0,0,0,0" : ",0,0,0,0");
        out.push_back(line);
    }
    return out;
}

} // namespace

// Describes the samples that dat() writes. Both work from the same fields, so the record must not
// be changed between the two calls. The order of the lines is fixed by the COMTRADE format.
CByteArray ComtradeRecord::cfg() const
{
    std::string s;
    auto line = [&s](const std::string& l) { s += l + "\r\n"; };
    const int nA = int(std::size(kAnalog));
    const int nD = int(std::size(kDigital));
    line(station + "," + device + ",1999");
    // Four analog and three digital channels give "7,4A,3D".
    line(std::to_string(nA + nD) + "," + std::to_string(nA) + "A," + std::to_string(nD) + "D");
    // Phase A swings to 30000 counts after the trigger, so this factor turns its crest into peak.
    // With a peak of 10, the load of 10000 counts reads as 3.33.
    const double scale = peak / 30000.0;
    for (int i = 0; i < nA; ++i) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%d,%s,%c,,A,%.9g,0,0,-32767,32767,1000,1,S", i + 1, kAnalog[i],
                      i < 3 ? "ABC"[i] : 'N', scale);
        line(buf);
    }
    for (int i = 0; i < nD; ++i)
        line(std::to_string(i + 1) + "," + kDigital[i] + ",,,0");
    line(std::to_string(frequency));
    // One sampling rate, so exactly one line of rate and last sample number follows.
    line("1");
    line(std::to_string(rate) + "," + std::to_string(samples));
    line(start);
    line(trigger);
    line(binary ? "BINARY" : "ASCII");
    line("1");
    return bytesOf(s);
}

// Computes the samples once and writes them as binary records or text lines, in the channel order
// of cfg().
CByteArray ComtradeRecord::dat() const
{
    std::string s;
    // Microseconds between samples, the unit of the time column.
    const double step = 1e6 / rate;
    const int trigger = samples / 4;
    // A station name ending in "DL" selects binary records without sample number and time: 10
    // bytes each instead of 18.
    const bool dataLogger = station.size() >= 2 && station.ends_with("DL");
    // Low byte first. Negative values come out in two's complement: -2 in two bytes is FE FF.
    auto put = [&s](std::int64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    for (int n = 0; n < samples; ++n) {
        // The product is a double from its first factor on, so dividing by rate loses no fraction.
        const double phase = 2 * std::numbers::pi * frequency * n / rate;
        // The fault raises phase A to three times its load after the trigger.
        const double gainA = n >= trigger ? 3.0 : 1.0;
        const int a = int(std::lround(10000 * gainA * std::sin(phase)));
        const int b = int(std::lround(10000 * std::sin(phase - 2 * std::numbers::pi / 3)));
        const int c = int(std::lround(10000 * std::sin(phase + 2 * std::numbers::pi / 3)));
        // With the trigger at sample 100, pickup rises at 100, trip at 108, and the breaker
        // contact drops at 140.
        const int trip = n >= trigger + 8 ? 1 : 0, pickup = n >= trigger ? 1 : 0, closed = n >= trigger + 40 ? 0 : 1;
        if (binary) {
            if (!dataLogger) {
                put(n + 1, 4);
                put(std::lround(n * step), 4);
            }
            // The neutral is the sum of the phases: about zero under balanced load, up to 20000
            // during the fault. All four values fit a signed 16-bit word.
            for (int v : {a, b, c, a + b + c})
                put(v, 2);
            // One bit per digital channel, the first lowest. The word goes 4, 6, 7 and finally 3
            // as the fault runs its course.
            put(trip | pickup << 1 | closed << 2, 2);
            continue;
        }
        char buf[160];
        std::snprintf(buf, sizeof buf, "%d,%ld,%d,%d,%d,%d,%d,%d,%d\r\n", n + 1, std::lround(n * step), a, b, c,
                      a + b + c, trip, pickup, closed);
        s += buf;
    }
    return bytesOf(s);
}

// Pads each line with zeros, or cuts it, to the fixed record size, on which the event count's
// division depends.
CByteArray eventLog(const std::vector<std::string>& lines)
{
    CByteArray log;
    for (const std::string& l : lines) {
        CByteArray record(kEventRecordBytes, 0);
        std::copy_n(l.begin(), std::min<std::size_t>(l.size(), kEventRecordBytes), record.begin());
        log.insert(log.end(), record.begin(), record.end());
    }
    return log;
}

// Expects the model's registers to be set up before, since it defines only missing counters and
// sets report words without defining them.
void installRecordStore(SimRelay& relay, const ModelContext& ctx, const RecordStoreOptions& options)
{
    relay.putFile("event.log", eventLog(eventLines(ctx, options)));
    // Each listed waveform has its pair, triggered at the line's stamp.
    std::string list;
    const std::vector<ListRecord> waves = waveRecords(options);
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const ListRecord& w = waves[i];
        ComtradeRecord rec;
        // Peaks of 10, 20, 30 and so on tell the waveforms apart.
        rec.peak = 10.0 * double(i + 1);
        rec.trigger = comtradeStamp(w.date, w.time);
        // The record starts 100 ms before its trigger. QTime wraps at midnight without touching
        // the date, so 00:00:00.050 would become 23:59:59.950 of the same day, after the trigger;
        // such early records start at the trigger instead.
        rec.start = comtradeStamp(w.date, w.time.msecsSinceStartOfDay() >= 100 ? w.time.addMSecs(-100) : w.time);
        // The position in the list is the link to the files: the first line belongs to wave_1.cfg
        // and wave_1.dat.
        list += listLine(w, rec.samples);
        const std::string name = "wave_" + std::to_string(i + 1);
        relay.putFile(name + ".cfg", rec.cfg());
        relay.putFile(name + ".dat", rec.dat());
    }
    relay.putFile("wave_1.lst", bytesOf(list));

    const int year = options.year.value_or(kSampleYear);
    const ListRecord logged{QDate(year, 3, 15), QTime(0, 0), "Periodic Log"};
    ComtradeRecord log;
    // The ending "DL" makes dat() choose the short binary layout.
    log.station = "VQX_DL";
    log.binary = true;
    log.start = log.trigger = comtradeStamp(logged.date, logged.time);
    relay.putFile("datalog.lst", bytesOf(listLine(logged, log.samples)));
    relay.putFile("datalog.cfg", log.cfg());
    relay.putFile("datalog.dat", log.dat());

    relay.withImage([&](SimImage& image) {
        // A counter the model's image already has keeps its own definition.
        for (std::uint16_t reg : {kEventCountRegister, kWaveCountRegister, kDataLogCountRegister})
            if (!image.isMapped(reg))
                image.define(reg, 1, Access::ReadOnly);
        refreshCounters(image, relay.hookFiles());
        if (const auto report = createInfoFaultReport(ctx)) {
            for (std::size_t i = 0; i < std::size(kFaults); ++i) {
                const FaultSample& f = kFaults[i];
                // Reports lie 16 registers apart, the third at offset 32. Thirteen words are set
                // in each, the other three stay as they were.
                image.set(std::uint16_t(CInfoFaultReport::kFirstRegister + 16 * i),
                          CWordArray{std::uint16_t(year), std::uint16_t(f.month), std::uint16_t(f.day),
                                     std::uint16_t(f.hour), std::uint16_t(f.minute), std::uint16_t(f.second),
                                     std::uint16_t(f.ms), f.flag1, f.flag2, f.current[0], f.current[1],
                                     f.current[2], f.current[3]});
            }
        }
    });

    // The counters follow the files; hooks run under the relay's lock.
    SimRelay* r = &relay;
    // Recounts just before the words of a read are taken, so files added or removed since then
    // show up.
    relay.addReadHook(kEventCountRegister, kDataLogCountRegister,
                      [r](SimImage& image, std::uint16_t, std::uint16_t) -> std::uint8_t {
                          refreshCounters(image, r->hookFiles());
                          return 0;
                      });
    const bool vante = ctx.IsVANTE();
    // The flag is captured by value, as ctx may be gone when the hook runs. Only the model's own
    // waveform clear register has an effect; the other one is ignored.
    relay.addWriteHook(kClearWavesVanteRegister, kClearDataLogRegister,
                       [r, vante](SimImage& image, std::uint16_t start, std::uint16_t count) -> std::uint8_t {
                           auto& files = r->hookFiles();
                           auto removeIf = [&](auto pred) {
                               // erase() hands back the next element, since an iterator to an
                               // erased one must not be advanced.
                               for (auto it = files.begin(); it != files.end();)
                                   it = pred(it->first) ? files.erase(it) : std::next(it);
                           };
                           // Counts in 32 bits: a 16-bit counter would wrap from 65535 to 0 and
                           // never reach the end of a range up there.
                           for (std::uint32_t reg = start; reg < std::uint32_t(start) + count; ++reg) {
                               // The write has already landed, so the image holds the new word.
                               // Any value but 0xFF00 leaves the files alone.
                               if (image.value(std::uint16_t(reg)) != 0xFF00)
                                   continue;
                               if (reg == kClearEventsRegister)
                                   files.erase("event.log");
                               else if (reg == (vante ? kClearWavesVanteRegister : kClearWavesRegister))
                                   removeIf([](const std::string& n) { return n.rfind("wave_", 0) == 0; });
                               else if (reg == kClearDataLogRegister)
                                   removeIf([](const std::string& n) { return n.rfind("datalog.", 0) == 0; });
                           }
                           // Clearing the events thus brings their count to 0 within the same
                           // request.
                           refreshCounters(image, files);
                           return 0;
                       });
}

} // namespace sim
