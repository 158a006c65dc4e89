/*
 * Builds the protection register map of one setting group. The constructor checks the group, lets
 * StoreDefaults fill and size the element records, and only then adds the sections, whose entries
 * refer to those records. Four-group models get one map shifted by the group, while the others get
 * a fixed run of sections at absolute registers. Create wraps the same construction for callers
 * that prefer a null result and an error text to an exception.
 */
#include "model/maps/ProtectionInfo.h"

#include "model/ModelContext.h"
#include "model/maps/ProtectionMapUtil.h"

#include <stdexcept>

namespace {

QString groupError(int group)
{
    return QStringLiteral("Setting group index %1 is outside 0..%2; no protection block built.")
        .arg(group)
        .arg(CInfoProtection::kGroupCount - 1);
}

int checkedGroup(int group)
{
    if (!CInfoProtection::IsValidGroup(group))
        throw std::invalid_argument(groupError(group).toStdString());
    return group;
}

} // namespace

// The context's own group goes through the same check, so a current group outside 0..3 throws here
// too.
CInfoProtection::CInfoProtection(const ModelContext& context)
    : CInfoProtection(context, context.m_nCurrentGroup)
{
}

CInfoProtection::CInfoProtection(const ModelContext& context, int group)
{
    // The check also runs for single-group models, although the group does not change their
    // registers.
    checkedGroup(group);
    // This must come before the first section: the section methods take references into the
    // element vectors, which are empty until this call sizes them.
    StoreDefaults(context);

    if (context.IsTOVK()) {
        // Group 2, for example, starts at 2700 + 1000 * 2 = 4700.
        AddFourGroupMap(context, GroupBase(group));
        return;
    }

    // Single-group map: fixed section order, absolute registers. The order is
    // the transfer and setting-file order, not the order of the element list.
    AddPhaseInstantaneous(context);      //  1  2700-2707
    AddPhaseTimeOvercurrent(context);    //  2  2708-2713
    AddGroundInstantaneous(context);     //  3  2714-2721
    AddGroundTimeOvercurrent(context);   //  4  2722-2727
    AddSensitiveGround(context);         //  5  2728-2734
    AddUndercurrent(context);            //  6  2735-2738
    AddThermal(context);                 //  7  2739-2743
    AddNegativeSequence(context);        //  8  2744-2747
    AddOvervoltage(context);             //  9  2748-2759
    AddUndervoltage(context);            // 10  2760-2771
    AddGroundOvervoltage(context);       // 11  2772-2789
    AddNegativeSequenceVoltage(context); // 12  2790-2793
    AddFrequency1(context);              // 13  2794-2803, 2831
    AddFrequency2(context);              // 14  2900-2910
    AddAutoReclose(context);             // 15  2804-2815
    AddBreakerFailure(context);          // 16  2816-2819
    AddColdLoad(context);                // 17  2820-2824
    AddInrush(context);                  // 18  2825-2829
    AddThermalCoolingFactor(context);    // 19  2830
    AddUnbalance(context);               // 20  2850-2854
    AddStall(context);                   // 21  2855-2860
    AddStart(context);                   // 22  2861-2867
    AddRateOfChange(context);            // 23  2911-2920 or 2933-2942
    // Stages 3 and 4 join this block only on DARO P2, where rate of change has moved to 2933.
    // Elsewhere they go to the local block, so their 2911 does not clash with rate of change at
    // 2911.
    AddFrequency3(context);              // 24  2911-2921
    AddFrequency4(context);              // 25  2922-2932
    AddDualFeeder(context);              // 26  TOVB only
}

std::unique_ptr<CInfoProtection> CInfoProtection::Create(const ModelContext& context, int group,
                                                         QString* error)
{
    // Testing first keeps a bad group from reaching the constructor's throw. On success the error
    // text is left untouched, so callers must judge by the pointer.
    if (!IsValidGroup(group)) {
        if (error)
            *error = groupError(group);
        return nullptr;
    }
    return std::make_unique<CInfoProtection>(context, group);
}

