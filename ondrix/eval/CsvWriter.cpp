#include "ondrix/eval/CsvWriter.h"

#include <charconv>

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

template <class T>
void put(std::string& out, T v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

template <class T>
void appendRows(std::string& out, size_t from, size_t to, std::span<const std::int32_t> stamps,
                const std::vector<std::span<const T>>& channels)
{
    out.reserve(out.size() + (to - from) * (12 + 8 * channels.size()));
    for (size_t i = from; i < to; ++i) {
        put(out, static_cast<unsigned long long>(i + 1));
        out += ',';
        put(out, i < stamps.size() ? stamps[i] : 0);
        for (const auto& ch : channels) {
            out += ',';
            put(out, i < ch.size() ? ch[i] : T(0));
        }
        out += '\n';
    }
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
