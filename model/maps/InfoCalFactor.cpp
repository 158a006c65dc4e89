/*
 * Binds calibration registers to slots of two arrays in the block, with one branch for each model
 * group. The constructor does all the mapping and the factory just wraps it. Slot numbers are what
 * the users rely on, so a register may move between models while its slot keeps its place.
 */
#include "model/maps/InfoCalFactor.h"

namespace {
// One count is 0.0001, so a word of 10000 stands for a factor of 1.0.
constexpr double kFactor = 0.0001;
} // namespace

CInfoCalFactor::CInfoCalFactor(const ModelContext& ctx)
{
    double* s = m_adFactor;
    double* v = m_adVanteFactor;
    if (ctx.IsVANTE()) {
        // The third key repeats "Vs1" as the relay's map names it.
        AddRows({
            {59000, "CAL Vs1 Low", v[0], kFactor},
            {59001, "CAL Vs1 High", v[1], kFactor},
            {59002, "CAL Vs1 Low", v[2], kFactor},
            {59003, "CAL Vs2 High", v[3], kFactor},
            {59004, "CAL Vs12 Low", v[4], kFactor},
            {59005, "CAL Vs12 High", v[5], kFactor},
        });
    } else if (ctx.IsTOVB()) {
        // Register and slot run in step here, from 59000 in slot 0 to 59015 in slot 15.
        for (int k = 0; k < 16; ++k)
            AddRows({{59000 + k, "CAL Factor", s[k], kFactor}});
    } else if (ctx.IsNEVA()) {
        // The slot cannot be computed from the register: 59008 goes to slot 16, and the last pair
        // is crossed, 59017 to slot 26 and 59018 to slot 25.
        AddRows({
            {59000, "CAL Factor", s[0], kFactor},
            {59001, "CAL Factor", s[1], kFactor},
            {59002, "CAL Factor", s[2], kFactor},
            {59003, "CAL Factor", s[3], kFactor},
            {59004, "CAL Factor", s[4], kFactor},
            {59005, "CAL Factor", s[5], kFactor},
            {59008, "CAL Factor", s[16], kFactor},
            {59009, "CAL Factor", s[17], kFactor},
            {59010, "CAL Factor", s[18], kFactor},
            {59017, "CAL Factor", s[26], kFactor},
            {59018, "CAL Factor", s[25], kFactor},
        });
    } else if (ctx.IsDARO()) {
        // Register pairs land in their slots swapped.
        AddRows({
            {59000, "CAL Factor", s[0], kFactor},
            {59001, "CAL Factor", s[1], kFactor},
            {59011, "CAL Factor", s[20], kFactor},
            {59012, "CAL Factor", s[19], kFactor},
            {59013, "CAL Factor", s[22], kFactor},
            {59014, "CAL Factor", s[21], kFactor},
            {59015, "CAL Factor", s[24], kFactor},
            {59016, "CAL Factor", s[23], kFactor},
            {59017, "CAL Factor", s[26], kFactor},
            {59018, "CAL Factor", s[25], kFactor},
        });
    } else {
        // Default for models without a branch above: 59000 to 59007 fill slots 0 to 7, and the
        // other slots keep their 0.
        for (int k = 0; k < 8; ++k)
            AddRows({{59000 + k, "CAL Factor", s[k], kFactor}});
    }
}

std::unique_ptr<CInfoCalFactor> createInfoCalFactor(const ModelContext& ctx)
{
    return std::make_unique<CInfoCalFactor>(ctx);
}
