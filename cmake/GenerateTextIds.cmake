# Turns the English string table ("id<TAB>Name<TAB>text" lines) into
#   HEADER   common/TextIds.h: `inline constexpr ui::TextId Name{id, "text"}`
#            in namespace txt, and txt::kAll with every row;
#   SHIPPED  the table without the names ("id<TAB>text"), the language file
#            shipped beside the programs;
#   SOURCE   a C++ source that builds the shipped bytes into the programs.
# Run as: cmake -DTABLE=... -DHEADER=... -DSHIPPED=... -DSOURCE=... -P GenerateTextIds.cmake
#
# The code has no other way to name a table text than these constants
# (ui::str takes a ui::TextId, not an id), so a text id that is not in the
# table fails the build as an unknown name. A table row without a well-formed
# id and name, or with an id or name used before, stops the build here.
# Outputs are only rewritten when their content changes; STAMP, when given,
# is touched on every run.

foreach(var TABLE HEADER SHIPPED SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "GenerateTextIds: ${var} not given")
  endif()
endforeach()

file(READ "${TABLE}" table)
string(ASCII 1 kBackslashes)
string(ASCII 2 kNewline)
string(ASCII 3 kReturn)
string(ASCII 4 kTab)
if(table MATCHES "[${kBackslashes}-${kTab}]")
  message(FATAL_ERROR "${TABLE}: control characters in the table")
endif()

# A table text as the body of a C++ string literal. The table's escapes \n,
# \r, \t and \\ are C++'s too; any other backslash stands for itself.
function(cxx_literal text out)
  string(REPLACE "\\\\" "${kBackslashes}" t "${text}")
  string(REPLACE "\\n" "${kNewline}" t "${t}")
  string(REPLACE "\\r" "${kReturn}" t "${t}")
  string(REPLACE "\\t" "${kTab}" t "${t}")
  string(REPLACE "\\" "\\\\" t "${t}")
  string(REPLACE "\"" "\\\"" t "${t}")
  string(REPLACE "${kBackslashes}" "\\\\" t "${t}")
  string(REPLACE "${kNewline}" "\\n" t "${t}")
  string(REPLACE "${kReturn}" "\\r" t "${t}")
  string(REPLACE "${kTab}" "\\t" t "${t}")
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

set(constants "")
set(all "")
set(shipped "# English string table of KVZSet, \"id<TAB>text\" (generated from strings_en.tsv).\n")
string(APPEND shipped "# \\n, \\r, \\t and \\\\ stand for a line break, a carriage return, a tab and a backslash.\n")
set(line_no 0)
# Lines are cut by position: the texts may hold ';' and brackets, which a
# CMake list would split on.
while(NOT table STREQUAL "")
  math(EXPR line_no "${line_no} + 1")
  string(FIND "${table}" "\n" eol)
  if(eol EQUAL -1)
    set(line "${table}")
    set(table "")
  else()
    string(SUBSTRING "${table}" 0 ${eol} line)
    math(EXPR next "${eol} + 1")
    string(SUBSTRING "${table}" ${next} -1 table)
  endif()
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9][0-9]?[0-9]?[0-9]?[0-9]?)\t([A-Z][A-Za-z0-9]*)\t(.*)$")
    message(FATAL_ERROR "${TABLE}:${line_no}: not \"id<TAB>Name<TAB>text\" (Name: CamelCase letters and digits)")
  endif()
  set(id "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(text "${CMAKE_MATCH_3}")
  math(EXPR id "${id}")  # drops leading zeros
  if(id GREATER 65535)
    message(FATAL_ERROR "${TABLE}:${line_no}: id ${id} above 65535")
  endif()
  if(DEFINED seen_id_${id})
    message(FATAL_ERROR "${TABLE}:${line_no}: id ${id} already on line ${seen_id_${id}}")
  endif()
  if(DEFINED seen_name_${name})
    message(FATAL_ERROR "${TABLE}:${line_no}: name ${name} already on line ${seen_name_${name}}")
  endif()
  set(seen_id_${id} ${line_no})
  set(seen_name_${name} ${line_no})

  cxx_literal("${text}" literal)
  string(APPEND constants "inline constexpr ui::TextId ${name}{${id}, \"${literal}\"};\n")
  string(APPEND all "    ${name},\n")
  string(APPEND shipped "${id}\t${text}\n")
endwhile()

function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

write_if_changed("${HEADER}" "// Generated from common/strings/strings_en.tsv; do not edit.
#pragma once

#include \"common/UserMessages.h\"

// The texts of the string table by name: ui::str(txt::NotConnected).
namespace txt {

${constants}
// Every row of the table, in its order.
inline constexpr ui::TextId kAll[] = {
${all}};

} // namespace txt
")

write_if_changed("${SHIPPED}" "${shipped}")

file(READ "${SHIPPED}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")  # 16 bytes a line
write_if_changed("${SOURCE}" "// Generated from common/strings/strings_en.tsv; do not edit.
#include \"common/BuiltinStrings.h\"

namespace txt {
namespace {
const unsigned char kTable[] = {
${bytes}0};
} // namespace

std::string_view builtInTable()
{
    return {reinterpret_cast<const char*>(kTable), sizeof(kTable) - 1};
}

} // namespace txt
")

if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
