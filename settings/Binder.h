#pragma once

#include "model/maps/MapBlock.h"
#include "settings/PageTable.h"

#include <QString>
#include <QStringList>

#include <optional>

class CInfoSetting;
class SignalTables;

// Reads a page table against the block the page edits: finds each row's
// register entry, evaluates the rules, gives the texts and lists, and moves
// values between the controls' texts and the block. No widgets.
namespace settings {

// What a page works on while it refreshes or exchanges: the model, its
// block and, on a stage page, the stage of the record it edits.
struct PageEnv {
    const ModelContext& ctx;
    CMapBlock* block = nullptr;
    const CMapBlock::Stage* stage = nullptr;
    int language = 0;
    const SignalTables* signalTables = nullptr;
    std::uint32_t pageBit = 0;    // bit of the rows that name none
};

// The entry of a register; null when the block (or the stage) has none.
CRegEntry* entryOf(Reg reg, const PageEnv& env);
// The entry a row shows and edits: its register's, or for a row that keeps
// a left-out field (Row::keepsLocal) the stage's entry held outside the block.
CRegEntry* rowEntry(const Row& row, const PageEnv& env);
// The value of a register, 0 when the block lacks it.
double registerValue(Reg reg, const PageEnv& env);

bool holds(const Rule& rule, const PageEnv& env);

// The block has what the row shows: its register (the clock's four or
// three), or nothing needed (password, label).
bool isBound(const Row& row, const PageEnv& env);
// A group is offered when one of its rows is bound and its rule holds.
bool isOffered(const Group& group, const PageEnv& env);
// Visibility: false for a row the block does not bind; nullopt when the
// row's visibility is not known (it keeps what it shows).
std::optional<bool> visibility(const Row& row, const PageEnv& env);
bool isEnabled(const Row& row, const PageEnv& env);
// The row takes typed text back into the block.
bool isEditKind(Kind kind);
bool isComboKind(Kind kind);

QString captionText(const Row& row);
QString captionText(const Group& group);
QStringList listEntries(ListId list, const PageEnv& env, bool turkish);
QStringList listEntries(const Row& row, const PageEnv& env);

// The range an edit checks against, with step and decimals resolved from
// the register's scale where the table leaves them.
Limits limitsOf(const Row& row, const PageEnv& env);
QString rangeLabelText(const Row& row, const PageEnv& env);
QString unitLabelText(const Row& row, const PageEnv& env);
std::uint32_t modifiedBit(const Row& row, const PageEnv& env);

// Loading direction: the text the control shows for the row's value.
QString shownText(const Row& row, const PageEnv& env);

// Combos: the entry for the stored value (-1 when it lies outside the list
// of `count` entries) and storing a selection.
int comboIndex(const Row& row, const PageEnv& env, int count);
bool storeComboIndex(const Row& row, const PageEnv& env, int index);

// Saving direction: the text of an edit taken into the block. On failure
// the value stays and `message` is what the user is told.
struct TakeResult {
    bool ok = true;
    bool changed = false;
    QString message;
};
TakeResult takeText(const Row& row, const PageEnv& env, const QString& text);

// The password a read stored (four characters at most).
QString passwordText(const CInfoSetting& block);

} // namespace settings
