/*
 * Holds the pieces that several element pages share: the Function and Block rows and a
 * rating-dependent list of current limits. The two rows meet at offset 0, which Function edits and
 * Block's enable rule tests.
 */
#include "settings/protect/elements/SchemeElements.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "model/ModelContext.h"

#include <QString>

using namespace settings;

namespace protect::elements {

namespace {

QString rangeText(double min, double max)
{
    // The text is made from the bounds themselves, so 0.5 and 2.5 read (0.50~2.50) and cannot
    // drift from the limits.
    return QStringLiteral("(%1~%2)").arg(num::fixed(min, 2), num::fixed(max, 2));
}

Limits currentLimits(double min, double max, double step, int factor, const char* unit)
{
    return {.min = min, .max = max, .step = step, .decimals = 2, .factor = factor, .text = rangeText(min, max),
            .unit = QString::fromLatin1(unit)};
}

} // namespace

std::vector<LimitsCase> ratedCurrentRanges(double min1, double max1, bool ctFactor)
{
    std::vector<LimitsCase> cases{
        {.when = modelIs(&ModelContext::IsRUNAIR) || modelIs(&ModelContext::IsRUNAIE) ||
                 modelIs(&ModelContext::IsTOVKIE),
         .limits = currentLimits(min1, max1, 0.01, 1, "*In")},
    };
    // This has to stand before the plain 5 A case, which accepts the same models but with factor
    // 1.
    if (ctFactor)
        cases.push_back({.when = modelIs(&ModelContext::IsI6) && modelIs(&ModelContext::IsRated5A),
                         .limits = currentLimits(5 * min1, 5 * max1, 0.05, 5, "A")});
    cases.push_back({.when = modelIs(&ModelContext::IsRated5A), .limits = currentLimits(5 * min1, 5 * max1, 0.05, 1, "A")});
    // Whatever is not matched above takes the base range in amperes.
    cases.push_back({.when = always(), .limits = currentLimits(min1, max1, 0.01, 1, "A")});
    return cases;
}

Row functionRow(bool turkishList)
{
    // There is no enable rule here: the other rows are enabled by this register being nonzero, so
    // it must stay reachable at zero.
    return Row{.control = 1322, .kind = Kind::Combo, .label = 2401, .caption = txt::Function, .reg = off(0),
               .list = ListId::Function, .turkishList = turkishList, .refreshOnSelect = true};
}

Row blockRow(int offset)
{
    return Row{.control = 2110, .kind = Kind::Combo, .label = 2642, .caption = txt::Block, .reg = off(offset),
               .list = ListId::Signals, .enable = nonZero(off(0))};
}

} // namespace protect::elements
