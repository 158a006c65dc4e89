#pragma once

#include <QString>

class QFile;

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <memory>
#include <vector>

// One analog channel of the configuration file.
struct ACHCFG {
    std::string An;        // index text
    std::string ch_id;     // channel name, inner blanks kept as "_"
    std::string ph;
    std::string ccbm;
    std::string uu;        // units
    double a = 0.0;        // value = a * x + b
    double b = 0.0;
    int skew = 0;
    int min = 0;
    int max = 0;
    double primary = 0.0;
    double secondary = 0.0;
    std::string PS;        // "P" or "S"
};

// One digital channel of the configuration file.
struct DCHCFG {
    std::string Dn;
    std::string ch_id;
    std::string name;      // copy of ch_id
    std::string ph;
    std::string ccbm;
    int y = 0;             // normal state
};

struct SAMPCFG {
    int samp = 0;          // samples per second, integer part
    int endsamp = 0;       // last sample number at this rate
};

// The values of one sample across the channels of a channel-major store.
template <class T>
class Strided {
public:
    Strided() = default;
    Strided(const T* first, size_t stride, size_t count) : m_p(first), m_stride(stride), m_n(count) {}
    size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    const T& operator[](size_t c) const { return m_p[c * m_stride]; }

private:
    const T* m_p = nullptr;
    size_t m_stride = 0;
    size_t m_n = 0;
};

// The digital states of one BINARY sample, as the file packs them: channel
// k is bit k % 16 of status word k / 16.
class StateBits {
public:
    StateBits() = default;
    StateBits(const std::uint16_t* words, size_t count) : m_words(words), m_n(count) {}
    size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    std::uint8_t operator[](size_t k) const { return std::uint8_t((m_words[k / 16] >> (k % 16)) & 1u); }

private:
    const std::uint16_t* m_words = nullptr;
    size_t m_n = 0;
};

// One sample: a view into the record's sample store. Exactly one pair is
// filled by the data file type: value/digital (ASCII) or raw/state (BINARY).
struct DATA {
    int n = 0;             // sample number, BINARY only
    int timestamp = 0;     // as stored; times timemult gives microseconds
    Strided<double> value;
    std::span<const std::uint16_t> digital;
    Strided<std::int16_t> raw;
    StateBits state;
};

// Leaves new elements uninitialised on resize: the reader writes every one,
// and zeroing a record's worth of memory first would double its cost.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using SampleVector = std::vector<T, DefaultInitAllocator<T>>;

// The samples of a record, kept as flat arrays so that a record of a million
// samples costs a handful of allocations instead of four per sample. Analog
// values are channel-major (channel c's samples are one contiguous run),
// digital values sample-major.
class SampleStore {
public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    DATA operator[](size_t i) const;

    int analogCount() const { return m_nA; }
    // The stored values of analog channel c; empty outside the record or for the other layout.
    std::span<const double> valueChannel(int c) const;
    std::span<const std::int16_t> rawChannel(int c) const;
    int digitalCount() const { return m_nD; }
    // Status words per BINARY sample: one per 16 digital channels.
    size_t statusWords() const { return (size_t(m_nD) + 15) / 16; }
    // State 0 or 1 of digital channel d at sample i of a BINARY record; 0 outside it.
    int stateBit(size_t i, int d) const
    {
        const size_t w = i * statusWords() + size_t(d) / 16;
        return d >= 0 && d < m_nD && w < status.size() ? (status[w] >> (size_t(d) % 16)) & 1 : 0;
    }

    void clear();
    // Sizes the store for count samples of nA analog and nD digital channels
    // of the given layout. Sample numbers of the ASCII layout are 0; every
    // other value is left for the reader to write.
    void resizeAscii(size_t count, int nA, int nD);
    void resizeBinary(size_t count, int nA, int nD);

