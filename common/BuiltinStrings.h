#pragma once

#include <string_view>

namespace txt {

// The English string table built into the programs: the shipped
// "ResourceEnglish.tsv", "id<TAB>text" lines in UTF-8, generated from
// common/strings/strings_en.tsv like the constants of "common/TextIds.h".
std::string_view builtInTable();

} // namespace txt
