#pragma once

#include "model/ModelContext.h"

#include <stdexcept>
#include <string>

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

// Register numbers are 16 bits; a map that computed one outside that range
// would wrap on the wire onto an unrelated register.
inline void checkRegister(int reg)
{
    if (reg < 0 || reg > 65535)
        throw std::logic_error("protection register " + std::to_string(reg) + " outside 0..65535");
}

} // namespace protmap
