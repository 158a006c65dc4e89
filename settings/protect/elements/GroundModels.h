#pragma once

#include "model/ModelContext.h"

#include <QLatin1String>

// Model tests that the ground elements' pages share.
namespace protect::ground {

inline bool isOptionP1(const ModelContext& c) { return c.m_strOptionP == QLatin1String("P1"); }
inline bool isI6FiveAmp(const ModelContext& c) { return c.IsI6() && c.IsRated5A(); }
inline bool isRunaInModel(const ModelContext& c) { return c.IsRUNAIR() || c.IsRUNAIE(); }
inline bool isFirstTova1A(const ModelContext& c) { return c.m_nDeviceCode == 0; }

} // namespace protect::ground
