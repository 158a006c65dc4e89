#pragma once

#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"

#include <memory>

// The relay's calibration factors, input registers 59000..59018, each word
// in units of 0.0001. Which register fills which slot depends on the model;
// the users address the slots.
class CInfoCalFactor : public CMapBlock {
public:
    explicit CInfoCalFactor(const ModelContext& ctx);

    double m_adFactor[27] = {};       // every model but VANTE
    double m_adVanteFactor[6] = {};   // VANTE: Vs1, Vs2, Vs12, each low then high
};

// Every code has a factor map (unknown codes take the default one).
std::unique_ptr<CInfoCalFactor> createInfoCalFactor(const ModelContext& ctx);
