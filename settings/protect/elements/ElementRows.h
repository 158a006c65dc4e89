#pragma once

#include "settings/PageTable.h"

// Rows most element pages share, at their stage's offsets.
namespace protect::elements {

// The Function row every element page opens with (control 1322, offset 0).
settings::Row functionRow(bool turkishList);
// The Block row (control 2110) at the stage offset, enabled with the Function.
settings::Row blockRow(int offset);

} // namespace protect::elements
