#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct ModelContext;
class CInfoSetting;
class CInfoEasylogic;
class SignalTables;

// What the contact-input, contact-output, LED and user-logic pages show and
// store, without widgets: the option lists (a combo's index is the value the
// relay gets), tab and page titles, the record a tab edits, the modified bit
// of an edit, and which controls a reset type shows.
namespace settings {

enum LogicType { LogicOR8 = 0, LogicHalfOR8 = 1, LogicAND8 = 2, LogicHalfAND8 = 3 };
enum ResetType { ResetSelf = 0, ResetManual = 1 };

QStringList logicTypeNames();
QStringList resetTypeNames();
// Reset inputs of the four-group family (17 entries).
QStringList resetInputNames(int language);
// The functions a contact input can have, in the order the relay numbers them.
QStringList contactInputFunctions(const ModelContext& ctx, int language);
// Contact inputs the page edits: 7 on the four-group family, else 4.
int contactInputCount(const ModelContext& ctx);
// Signals a logic input can take: the fixed list of codes 0 and 1, else the
// family's list from the document's tables.
QStringList outputSignalNames(const ModelContext& ctx, int language, const SignalTables& tables);

// One logic element of either block, seen through the fields both records share.
struct LogicRecordRef {
    int* logicType = nullptr;
    int* logicInput = nullptr;     // eight ints
    int* resetType = nullptr;
    int* resetInput = nullptr;     // four-group family only, else null
    double* resetDelay = nullptr;
    bool valid() const { return logicType != nullptr; }
};

// Record `index` of the output array of the model's block (the user-logic
// block on the four-group family, the system block otherwise); an invalid
// reference when the block is missing or the index lies outside its array.
LogicRecordRef logicRecord(const ModelContext& ctx, CInfoSetting* setting, CInfoEasylogic* easylogic,
                           int index);
// The contact input word k (0-based) of the model's block; null when absent.
int* contactInputWord(const ModelContext& ctx, CInfoSetting* setting, CInfoEasylogic* easylogic, int k);

// Pages of the contact sheet: Contact In, then one per output record
// (contact outputs, and on the four-group family its LEDs and user-logic
// blocks). None on VANTE.
int contactSheetPageCount(const ModelContext& ctx);
QStringList contactSheetTabTitles(const ModelContext& ctx);
// Pages of the LED sheet: four LEDs, none on VANTE.
int ledSheetPageCount(const ModelContext& ctx);
QStringList ledSheetTabTitles(const ModelContext& ctx);

// Record a page edits, from the setting sheet's page and the nested sheet's tab.
int recordIndexOfContactTab(int contactTab);
int recordIndexOfLedTab(const ModelContext& ctx, int ledTab);

// Title shown above the output page's diagram for a record.
QString outputPageTitle(const ModelContext& ctx, int recordIndex);

// Modified-mask bits of the page edits.
constexpr std::uint32_t kContactInputBit = 0x20;
std::uint32_t outputRecordBit(const ModelContext& ctx, int recordIndex);

// Which of the reset controls a reset type shows. The delay label, edit and
// range text go together; "Annunciator" is the single-group models' latch
// text, the reset-input combo the four-group family's. A value other than
// SELF or MANUAL changes no visibility (nullopt).
struct ResetControls {
    bool delay = false;
    bool annunciator = false;
    bool resetInput = false;
};
std::optional<ResetControls> resetControlsFor(const ModelContext& ctx, int resetType);

// Resource id of the diagram a record's reset and logic type select; 0 when
// the pair selects none (logic type above 3, reset type other than 0 or 1).
int logicDiagramId(const ModelContext& ctx, int resetType, int logicType);
// The twelve diagram ids.
const int* allLogicDiagramIds(int* count);

// Reset delay range of the output pages.
constexpr double kResetDelayMin = 0.0;
constexpr double kResetDelayMax = 60.0;
constexpr double kResetDelayStep = 0.01;
constexpr int kResetDelayScale = 100;

} // namespace settings
