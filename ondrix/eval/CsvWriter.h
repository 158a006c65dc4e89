#pragma once

// Text of the CSV export: a header "Sampling,time,<name>,..." and one line
// "k,stamp,v,..." per sample; lines end with a line feed. The caller writes
// the bytes; nothing here touches a file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ondrix::csv {

// Each name followed by ","; "_" in a name becomes a blank.
std::string Header(const std::vector<std::string>& names);

// Lines for samples [from, to), numbered from 1. Channels hold the stored
// values: 16-bit words of a BINARY record or the values of an ASCII one.
void AppendRows(std::string& out, size_t from, size_t to, std::span<const std::int32_t> stamps,
                const std::vector<std::span<const std::int16_t>>& channels);
void AppendRows(std::string& out, size_t from, size_t to, std::span<const std::int32_t> stamps,
                const std::vector<std::span<const double>>& channels);

} // namespace ondrix::csv
