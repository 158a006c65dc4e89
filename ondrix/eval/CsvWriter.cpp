/*
 * Builds the text of the CSV export in memory: Header gives the title line, and both AppendRows
 * overloads add sample lines to the caller's string through one template. Rows are made for a
 * range of samples, so a caller can export a long record in pieces, and text already in the string
 * stays in front.
 */
#include "ondrix/eval/CsvWriter.h"

#include <charconv>
#include <type_traits>

namespace ondrix::csv {

std::string Header(const std::vector<std::string>& names)
{
    std::string s = "Sampling,time,";
    for (std::string n : names) {
        for (char& c : n)
            if (c == '_')
                c = ' ';
        s += n;
        s += ',';
    }
    s += '\n';
    return s;
}

namespace {

// Longest text of one value: a 64-bit number, or a double in its shortest form.
template <class T>
constexpr size_t MaxText = std::is_floating_point_v<T> ? 32 : 24;

template <class T>
void appendRows(std::string& out, size_t from, size_t to, std::span<const std::int32_t> stamps,
                const std::vector<std::span<const T>>& channels)
{
    if (to <= from)
        return;
    // Written in place into room for the longest lines, then cut to what was written.
    const size_t start = out.size();
    // Commas and line feeds are stored without a check against the end, so this bound must cover
    // the longest line. Two 16-bit channels get 2 * 24 + 2 * 25 + 1 = 99 bytes a line; the first
    // term also has room for the comma after the sample number.
    out.resize(start + (to - from) * (2 * MaxText<long long> + channels.size() * (MaxText<T> + 1) + 1));
    char* p = out.data() + start;
    char* const end = out.data() + out.size();
    for (size_t i = from; i < to; ++i) {
        p = std::to_chars(p, end, static_cast<unsigned long long>(i + 1)).ptr;
        *p++ = ',';
        p = std::to_chars(p, end, i < stamps.size() ? stamps[i] : 0).ptr;
        for (const auto& ch : channels) {
            *p++ = ',';
            // A channel shorter than the range is filled with 0, as are missing stamps, so the
            // columns stay aligned.
            p = std::to_chars(p, end, i < ch.size() ? ch[i] : T(0)).ptr;
        }
        *p++ = '\n';
    }
    out.resize(size_t(p - out.data()));
}

} // namespace

void AppendRows(std::string& out, size_t from, size_t to, std::span<const std::int32_t> stamps,
                const std::vector<std::span<const std::int16_t>>& channels)
{
    appendRows(out, from, to, stamps, channels);
}

void AppendRows(std::string& out, size_t from, size_t to, std::span<const std::int32_t> stamps,
                const std::vector<std::span<const double>>& channels)
{
    appendRows(out, from, to, stamps, channels);
}

} // namespace ondrix::csv
