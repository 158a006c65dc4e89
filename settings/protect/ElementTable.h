#pragma once

#include "common/UserMessages.h"

#include <QString>

#include <optional>
#include <span>

class CInfoProtection;
class CKVZSetDoc;

// The protection elements a sheet can show, by element key: tab title,
// record in the setting group, curve and curve element code. No widgets.
namespace protect {

// What an element's curve comes from.
enum class CurveElement { None, PhaseTime, GroundTime, Overvoltage, Undervoltage, GroundOvervoltage };

// The records of a setting group an element key names.
enum class RecordKind {
    IOCR, TOCR, IOCGR, TOCGR, NSOCR, INRUSH, UCR, THERMAL, ARECL, COLDLOAD, CBF, SGR,
    OVR, UVR, OVGR, NSOVR, FREQ, DFDT, UBOC, STALL, START,
};

struct ElementInfo {
    const char* key;
    ui::TextId title;
    RecordKind record;
    int stage;              // element of the record's array (first feeder)
    int secondFeederStage;  // on the dual-feeder models' second page; -1: the same
    CurveElement curve;
    int curveCode;          // 0: no curve
};

// The 39 elements in the sheet's member order.
std::span<const ElementInfo> elementTable();
// Null for a key that is not in the table.
const ElementInfo* elementInfo(const QString& key);

// The record a key names in a group, for the feeder shown (1 only on the
// second page of the dual-feeder models). Null when the key is unknown or
// the group holds no such element.
struct ElementRecord {
    const void* record = nullptr;
    int* function = nullptr;
};
ElementRecord elementRecord(CInfoProtection& group, const QString& key, int feeder = 0);
// The element's Function value; none when the record is missing.
std::optional<int> functionValue(const CInfoProtection& group, const QString& key, int feeder = 0);
// The stage (array element) the key shows for the feeder.
int stageOf(const ElementInfo& info, int feeder);
// The curve element code of the key on a feeder: the time-overcurrent
// elements of the second feeder have codes of their own (10, 11).
int curveCodeOf(const QString& key, int feeder = 0);

// The protection block of setting group `group` of a document: the group's
// block on the four-group models, the one block on the others; null when
// the document has none.
CInfoProtection* protectionGroup(CKVZSetDoc& doc, int group);

} // namespace protect
