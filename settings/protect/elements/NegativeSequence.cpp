/*
 * Builds the negative-sequence overcurrent page from the shared pickup-and-delay stage, with a
 * dual-feeder pickup from 0.01 A and one delay range up to 180 s for all models.
 */
#include "settings/protect/elements/PhaseElements.h"

using namespace settings;

namespace protect {

const PageTable& nsocrPageTable()
{
    static const PageTable table = overcurrentStageTable(
        1075, 2450, "Negative Phase Sequence Overcurrent",
        phasePickupCases({.min = 0.01, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.01~20.00)", .unit = "A"}),
        {{.when = always(),
          .limits = {.min = 0.00, .max = 180.00, .step = 0.01, .decimals = 2, .text = "(0.00~180.00)"}}});
    return table;
}

} // namespace protect
