/*
 * Loads a COMTRADE record, a .cfg text file and the .dat file of the same base name, and serves
 * its samples raw or scaled. ReadComtrade opens both files and lets readConfiguration fill the
 * channel tables, rates, times and data type. Only then can readAscii or readBinary size and fill
 * the shared SampleStore, because its dimensions come from the configuration. Analog samples lie
 * channel by channel, digital ones sample by sample. Value and Scaled apply the factors in achcfg
 * and give NaN for gaps. A failed load goes through fail, which empties the store and tells the
 * user.
 */
#include "ondrix/core/Comtrade.h"

#include "common/UserMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bytes that cutText leaves of a text field; the rest is dropped.
constexpr size_t MaxTextField = 49;
constexpr int MaxRates = 999;
// Largest magnitude readConfiguration accepts for the min and max of an analog channel.
constexpr int RangeLimit = 99999;

// Lines of a text file as Windows text mode gives them: CR LF and LF both end
// a line, and Ctrl-Z ends the text.
std::vector<std::string_view> splitLines(std::string_view text, size_t maxLines = SIZE_MAX)
{
    // countLines and readAscii cut at Ctrl-Z in the same way, so all three agree on where the text
    // ends.
    if (const size_t eof = text.find('\x1a'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    // The views point into the caller's text and copy nothing, so those bytes must outlive the
    // list.
    std::vector<std::string_view> lines;
    size_t pos = 0;
    // A line break at the very end opens no further line: "a\nb\n" and "a\nb" both give two lines.
    // An empty line between two breaks does count.
    while (pos < text.size() && lines.size() < maxLines) {
        size_t end = text.find('\n', pos);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        pos = next;
    }
    return lines;
}

// Gives the number of lines splitLines would find, without building the list. readAscii depends on
// the two agreeing: it checks this count against N once and then takes N lines without testing for
// the end of the text.
size_t countLines(std::string_view text)
{
    if (const size_t eof = text.find('\x1a'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    if (text.empty())
        return 0;
    // memchr runs many times faster than a byte-wise count on large files.
    size_t n = 0;
    for (const char *p = text.data(), *end = p + text.size(); p != end; ++n) {
        const void* nl = std::memchr(p, '\n', size_t(end - p));
        p = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    return n;
}

// Turns a comma-separated line into blank-separated words for splitWhite. With date set, the
// separators inside dates and times split as well: "01/02/2003,10:11:12.345" becomes "01 02 2003
// 10 11 12 345", seven fields.
std::string normalise(std::string_view line, bool date)
{
    std::string out;
    out.reserve(line.size() * 2);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            out += '_';
        } else if (c == ',') {
            // An empty field between two commas gets a 0 as placeholder: "a,,b" becomes "a 0 b".
            // Without it splitWhite would swallow the field and every later index on the line
            // would be one too low.
            if (i > 0 && line[i - 1] == ',')
                out += '0';
            out += ' ';
        } else if (date && (c == '/' || c == ':' || c == '.')) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> splitWhite(const std::string& s)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < s.size()) {
        // The cast matters because isspace is undefined for negative values, which plain char can
        // hold for bytes from 0x80 up.
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        const size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i > start)
            fields.emplace_back(s, start, i - start);
    }
    return fields;
}

std::string removeChar(std::string s, char c)
{
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

std::string cutText(std::string s)
{
    if (s.size() > MaxTextField)
        s.resize(MaxTextField);
    return s;
}

// The marks go before the cut, so blanks do not use up the length limit. An underscore that was in
// the file itself is removed too: "Bay_1" gives "Bay1".
std::string cleanText(const std::string& s)
{
    return cutText(removeChar(s, '_'));
}

// Channel names keep their inner blanks (as "_"); only the end is trimmed.
std::string cleanChannelName(std::string s)
{
    // strchr also finds the terminating zero of its list, hence the separate test for '\0'. The
    // size test leaves at least one character, so a name made only of blanks ends up as "_" and
    // not empty.
    while (s.size() > 1 && std::strchr("_ \r\n^", s.back()) && s.back() != '\0')
        s.pop_back();
    return cutText(std::move(s));
}

// Length of the number at the start of s (sign, digits, point, exponent); 0 when none.
size_t numberPrefix(std::string_view s)
{
    // Examples: "12.5kV" gives 4, "-.5" gives 3, "." gives 0. An exponent counts only when digits
    // follow it, so "1e" gives 1 and "1e+5" gives 4.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    return i;
}

// Leading integer as atoi reads it ("50.0" gives 50, ".5" gives 0), saturated to 64 bits.
std::int64_t leadingInteger(std::string_view s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::int64_t v = 0;
    // A value up to limit can take one more digit without overflow, since limit * 10 + 9 is still
    // below the maximum. Beyond limit the result sticks at limit * 10 however many digits follow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10 - 1;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        v = v > limit ? limit * 10 : v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

// The run of digits a fraction field starts with, after its sign.
std::string fractionDigits(std::string_view s)
{
    // The digits stay text because their position carries the value: "012" and "12" are the same
    // integer but different fractions of a second.
    size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
    const size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    return std::string(s.substr(from, i - from));
}

// Clamps instead of wrapping, so 3000000000 becomes 2147483647 and keeps its sign.
int toInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Declared ahead because fastReal falls back on it.
bool leadingReal(std::string_view s, double& out);

// leadingReal's result, parsed in one pass when the field is a plain number.
bool fastReal(std::string_view s, double& out)
{
    std::string_view num = s;
    // std::from_chars accepts a leading minus but no leading plus, so the plus has to go first.
    if (!num.empty() && num.front() == '+')
        num.remove_prefix(1);
    // Whole numbers of up to 15 digits are exact in a double: read them directly.
    {
        // i starts behind a minus sign, so first is 1 for a negative number and 0 otherwise, and
        // serves below as the sign flag. A point, an exponent or a sixteenth digit stops the loop
        // before the end of the field, and the general parser takes over.
        size_t i = !num.empty() && num.front() == '-' ? 1 : 0;
        const size_t first = i;
        std::int64_t v = 0;
        while (i < num.size() && i - first < 15 && num[i] >= '0' && num[i] <= '9')
            v = v * 10 + (num[i++] - '0');
        if (i == num.size() && i > first) {
            out = double(first ? -v : v);
            return true;
        }
    }
    // from_chars also understands "inf" and "nan", so a successful parse still has to be finite.
    // Text behind the number is ignored, as leadingReal does.
    const auto r = std::from_chars(num.data(), num.data() + num.size(), out);
    if (r.ec == std::errc() && std::isfinite(out))
        return true;
    return leadingReal(s, out);
}

bool leadingReal(std::string_view s, double& out)
{
    // Only the part numberPrefix recognises reaches from_chars, which keeps out words such as
    // "nan". A number too large for a double, such as "1e999", is reported as a failure and not as
    // infinity.
    const size_t len = numberPrefix(s);
    if (len == 0)
        return false;
    std::string_view num = s.substr(0, len);
    if (num.front() == '+')
        num.remove_prefix(1);
    const auto r = std::from_chars(num.data(), num.data() + num.size(), out);
    return r.ec == std::errc() && std::isfinite(out);
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The bytes of a file, mapped when possible.
class FileBytes {
public:
    bool open(const QString& path)
    {
        // Only regular files: opening a pipe or a device could block or never end.
        if (!QFileInfo(path).isFile())
            return false;
        m_file.setFileName(path);
        return m_file.open(QIODevice::ReadOnly);
    }
    qint64 size() const { return m_file.size(); }
    bool load()
    {
        // An empty file cannot be mapped, so it takes the readAll path and loads as an empty view.
        // The same path serves when mapping fails; a result shorter than the size asked for at the
        // start counts as a read error.
        const qint64 n = m_file.size();
        if (n > 0) {
            if (uchar* p = m_file.map(0, n)) {
                m_view = std::string_view(reinterpret_cast<const char*>(p), size_t(n));
                return true;
            }
        }
        m_copy = m_file.readAll();
        if (m_copy.size() != n)
            return false;
        m_view = std::string_view(m_copy.constData(), size_t(m_copy.size()));
        return true;
    }
    // The view refers to the mapping or to m_copy, both owned by this object, so it must not be
    // used after the FileBytes is gone.
    std::string_view bytes() const { return m_view; }
    // For readBinary, which reads the open file piece by piece and never calls load.
    QFile& file() { return m_file; }

private:
    QFile m_file;
    QByteArray m_copy;
    std::string_view m_view;
};

// Field reader of one normalised configuration line.
class CfgFields {
public:
    CfgFields(std::vector<std::string> fields, int lineNo) : m_fields(std::move(fields)), m_line(lineNo) {}
    // A field past the end of the line reads as empty. The number readers of readConfiguration
    // turn that into 0, so optional trailing fields need no special case.
    std::string raw(size_t i) const { return i < m_fields.size() ? m_fields[i] : std::string(); }
    std::string text(size_t i) const { return cleanText(raw(i)); }
    int line() const { return m_line; }

private:
    std::vector<std::string> m_fields;
    int m_line;
};

} // namespace

// ---------------------------------------------------------------------------

DATA SampleStore::operator[](size_t i) const
{
    // Gathers one sample across all channels as views into the store, valid until it is cleared or
    // resized. A part whose array is empty keeps its default, so an ASCII record has no raw or
    // state and a BINARY one no value or digital.
    DATA d;
    d.n = i < n.size() ? n[i] : 0;
    d.timestamp = i < timestamp.size() ? timestamp[i] : 0;
    if (i >= m_count)
        return d;
    // Analog values of one sample lie m_count apart, so the view starts at i and strides over
    // whole channels. With 1000 samples, sample 5 has its channels at 5, 1005, 2005 and so on.
    if (!value.empty())
        d.value = Strided<double>(value.data() + i, m_count, size_t(m_nA));
    if (!digital.empty())
        d.digital = std::span<const std::uint16_t>(digital.data() + i * size_t(m_nD), size_t(m_nD));
    if (!raw.empty())
        d.raw = Strided<std::int16_t>(raw.data() + i, m_count, size_t(m_nA));
    if (!status.empty())
        d.state = StateBits(status.data() + i * statusWords(), size_t(m_nD));
    return d;
}

// One channel as a contiguous run. The size test makes the result empty when the record is BINARY,
// because value is not filled then; rawChannel is the counterpart for that case.
std::span<const double> SampleStore::valueChannel(int c) const
{
    if (c < 0 || c >= m_nA || value.size() < size_t(m_nA) * m_count)
        return {};
    return std::span<const double>(value.data() + size_t(c) * m_count, m_count);
}

std::span<const std::int16_t> SampleStore::rawChannel(int c) const
{
    if (c < 0 || c >= m_nA || raw.size() < size_t(m_nA) * m_count)
        return {};
    return std::span<const std::int16_t>(raw.data() + size_t(c) * m_count, m_count);
}

// Keeps the capacity: the next record of a similar size reuses the memory.
void SampleStore::clear()
{
    m_count = 0;
    m_nA = 0;
    m_nD = 0;
    n.clear();
    timestamp.clear();
    value.clear();
    digital.clear();
    raw.clear();
    status.clear();
}

// Sizes the arrays an ASCII record uses and leaves raw and status empty. n is set to zero here
// because readAscii skips the sample number and never writes it; the other arrays are its job to
// fill.
void SampleStore::resizeAscii(size_t count, int nA, int nD)
{
    clear();
    m_count = count;
    m_nA = nA;
    m_nD = nD;
    n.assign(count, 0);
    timestamp.resize(count);
    value.resize(count * size_t(nA));
    digital.resize(count * size_t(nD));
}

// Sizes the arrays a BINARY record uses and leaves value and digital empty. The digital channels
// stay packed, so status gets statusWords() words per sample.
void SampleStore::resizeBinary(size_t count, int nA, int nD)
{
    clear();
    m_count = count;
    m_nA = nA;
    m_nD = nD;
    n.resize(count);
    timestamp.resize(count);
    raw.resize(count * size_t(nA));
    status.resize(count * statusWords());
}

std::string ReadCfgLine(std::string_view line)
{
    return normalise(line, false);
}

std::string ReadCfgDateLine(std::string_view line)
{
    return normalise(line, true);
}

// Configuration texts come without a stated encoding, so UTF-8 is tried first and any invalid
// sequence makes the whole text Latin-1. A lone byte 0xE9, for example, is no valid UTF-8 and
// reads as "é".
QString comtradeText(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        s = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return s;
}

// ---------------------------------------------------------------------------

namespace {
// Stored values that mark a sample as not recorded. They are compared before scaling, so the
// factors of a channel have no influence on what counts as a gap.
constexpr double AsciiGap = 99999.0;
constexpr std::int16_t BinaryGap = -32768;
} // namespace

double CCOMTRADE::RawValue(size_t i, int c) const
{
    if (i >= data.size() || c < 0 || c >= data.analogCount())
        return 0.0;
    // Same channel-by-channel layout as in SampleStore: with 1000 samples, sample 5 of channel 2
    // is at 2005.
    const size_t k = size_t(c) * data.size() + i;
    if (m_dataType == DataType::Ascii)
        return data.value[k];
    if (m_dataType == DataType::Binary)
        return data.raw[k];
    return 0.0;
}

bool CCOMTRADE::IsGap(size_t i, int c) const
{
    if (i >= data.size() || c < 0 || c >= data.analogCount())
        return false;
    const size_t k = size_t(c) * data.size() + i;
    if (m_dataType == DataType::Ascii)
        return data.value[k] == AsciiGap;
    if (m_dataType == DataType::Binary)
        return data.raw[k] == BinaryGap;
    return false;
}

// The physical value a * raw + b: with a = 0.5 and b = 10, a stored 200 gives 110. An unknown
// channel gives 0, a gap gives NaN so that it cannot pass for a measurement.
double CCOMTRADE::Value(size_t i, int c) const
{
    if (c < 0 || size_t(c) >= achcfg.size())
        return 0.0;
    if (IsGap(i, c))
        return std::numeric_limits<double>::quiet_NaN();
    return achcfg[size_t(c)].a * RawValue(i, c) + achcfg[size_t(c)].b;
}

// Value for a whole channel, computed at the first request and kept in m_scaled. The span refers
// to that cache and must not be kept across the next ReadComtrade, which clears it.
std::span<const double> CCOMTRADE::Scaled(int c) const
{
    if (c < 0 || size_t(c) >= achcfg.size() || c >= data.analogCount())
        return {};
    if (m_scaled.size() != achcfg.size())
        m_scaled.assign(achcfg.size(), {});
    std::vector<double>& out = m_scaled[size_t(c)];
    // A column of full length is taken as already computed. That holds only because ReadComtrade
    // empties m_scaled with each load; otherwise a new record with as many samples would show the
    // old curve.
    if (out.size() == data.size())
        return out;
    const double a = achcfg[size_t(c)].a;
    const double b = achcfg[size_t(c)].b;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    out.resize(data.size());
    if (m_dataType == DataType::Binary) {
        const std::span<const std::int16_t> raw = data.rawChannel(c);
        for (size_t i = 0; i < raw.size(); ++i)
            out[i] = raw[i] == BinaryGap ? nan : a * raw[i] + b;
    } else if (m_dataType == DataType::Ascii) {
        const std::span<const double> v = data.valueChannel(c);
        for (size_t i = 0; i < v.size(); ++i)
            out[i] = v[i] == AsciiGap ? nan : a * v[i] + b;
    } else {
        std::fill(out.begin(), out.end(), b);
    }
    return out;
}

// Applies the multiplier as read, with its decimals, and not the truncated timemult. An index past
// the end gives 0.
double CCOMTRADE::TimeStampMicros(size_t i) const
{
    if (i >= data.timestamp.size())
        return 0.0;
    return double(data.timestamp[i]) * m_dTimeMult;
}

// Common exit for load errors. It returns false so that callers can write "return fail(...)", and
// it empties the store so that a half-filled record is never shown.
bool CCOMTRADE::fail(const QString& text)
{
    m_strError = text;
    data.clear();
    ui::messageBox(text, ui::Icon::Warning, ui::Buttons::Ok);
    return false;
}

// path is the base name without extension, since both suffixes are appended here. Returns 1 when
// the record is complete and 0 after fail has reported the reason.
int CCOMTRADE::ReadComtrade(const QString& path)
{
    m_strError.clear();
    const QString cfgPath = path + QStringLiteral(".cfg");
    const QString datPath = path + QStringLiteral(".dat");

    FileBytes cfg;
    if (!cfg.open(cfgPath)) {
        fail(QStringLiteral("Cannot open the configuration file %1.").arg(cfgPath));
        return 0;
    }
    FileBytes dat;
    if (!dat.open(datPath)) {
        fail(QStringLiteral("Cannot open the data file %1.").arg(datPath));
        return 0;
    }
    // Checked before load, as the whole configuration is split into lines and held in memory.
    if (cfg.size() > MaxCfgSize) {
        fail(QStringLiteral("The configuration file %1 is too large (%2 bytes).").arg(cfgPath).arg(cfg.size()));
        return 0;
    }
    if (!cfg.load()) {
        fail(QStringLiteral("Cannot read the configuration file %1.").arg(cfgPath));
        return 0;
    }

    // Everything of the previous record goes before the new configuration is read, including the
    // scaled columns, which would otherwise be taken as valid for the new data.
    achcfg.clear();
    dchcfg.clear();
    sampcfg.clear();
    data.clear();
    m_scaled.clear();
    m_dataType = DataType::None;

    if (!readConfiguration(cfgPath, cfg.bytes()))
        return 0;

    status_or.clear();
    status_mask.fill(0);
    // BINARY data is read in pieces from the open file, while ASCII data needs the whole text in
    // view because its lines differ in length.
    if (m_dataType == DataType::Binary)
        return readBinary(datPath, dat.file()) ? 1 : 0;
    if (!dat.load()) {
        fail(QStringLiteral("Cannot read the data file %1.").arg(datPath));
        return 0;
    }
    return readAscii(datPath, dat.bytes()) ? 1 : 0;
}

// Walks the configuration line by line in its fixed order, with next as the index of the line to
// read. Counts are checked against the lines that are left before tables are sized by them.
// Returns false after fail has reported the first error.
bool CCOMTRADE::readConfiguration(const QString& cfgPath, std::string_view bytes)
{
    const std::vector<std::string_view> lines = splitLines(bytes);
    const QString name = fileName(cfgPath);
    size_t next = 0;

    // Takes the next line apart and moves on. Past the end it still advances and gives a line
    // without fields, so callers that need the line test next beforehand.
    auto lineFields = [&](bool date) {
        const int lineNo = int(next) + 1;
        std::string normal;
        if (next < lines.size())
            normal = date ? ReadCfgDateLine(lines[next]) : ReadCfgLine(lines[next]);
        ++next;
        return CfgFields(splitWhite(normal), lineNo);
    };
    auto badNumber = [&](const CfgFields& f, size_t i, const std::string& text) {
        return fail(QStringLiteral("Configuration file %1, line %2: field %3 (\"%4\") is not a number.")
                        .arg(name)
                        .arg(f.line())
                        .arg(i + 1)
                        .arg(comtradeText(text)));
    };
    // Numeric fields read their leading number; a field that has none is refused.
    auto intField = [&](const CfgFields& f, size_t i, int& out, char drop = 0) {
        // drop removes the letter behind a channel count, so "12A" is read as 12. An empty field
        // is 0 and no error; text without a leading number is refused, and "50.0" gives 50.
        std::string s = removeChar(f.raw(i), '_');
        if (drop)
            s = removeChar(s, drop);
        out = 0;
        if (s.empty())
            return true;
        if (numberPrefix(s) == 0)
            return badNumber(f, i, f.raw(i));
        out = toInt(leadingInteger(s));
        return true;
    };
    // Follows the same rule as intField for empty fields, but a number too large for a double is
    // refused here instead of being clamped.
    auto realField = [&](const CfgFields& f, size_t i, double& out) {
        const std::string s = removeChar(f.raw(i), '_');
        out = 0.0;
        if (s.empty())
            return true;
        if (!leadingReal(s, out))
            return badNumber(f, i, f.raw(i));
        return true;
    };
    auto missing = [&](const QString& what) {
        return fail(QStringLiteral("The configuration file %1 ends before %2.").arg(name, what));
    };

    if (lines.empty())
        return fail(QStringLiteral("The configuration file %1 is empty.").arg(name));

    // 1: station, device, revision year.
    {
        const CfgFields f = lineFields(false);
        station_name = f.text(0);
        rec_dev_id = f.text(1);
        rev_year = f.text(2);
        // A station name ending in "DL" selects the data-logger layout: readBinary then expects
        // records without the 8-byte head, and readAscii leaves all values at 0.
        m_bDataLogger = station_name.size() >= 2 && station_name.ends_with("DL");
    }

    // 2: channel counts.
    if (next >= lines.size())
        return missing(QStringLiteral("the channel counts"));
    {
        const CfgFields f = lineFields(false);
        if (!intField(f, 0, TT) || !intField(f, 1, nA, 'A') || !intField(f, 2, nD, 'D'))
            return false;
        if (TT < 0 || nA < 0 || nD < 0)
            return fail(QStringLiteral("Configuration file %1, line 2: the channel counts %2, %3, %4 are incorrect.")
                            .arg(name)
                            .arg(TT)
                            .arg(nA)
                            .arg(nD));
        // Every channel needs its own line: refuse counts the file cannot hold
        // before anything is sized by them.
        const size_t left = lines.size() - next;
        // Both counts are known to be non-negative here, so the casts are exact and the sum cannot
        // wrap in 64 bits. A count clamped to the int maximum by toInt is caught by the same test.
        if (size_t(nA) + size_t(nD) > left)
            return fail(QStringLiteral("Configuration file %1 announces %2 analog and %3 digital channels "
                                       "but has only %4 lines left.")
                            .arg(name)
                            .arg(nA)
                            .arg(nD)
                            .arg(left));
    }

    // 3: analog channels.
    achcfg.resize(size_t(nA));
    for (ACHCFG& ch : achcfg) {
        const CfgFields f = lineFields(false);
        ch.An = f.text(0);
        ch.ch_id = cleanChannelName(f.raw(1));
        ch.ph = f.text(2);
        ch.ccbm = f.text(3);
        ch.uu = f.text(4);
        if (!realField(f, 5, ch.a) || !realField(f, 6, ch.b) || !intField(f, 7, ch.skew) || !intField(f, 8, ch.min))
            return false;
        // Tested before max is read, so the message names the limit that is wrong.
        if (ch.min < -RangeLimit || ch.min > RangeLimit)
            return fail(QStringLiteral("The range minimum data value for data values of this channel = %1 is "
                                       "incorrect. minimum value = -99999 or maximum value = 99999.")
                            .arg(ch.min));
        if (!intField(f, 9, ch.max))
            return false;
        if (ch.max < -RangeLimit || ch.max > RangeLimit)
            return fail(QStringLiteral("The range maximum data value for data values of this channel = %1 is "
                                       "incorrect. minimum value = -99999 or maximum value = 99999.")
                            .arg(ch.max));
        if (!realField(f, 10, ch.primary) || !realField(f, 11, ch.secondary))
            return false;
        ch.PS = f.text(12);
    }

    // 4: digital channels.
    dchcfg.resize(size_t(nD));
    for (DCHCFG& ch : dchcfg) {
        const CfgFields f = lineFields(false);
        ch.Dn = f.text(0);
        ch.ch_id = cleanChannelName(f.raw(1));
        ch.name = ch.ch_id;
        ch.ph = f.text(2);
        ch.ccbm = f.text(3);
        if (!intField(f, 4, ch.y))
            return false;
    }

    // 5, 6: line frequency and sampling rates.
    if (next >= lines.size())
        return missing(QStringLiteral("the line frequency"));
    if (!intField(lineFields(false), 0, lf))
        return false;
    if (next >= lines.size())
        return missing(QStringLiteral("the number of sampling rates"));
    if (!intField(lineFields(false), 0, nrates))
        return false;
    if (nrates < 0 || nrates > MaxRates)
        return fail(QStringLiteral("nrates = %1 is incorrect. minimum value = 0 or maximum value = 999.").arg(nrates));
    // With nrates = 0 the file still carries one line, which holds the number of the last sample,
    // so at least one entry is read.
    const int rateLines = std::max(nrates, 1);
    if (size_t(rateLines) > lines.size() - next)
        return missing(QStringLiteral("the sampling rates"));
    sampcfg.resize(size_t(rateLines));
    for (SAMPCFG& rate : sampcfg) {
        const CfgFields f = lineFields(false);
        if (!intField(f, 0, rate.samp) || !intField(f, 1, rate.endsamp))
            return false;
    }

    // 7: first data point and trigger point. The 1991 revision writes the
    // month first, later ones the day.
    const bool monthFirst = rev_year == "1991";
    trigger_fraction.clear();
    start_fraction.clear();
    for (std::array<int, 7>* stamp : {&start_time, &trigger_time}) {
        stamp->fill(0);
        // A file that ends here leaves the stamp at zero and is not refused yet. next is then past
        // the end, ft stays empty, and the check of the data file type below rejects the file.
        if (next >= lines.size()) {
            ++next;
            continue;
        }
        const CfgFields f = lineFields(true);
        // Fields absent from the line stay 0. The seventh is the fraction of a second; its digits
        // are also kept as text because the integer loses leading zeros.
        std::array<int, 7> v{};
        for (size_t i = 0; i < v.size(); ++i)
            if (!intField(f, i, v[i]))
                return false;
        (stamp == &trigger_time ? trigger_fraction : start_fraction) = fractionDigits(removeChar(f.raw(6), '_'));
        (*stamp)[0] = monthFirst ? v[0] : v[1];
        (*stamp)[1] = monthFirst ? v[1] : v[0];
        // The first two slots are month and day whichever order the file uses: "07/04" in a 1991
        // file and "04/07" in a later one both store 7, 4. The remaining fields keep their places.
        for (size_t i = 2; i < v.size(); ++i)
            (*stamp)[i] = v[i];
    }

    // 8, 9: data file type and time-stamp multiplier.
    ft.clear();
    timemult = 0;
    m_dTimeMult = 0.0;
    if (next < lines.size())
        ft = lineFields(false).text(0);
    if (next < lines.size()) {
        const CfgFields f = lineFields(false);
        if (!realField(f, 0, m_dTimeMult))
            return false;
        // Written as a negated comparison so that NaN would be refused too. It has to precede the
        // conversion below, because a double outside the range of int has no defined result there.
        if (!(std::abs(m_dTimeMult) <= MaxTimeMult))
            return fail(QStringLiteral("Configuration file %1: the time-stamp multiplier %2 is outside -%3..%3.")
                            .arg(name)
                            .arg(m_dTimeMult)
                            .arg(MaxTimeMult));
        // Only the whole part: a multiplier of 0.5 gives timemult 0, while m_dTimeMult keeps 0.5.
        timemult = int(std::trunc(m_dTimeMult));
    }

    if (ft.starts_with("ASCII"))
        m_dataType = DataType::Ascii;
    else if (ft == "BINARY")
        m_dataType = DataType::Binary;
    else
        return fail(QStringLiteral("Configuration file %1: the data file type \"%2\" is not supported. "
                                   "Only ASCII and BINARY data files can be read.")
                        .arg(name, comtradeText(ft)));

    // Both data readers cast this count to size_t, so zero and negative values must be stopped
    // here.
    if (sampleCount() < 1)
        return fail(QStringLiteral("Configuration file %1: the number of samples %2 is incorrect.")
                        .arg(name)
                        .arg(sampleCount()));
    return true;
}

// Reads N lines of sample number, time stamp, nA analog and nD digital fields. Each field first
// tries a quick scan and falls back to the general readers when it is not in the usual form. Lines
// after the Nth and columns after the last channel are ignored.
bool CCOMTRADE::readAscii(const QString& datPath, std::string_view bytes)
{
    const QString name = fileName(datPath);
    const size_t N = size_t(sampleCount());
    // A line of k columns takes at least k bytes, k - 1 commas and a line break, and only the last
    // line may lack the break. With 4 analog and 8 digital channels that is 14 columns, so 1000
    // samples need at least 13999 bytes.
    const size_t columns = m_bDataLogger ? 1 : 2 + size_t(nA) + size_t(nD);
    // A line needs a separator per column: a file too small for N lines of
    // that many columns is refused before the samples are sized.
    if (bytes.size() + 1 < N * columns || countLines(bytes) < N)
        return fail(QStringLiteral("The data file %1 holds only %2 samples; the configuration announces %3.")
                        .arg(name)
                        .arg(std::min(countLines(bytes), N))
                        .arg(N));

    data.resizeAscii(N, nA, nD);
    // One bit per digital channel, 16 to a word, rounded up: 20 channels take 2 words.
    status_or.assign((size_t(nD) + 15) / 16, 0);
    if (m_bDataLogger) {
        // The layout of data-logger ASCII lines is not known: values stay 0.
        std::fill(data.timestamp.begin(), data.timestamp.end(), 0);
        std::fill(data.value.begin(), data.value.end(), 0.0);
        std::fill(data.digital.begin(), data.digital.end(), std::uint16_t(0));
        return true;
    }

    // Lines as splitLines gives them, taken one at a time.
    std::string_view text = bytes;
    if (const size_t eof = text.find('\x1a'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    size_t pos = 0;
    // Needs no end test, because countLines has already shown that the text has at least N lines.
    auto nextLine = [&] {
        const char* start = text.data() + pos;
        const void* nl = std::memchr(start, '\n', text.size() - pos);
        const size_t len = nl ? size_t(static_cast<const char*>(nl) - start) : text.size() - pos;
        pos += nl ? len + 1 : len;
        std::string_view line(start, len);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    };

    for (size_t i = 0; i < N; ++i) {
        const std::string_view line = nextLine();
        // Fields are taken one by one as the line is scanned.
        const char* p = line.data();
        const char* const end = p + line.size();
        // State shared by the field readers below: p is the start of the next field, more tells
        // whether there is one, and taken counts the fields consumed, for the error messages.
        bool more = true;
        size_t taken = 0;
        auto next = [&](std::string_view& f) {
            if (!more)
                return false;
            const char* stop = p;
            while (stop != end && *stop != ',')
                ++stop;
            f = trimBlanks(std::string_view(p, size_t(stop - p)));
            // A comma means another field follows, even an empty one at the end of the line:
            // "1,2," has three fields, the last one empty.
            more = stop != end;
            p = more ? stop + 1 : end;
            ++taken;
            return true;
        };
        // Most fields are plain integers of up to 15 digits: read them while
        // scanning; anything else is left to the general field reader.
        auto plainInteger = [&](std::int64_t& out) {
            if (!more)
                return false;
            const char* q = p;
            while (q != end && (*q == ' ' || *q == '\t'))
                ++q;
            const bool negative = q != end && *q == '-';
            if (q != end && (*q == '-' || *q == '+'))
                ++q;
            const char* const digits = q;
            std::int64_t v = 0;
            while (q != end && unsigned(*q - '0') < 10u && q - digits < 15)
                v = v * 10 + (*q++ - '0');
            const char* r = q;
            while (r != end && (*r == ' ' || *r == '\t' || *r == '\r'))
                ++r;
            // Declining leaves p, more and taken untouched, so next can read the same field again.
            // This happens for empty fields, decimals and numbers of more than 15 digits, whose
            // remaining digits are found where a comma should be.
            if (q == digits || (r != end && *r != ','))
                return false;
            out = negative ? -v : v;
            more = r != end;
            p = more ? r + 1 : end;
            ++taken;
            return true;
        };
        // The number found is the commas plus one, counted over the whole line and not up to the
        // point where reading stopped.
        auto shortLine = [&] {
            const size_t found = size_t(std::count(line.begin(), line.end(), ',')) + 1;
            return fail(QStringLiteral("Data file %1, line %2: %3 values expected, %4 found.")
                            .arg(name)
                            .arg(i + 1)
                            .arg(columns)
                            .arg(found));
        };
        auto bad = [&](size_t k, std::string_view f) {
            return fail(QStringLiteral("Data file %1, line %2: field %3 (\"%4\") is not a number.")
                            .arg(name)
                            .arg(i + 1)
                            .arg(k + 1)
                            .arg(comtradeText(std::string(f))));
        };
        std::string_view f;
        std::int64_t stamp = 0;
        // The sample number is consumed only to reach the next field; its value is not kept and
        // stamp is reused for the time stamp.
        if (!plainInteger(stamp) && !next(f))
            return shortLine();
        if (plainInteger(stamp)) {
            data.timestamp[i] = toInt(stamp);
        } else {
            if (!next(f))
                return shortLine();
            // An empty time stamp counts as 0, text without a leading number is an error, and
            // "100.7" gives 100.
            if (!f.empty() && numberPrefix(f) == 0)
                return bad(1, f);
            data.timestamp[i] = toInt(leadingInteger(f));
        }
        // Points at sample i of channel 0; the same sample of channel c lies c * N further on.
        double* values = data.value.data() + i;
        for (int c = 0; c < nA; ++c) {
            if (std::int64_t v; plainInteger(v)) {
                values[size_t(c) * N] = double(v);
                continue;
            }
            if (!next(f))
                return shortLine();
            // fastReal fails on an empty field, so that case is set to 0 beforehand. taken already
            // includes the field just read, hence taken - 1 as its zero-based index.
            if (f.empty())
                values[size_t(c) * N] = 0.0;
            else if (!fastReal(f, values[size_t(c) * N]))
                return bad(taken - 1, f);
        }
        std::uint16_t* digital = data.digital.data() + i * size_t(nD);
        for (int c = 0; c < nD; ++c) {
            // A lone 0 or 1, the usual field, without the general scan.
            if (more && p != end && (*p == '0' || *p == '1') &&
                (p + 1 == end || p[1] == ',' || (p[1] == '\r' && p + 2 == end))) {
                digital[c] = std::uint16_t(*p - '0');
                more = p + 1 != end && p[1] == ',';
                p = more ? p + 2 : end;
                ++taken;
                // Channel 19 sets bit 3 of word 1, the same packing that readBinary finds in the
                // file.
                if (digital[c])
                    status_or[size_t(c) / 16] |= std::uint16_t(1u << (c % 16));
                continue;
            }
            if (!next(f))
                return shortLine();
            if (f.size() == 1 && (f[0] == '0' || f[0] == '1')) {
                digital[c] = std::uint16_t(f[0] - '0');
            } else {
                if (!f.empty() && numberPrefix(f) == 0)
                    return bad(taken - 1, f);
                digital[c] = std::uint16_t(leadingInteger(f));
            }
            if (digital[c])
                status_or[size_t(c) / 16] |= std::uint16_t(1u << (c % 16));
        }
    }
    // As for BINARY data: the initial selection shows the channels that are ever set.
    for (size_t w = 0; w < status_or.size() && w < status_mask.size(); ++w)
        status_mask[w] = status_or[w];
    return true;
}

// Reads fixed-size records: a head of sample number and time stamp, 4 bytes each, then one 16-bit
// word per analog channel, then the digital channels packed 16 to a word.
bool CCOMTRADE::readBinary(const QString& datPath, QFile& file)
{
    const qint64 size = file.size();
    const QString name = fileName(datPath);
    const size_t N = size_t(sampleCount());
    const size_t words = (size_t(nD) + 15) / 16;
    const size_t head = m_bDataLogger ? 0 : 8;
    // With 4 analog and 20 digital channels a record takes 8 + 8 + 4 = 20 bytes.
    const size_t record = head + 2 * size_t(nA) + 2 * words;
    // Possible only for a data logger without channels, as it has no head. The test also protects
    // the divisions by record below.
    if (record == 0)
        return fail(QStringLiteral("Configuration file %1 names no channels.").arg(name));
    // Refuse a sample count the file cannot hold before anything is sized by it.
    if (size_t(size) / record < N)
        return fail(QStringLiteral("The data file %1 is too short: %2 samples of %3 bytes need %4 bytes, "
                                   "the file has %5.")
                        .arg(name)
                        .arg(N)
                        .arg(record)
                        .arg(quint64(N) * record)
                        .arg(size));

    // The store sizes its status array by statusWords(), so words must stay the same number per
    // sample; otherwise the status pointer below would drift from the rows that operator[]
    // expects.
    data.resizeBinary(N, nA, nD);
    status_or.assign(words, 0);

    // Bytes are put together one by one because the file is little-endian and the words may lie at
    // odd addresses, so neither the byte order nor the alignment rules of the host matter.
    auto le16 = [](const char* p) {
        return std::uint16_t(std::uint8_t(p[0]) | (std::uint16_t(std::uint8_t(p[1])) << 8));
    };
    auto le32 = [](const char* p) {
        return std::int32_t(std::uint32_t(std::uint8_t(p[0])) | (std::uint32_t(std::uint8_t(p[1])) << 8) |
                            (std::uint32_t(std::uint8_t(p[2])) << 16) | (std::uint32_t(std::uint8_t(p[3])) << 24));
    };

    // Read in pieces: the samples are the only large memory a load touches.
    const size_t perChunk = std::max<size_t>(1, (256 * 1024) / record);
    // A piece holds whole records, so no field is ever split between two reads. At 20 bytes per
    // record that is 13107 records; a record above 256 KiB is read alone.
    std::vector<char> chunk(perChunk * record);
    std::int16_t* raw = data.raw.data();
    std::uint16_t* status = data.status.data();
    std::uint16_t* orWords = status_or.data();
    for (size_t first = 0; first < N; first += perChunk) {
        const size_t count = std::min(perChunk, N - first);
        const qint64 want = qint64(count * record);
        if (file.read(chunk.data(), want) != want)
            return fail(QStringLiteral("Cannot read the data file %1.").arg(datPath));
        // Field by field over the piece: each output array is written in
        // one forward run, the piece's rows are read from the cache.
        const char* rows = chunk.data();
        std::int32_t* n = data.n.data() + first;
        std::int32_t* stamps = data.timestamp.data() + first;
        if (head) {
            for (size_t k = 0; k < count; ++k) {
                n[k] = le32(rows + k * record);
                stamps[k] = le32(rows + k * record + 4);
            }
        } else {
            // Data-logger records carry no sample number or time stamp, so both are set to 0.
            std::fill_n(n, count, 0);
            std::fill_n(stamps, count, 0);
        }
        for (int c = 0; c < nA; ++c) {
            const char* p = rows + head + 2 * size_t(c);
            // Each channel has its own run of N values, and this piece continues it at first.
            std::int16_t* out = raw + size_t(c) * N + first;
            for (size_t k = 0; k < count; ++k)
                out[k] = std::int16_t(le16(p + k * record));
        }
        const char* bits = rows + head + 2 * size_t(nA);
        // status is not reset between pieces: it moves on by one sample per row, so the pieces
        // must be handled in file order.
        for (size_t k = 0; k < count; ++k, status += words) {
            for (size_t w = 0; w < words; ++w) {
                const std::uint16_t word = le16(bits + k * record + 2 * w);
                // Collects every bit that is set in at least one sample.
                orWords[w] |= word;
                status[w] = word;
            }
        }
    }
    // The initial selection of digital channels: those that are set at least once. Words for which
    // status_mask has no room are left out.
    for (size_t w = 0; w < words && w < status_mask.size(); ++w)
        status_mask[w] = orWords[w];
    return true;
}
