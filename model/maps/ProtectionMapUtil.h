#pragma once

#include "model/ModelContext.h"

// Helpers shared by the protection map sources; not for use elsewhere.
namespace protmap {

// A key stands for its element when it is anywhere in the element list.
inline bool has(const ModelContext& c, const char* key)
{
    return c.IndexOfProtectionElement(QLatin1String(key)) != -1;
}

inline bool optionP2(const ModelContext& c)
{
    return c.m_strOptionP == QLatin1String("P2");
}

} // namespace protmap
