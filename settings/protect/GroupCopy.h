#pragma once

#include <QString>

class CInfoProtection;
class CKVZSetDoc;

// Copying one setting group's protection settings into another. No widgets.
namespace protect {

// "P2", "P3", "P4" give 1, 2, 3; any other name group 0.
int groupIndexOf(const QString& name);

// Every record of the source into the destination, each whole: the arrays
// element by element (as far as both reach), then the fixed records. The
// blocks' register entries stay bound to the destination's own fields.
void copyProtectionGroup(const CInfoProtection& source, CInfoProtection& destination);

enum class CopyResult { Copied, NothingLoaded, NoSuchGroup };
// The copy of the dialog's CONFIRM: only with a relay connected or a setting
// file loaded, and only between the document's four groups. After a copy
// the document has the views refresh the destination group.
CopyResult copyGroup(CKVZSetDoc& doc, int source, int destination);

} // namespace protect