    SampleVector<std::int32_t> n;
    SampleVector<std::int32_t> timestamp;
    SampleVector<double> value;           // nA * count, ASCII, channel-major
    SampleVector<std::uint16_t> digital;  // count * nD, ASCII
    SampleVector<std::int16_t> raw;       // nA * count, BINARY, channel-major
    SampleVector<std::uint16_t> status;   // count * statusWords(), BINARY, as the file holds them

private:
    size_t m_count = 0;
    int m_nA = 0;
    int m_nD = 0;
};

// A COMTRADE record: configuration file <path>.cfg and its ASCII or BINARY
// data file <path>.dat.
class CCOMTRADE {
public:
    enum class DataType { None, Ascii, Binary };

    CCOMTRADE() = default;
    virtual ~CCOMTRADE() = default;

    // Reads path + ".cfg" and path + ".dat". Returns 1 when the whole record
    // was read; 0 otherwise, after telling the user why (ui::messageBox) and
    // keeping the reason in m_strError. A failed read leaves a partial record.
    int ReadComtrade(const QString& path);

    std::string station_name;
    std::string rec_dev_id;
    std::string rev_year;
    int TT = 0;
    int nA = 0;
    int nD = 0;
    std::vector<ACHCFG> achcfg;
    std::vector<DCHCFG> dchcfg;
    int lf = 0;
    int nrates = 0;
    std::vector<SAMPCFG> sampcfg;
    std::array<int, 7> start_time{};     // month, day, year, hour, minute, second, fraction
    std::array<int, 7> trigger_time{};
    // The digits of the trigger's fraction of a second as the file writes
    // them: the fraction above drops their leading zeros and their count.
    std::string trigger_fraction;
    std::string start_fraction;
    std::string ft;
    int timemult = 0;            // integer part of the multiplier
    double m_dTimeMult = 0.0;    // the multiplier as written
    SampleStore data;
    std::vector<std::uint16_t> status_or;       // per status word, OR over all samples
    std::array<std::uint16_t, 32> status_mask{};  // the same for the first 32 words

    // Station name ends in "DL": a data-logger record (changes the BINARY layout).
    bool m_bDataLogger = false;
    // How the data file was read.
    DataType m_dataType = DataType::None;
    // Why the last ReadComtrade failed; empty after a success.
    QString m_strError;

    // Number of samples N the configuration promises: endsamp of the first rate.
    int sampleCount() const { return sampcfg.empty() ? 0 : sampcfg.front().endsamp; }
    // Stored value x of analog channel c at sample i: the ASCII value or the
    // signed BINARY word; 0 outside the record.
    double RawValue(size_t i, int c) const;
    // The value in the channel's units: a * x + b; NaN for a missing value.
    double Value(size_t i, int c) const;
    // Stored value marking a missing sample: 99999 (ASCII), -32768 (BINARY).
    bool IsGap(size_t i, int c) const;
    // Channel c's values in its units, one per sample, NaN where the record
    // has none; computed on first use and kept until the next read.
    std::span<const double> Scaled(int c) const;
    // Time stamp of sample i times timemult (microseconds).
    double TimeStampMicros(size_t i) const;
    // Largest multiplier accepted: stamp x multiplier stays finite and exact enough.
    static constexpr double MaxTimeMult = 1e9;

    // Largest configuration file read; larger ones are refused.
    static constexpr qint64 MaxCfgSize = 16 * 1024 * 1024;

private:
    mutable std::vector<std::vector<double>> m_scaled;
    bool fail(const QString& text);
    bool readConfiguration(const QString& cfgPath, std::string_view bytes);
    bool readAscii(const QString& datPath, std::string_view bytes);
    bool readBinary(const QString& datPath, QFile& file);
};

// Normalises one configuration line: a blank becomes "_", a comma a blank
// (with "0" first when it follows another comma); with date set "/", ":" and
// "." become blanks too.
std::string ReadCfgLine(std::string_view line);
std::string ReadCfgDateLine(std::string_view line);

// Text of the record as shown to the user: UTF-8 when valid, else Latin-1.
QString comtradeText(const std::string& bytes);
