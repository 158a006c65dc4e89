#pragma once

#include "settings/PageTable.h"

class CMapBlock;
class CInfoSetting;
class CInfoEasylogic;
struct ModelContext;

// The contact-input and logic-element (contact output, LED, user logic)
// pages as tables on the stages of their block, and which block and record
// a page edits.
namespace settings {

// Contact In: the function of each input, the rows at offsets 0..6 of the
// block's contact-input stage (the single-group block has four).
const PageTable& contactInputTable();
// One logic element: logic type, eight inputs, reset type, reset delay, and
// on the four-group family the reset input (the record's rows differ).
const PageTable& logicElementTable(bool fourGroup);

// The block a page edits and the record of its stage; no record when the
// block is missing or the index lies outside its array.
struct StageSource {
    CMapBlock* block = nullptr;
    const void* record = nullptr;
};
// Output record `index`: of the user-logic block on the four-group family,
// of the system block otherwise.
StageSource logicElementSource(const ModelContext& ctx, CInfoSetting* setting, CInfoEasylogic* easylogic,
                               int index);
StageSource contactInputSource(const ModelContext& ctx, CInfoSetting* setting, CInfoEasylogic* easylogic);

// Offsets of a logic element's rows the page code reads.
constexpr int kLogicTypeOffset = 0;
constexpr int kResetTypeOffset = 9;

} // namespace settings