void CInfoProtection::StoreDefaults(const ModelContext& c)
{
    // Current-dependent defaults: the first rule that holds decides.
    enum class CurrentClass { None, Tovb, OneAmp, FiveAmp };
    CurrentClass cls = CurrentClass::None;
    // TOVB is tested first, so it takes 20.0 and 0.5 even if a rated-current predicate also holds.
    // The models named beside IsRated1A likewise stay in the 1 A class whatever IsRated5A says.
    if (c.IsTOVB())
        cls = CurrentClass::Tovb;
    else if (c.IsRated1A() || c.IsRUNAIR() || c.IsRUNAIE() || c.IsTOVKIE())
        cls = CurrentClass::OneAmp;
    else if (c.IsRated5A())
        cls = CurrentClass::FiveAmp;

    double overcurrent = 0.0, inrushMin = 0.0, cbf = 0.0, coldLoad = 0.0, minI1 = 0.0, ucr = 0.0;
    switch (cls) {
    case CurrentClass::Tovb:
        // TOVB has no undercurrent, breaker-failure, cold-load or unbalance
        // element; their pickups keep 0.
        overcurrent = 20.0;
        inrushMin = 0.5;
        break;
    case CurrentClass::OneAmp:
        overcurrent = 20.0;
        inrushMin = 0.5;
        cbf = 1.0;
        coldLoad = 0.5;
        minI1 = 0.5;
        ucr = (c.IsRUNAIR() || c.IsRUNAIE()) ? 0.1 : 0.02;
        break;
    case CurrentClass::FiveAmp:
        overcurrent = 100.0;
        inrushMin = 2.5;
        cbf = 5.0;
        coldLoad = 2.5;
        minI1 = 5.0;
        ucr = 0.1;
        break;
    // With no class matched, every current-dependent pickup stays 0.
    case CurrentClass::None:
        break;
    }

    const bool fourGroup = c.IsTOVK();
    // Worked out, 100.0 becomes 20.0, 2.5 becomes 0.5, 5.0 becomes 1.0 and 0.1 becomes 0.02. A
    // four-group relay keeps its cold-load pickup at 2.5.
    if (c.IsI6() && cls == CurrentClass::FiveAmp) {
        // The selectable-CT relays hold their current pickups on the 1 A
        // base, and the pages show them times 5 on a 5 A secondary: the
        // 5 A defaults are stored a fifth, so they show as on any 5 A relay.
        // The four-group cold-load pickup alone is held as shown.
        overcurrent = 20.0;
        inrushMin = 0.5;
        cbf = 1.0;
        ucr = 0.02;
        minI1 = 1.0;
        if (!fourGroup)
            coldLoad = 0.5;
    }

    IOCR ioc;
    ioc.m_dPickup = overcurrent;
    // Copied after the pickup is set, so both stage types share it and differ only in delay, 180.0
    // against the record's 60.0.
    IOCR nsoc = ioc;
    nsoc.m_dDelay = 180.0;
    TOCR toc;
    toc.m_dPickup = overcurrent;
    toc.m_nCurve = fourGroup ? 1 : 0;
    INRUSH inrush;
    inrush.m_dMinCurrent = inrushMin;

    m_ARECL.m_nPrepareCond = fourGroup ? 1 : 0;
    m_CBF.m_dPickup = cbf;
    m_COLDLOAD.m_dPickup = coldLoad;
    m_UCR.m_dPickup = ucr;
    m_UBOC.m_dMinI1 = minI1;

    // Each vector gets its final length here, filled with copies of its template. Growing one
    // after the sections are added could move its elements and leave map entries pointing at freed
    // memory.
    m_arrIOCR.assign(fourGroup ? 8 : 4, ioc);
    m_arrIOCGR.assign(fourGroup ? 8 : 4, ioc);
    m_arrNSOCR.assign(2, nsoc);
    m_arrOVR.assign(2, OVR{});
    m_arrUVR.assign(2, OVR{});
    m_arrOVGR.assign(3, OVR{});
    m_arrINRUSH.assign(2, inrush);
    m_arrTOCR.assign(2, toc);
    m_arrTOCGR.assign(2, toc);
    m_arrFREQ.assign(4, FREQ{});
    m_arrDFDT.assign(2, DFDT{});
}
