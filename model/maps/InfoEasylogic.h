#pragma once

#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"

#include <memory>
#include <vector>

// The user-logic configuration of the four-group models: four user-logic
// blocks, five contact outputs, six LEDs and seven contact inputs.
class CInfoEasylogic : public CMapBlock {
public:
    // The system block's element with a reset input before the reset delay;
    // a type of its own.
    struct KVZ_CONT_OUT {
        int nLogicType = 0;
        int anLogicInput[8] = {};
        int nResetType = 0;
        int nResetInput = 0;
        double dResetDelay = 0.0;
    };

    // On a model outside the four-group family the block stays empty.
    explicit CInfoEasylogic(const ModelContext& ctx);

    // Elements 0-4: contact outputs 1-5; 5-10: LEDs 1-6; 11-14: user-logic
    // blocks 1-4. Sized once, never resized.
    std::vector<KVZ_CONT_OUT> m_arrContOut;
    int m_anContactIn[7] = {};

private:
    void AddElement(const QString& prefix, int firstRegister, KVZ_CONT_OUT& element);
};

// The block of the models that have one (the four-group family); null otherwise.
std::unique_ptr<CInfoEasylogic> createInfoEasylogic(const ModelContext& ctx);
