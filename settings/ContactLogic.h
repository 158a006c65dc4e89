#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

struct ModelContext;
class SignalTables;

// What the contact-input, contact-output, LED and user-logic pages show
// beside their tables (settings/ContactTables.h), without widgets: the option
// lists (a combo's index is the value the relay gets), tab and page titles,
// the record a tab edits, the modified bit of a record and the diagrams.
namespace settings {

// A fixed option list of Latin-1 names.
QStringList listOf(std::initializer_list<const char*> names);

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

// Resource id of the diagram a record's reset and logic type select; 0 when
// the pair selects none (logic type above 3, reset type other than 0 or 1).
int logicDiagramId(const ModelContext& ctx, int resetType, int logicType);
// The twelve diagram ids.
const int* allLogicDiagramIds(int* count);

} // namespace settings
