#pragma once

// The framework's object tags inside one archive: a new class is written as
// 0xFFFF, schema, name length and name; a class met before as 0x8000 + its
// index. Classes and objects share one index count starting at 1.

#include "chart/GlyndtGlobal.h"

#include <memory>
#include <vector>

namespace glyndt {

class ObjectArchive {
public:
    explicit ObjectArchive(Archive& ar) : m_ar(ar) {}

    void WriteObject(const CObject& obj);
    // Reads the tag, creates the object of its class and loads it. Throws
    // ArchiveError on an unknown class, a wrong schema, a null or repeated
    // object, or a class that is not `required`.
    std::unique_ptr<CObject> ReadObject(const CRuntimeClass* required);

private:
    const CRuntimeClass* ReadClass();

    Archive& m_ar;
    // Entry i is the class at archive index i + 1, or null for an object.
    std::vector<const CRuntimeClass*> m_map;
};

} // namespace glyndt
