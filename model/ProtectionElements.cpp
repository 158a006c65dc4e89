/*
 * Turns a device code and option text into the protection element keys of a model, and splits the
 * option code into the fields that such choices depend on. Both update functions change one
 * ModelContext in place. Building the list reads option P, so on a DARO model the option code has
 * to be settled first, or the list follows the previous P.
 */
#include "model/ProtectionElements.h"

#include "model/ModelContext.h"

namespace model {

QStringList ProtectionElementList(int deviceCode, const QString& optionP)
{
    // A scratch context carries just the device code, so the model predicates work without the
    // caller's state.
    ModelContext m;
    m.m_nDeviceCode = deviceCode;
    if (deviceCode == 0 || deviceCode == 1)
        return {"IOCR1", "IOCR2", "TOCR_OLD", "IOCGR1", "IOCGR2", "TOCGR_OLD", "UCR", "THERMAL",
                "NSOCR"};
    if (m.IsRunaGroup())
        return {"IOCR1", "IOCR2", "TOCR", "IOCGR1", "IOCGR2", "TOCGR", "UCR", "THERMAL", "NSOCR",
                "ARECL", "COLDLOAD", "INRUSH", "CBF"};
    if (deviceCode == 2 || deviceCode == 3)
        return {"IOCR1", "IOCR2", "TOCR_OLD", "SGR", "UCR", "THERMAL", "NSOCR", "OVGR1", "OVGR2",
                "OVGR3"};
    if (m.IsNEVA())
        return {"IOCR1", "IOCR2", "TOCR", "SGR", "THERMAL_MIRA", "UCR", "NSOCR", "OVGR1", "OVGR2",
                "OVGR3", "UBOC", "STALL", "COLDLOAD", "INRUSH"};
    if (m.IsMIRA())
        return {"IOCR1", "IOCR2", "TOCR", "IOCGR1", "IOCGR2", "TOCGR", "UCR", "THERMAL_MIRA",
                "NSOCR", "UBOC", "STALL", "START", "CBF"};
    if (deviceCode == 4 || deviceCode == 5)
        return {"OVR1", "OVR2", "UVR1", "UVR2", "OVGR1", "OVGR2", "OVGR3", "NSOVR", "FREQ1"};
    if (m.IsDARO()) {
        // P2 gives up OVGR2 and OVGR3 for two more keys at the end, so P0, P1 and P2 each yield 12
        // keys: 5 + 3 + 4 for P2, 5 + 2 + 3 + 2 for the others. Any other text stops at 10.
        const bool p2 = optionP == QLatin1String("P2");
        QStringList keys{"OVR1", "OVR2", "UVR1", "UVR2", "OVGR1"};
        if (!p2)
            keys << "OVGR2" << "OVGR3";
        keys << "NSOVR" << "FREQ1" << "FREQ2";
        if (optionP == QLatin1String("P0"))
            keys << "DFDT1" << "DFDT2";
        else if (optionP == QLatin1String("P1"))
            keys << "FREQ3" << "FREQ4";
        else if (p2)
            keys << "FREQ3" << "FREQ4" << "DFDT1" << "DFDT2";
        return keys;
    }
    if (m.IsTOVB())
        return {"IOCR1", "IOCR2", "TOCR", "IOCGR1", "IOCGR2", "TOCGR", "NSOCR", "INRUSH"};
    if (m.IsTOVK())
        return {"IOCR1", "IOCR2", "TOCR_TOVK", "IOCGR1", "IOCGR2", "TOCGR_TOVK", "UCR", "THERMAL",
                "NSOCR", "ARECL_TOVK", "COLDLOAD_TOVK", "INRUSH_TOVK", "CBF"};
    return {};
}

void BuildProtectionElementList(ModelContext& ctx)
{
    ctx.m_arrProtectionElements = ProtectionElementList(ctx.m_nDeviceCode, ctx.m_strOptionP);
}

void ApplyOptionCode(ModelContext& ctx)
{
    if (ctx.m_strOptionCode == ctx.m_strDeviceType)
        ctx.m_strOptionCode.clear();
    // Each field is a two-character slice: "L0E1T2D1P0O1" gives E "E1" from position 2, P "P0"
    // from 8 and O "O1" from 10.
    if (!ctx.m_strOptionCode.isEmpty()) {
        // Each field as far as the text reaches: a short code leaves it short or empty.
        ctx.m_strOptionP = ctx.m_strOptionCode.mid(8, 2);
        ctx.m_strOptionE = ctx.m_strOptionCode.mid(2, 2);
        ctx.m_strOptionO = ctx.m_strOptionCode.mid(10, 2);
    } else {
        ctx.m_strOptionP.clear();
        ctx.m_strOptionE.clear();
        ctx.m_strOptionO.clear();
        ctx.m_strOptionL = QStringLiteral("L0");
    }
    // This comes last because it overrides the E just taken from the code or cleared with it.
    if ((ctx.IsNEVA() || ctx.IsMIRA() || ctx.IsDARO()) && ctx.m_nFileYear >= 2010)
        ctx.m_strOptionE = QStringLiteral("E1");
}

} // namespace model
