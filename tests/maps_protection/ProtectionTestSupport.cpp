#include "ProtectionTestSupport.h"

namespace prottest {

QStringList elementList(int code, const QString& p)
{
    const auto in = [code](std::initializer_list<std::pair<int, int>> ranges) {
        for (auto [lo, hi] : ranges)
            if (code >= lo && code <= hi)
                return true;
        return false;
    };
    if (in({{0, 1}}))
        return {"IOCR1", "IOCR2", "TOCR_OLD", "IOCGR1", "IOCGR2", "TOCGR_OLD", "UCR", "THERMAL",
                "NSOCR"};
    if (in({{6, 13}, {18, 21}, {30, 37}, {45, 46}}))
        return {"IOCR1", "IOCR2", "TOCR", "IOCGR1", "IOCGR2", "TOCGR", "UCR", "THERMAL", "NSOCR",
                "ARECL", "COLDLOAD", "INRUSH", "CBF"};
    if (in({{2, 3}}))
        return {"IOCR1", "IOCR2", "TOCR_OLD", "SGR", "UCR", "THERMAL", "NSOCR", "OVGR1", "OVGR2",
                "OVGR3"};
    if (in({{22, 25}}))
        return {"IOCR1", "IOCR2", "TOCR", "SGR", "THERMAL_MIRA", "UCR", "NSOCR", "OVGR1", "OVGR2",
                "OVGR3", "UBOC", "STALL", "COLDLOAD", "INRUSH"};
    if (in({{14, 17}}))
        return {"IOCR1", "IOCR2", "TOCR", "IOCGR1", "IOCGR2", "TOCGR", "UCR", "THERMAL_MIRA",
                "NSOCR", "UBOC", "STALL", "START", "CBF"};
    if (in({{4, 5}}))
        return {"OVR1", "OVR2", "UVR1", "UVR2", "OVGR1", "OVGR2", "OVGR3", "NSOVR", "FREQ1"};
    if (in({{26, 29}})) {
        QStringList l = {"OVR1", "OVR2", "UVR1", "UVR2", "OVGR1"};
        if (p != "P2")
            l << "OVGR2" << "OVGR3";
        l << "NSOVR" << "FREQ1" << "FREQ2";
        if (p == "P0")
            l << "DFDT1" << "DFDT2";
        else if (p == "P1")
            l << "FREQ3" << "FREQ4";
        else if (p == "P2")
            l << "FREQ3" << "FREQ4" << "DFDT1" << "DFDT2";
        return l;
    }
    if (in({{38, 41}}))
        return {"IOCR1", "IOCR2", "TOCR", "IOCGR1", "IOCGR2", "TOCGR", "NSOCR", "INRUSH"};
    if (in({{42, 43}, {47, 47}}))
        return {"IOCR1", "IOCR2", "TOCR_TOVK", "IOCGR1", "IOCGR2", "TOCGR_TOVK", "UCR", "THERMAL",
                "NSOCR", "ARECL_TOVK", "COLDLOAD_TOVK", "INRUSH_TOVK", "CBF"};
    return {};
}

ModelContext contextFor(const Config& s)
{
    ModelContext c;
    c.m_nDeviceCode = s.code;
    c.m_strOptionP = QString::fromLatin1(s.optionP);
    c.m_strFirmwareVersion = QString::fromLatin1(s.firmware);
    c.m_bHasTocrResetType = s.resetType;
    c.m_bSgrCurrentAsDouble = s.sgrDouble;
    c.m_nCtSecondary = s.ctSecondary;
    c.m_nCurrentGroup = s.group;
    c.m_arrProtectionElements = elementList(s.code, c.m_strOptionP);
    return c;
}

bool FakeRelay::mapped(int start, int count) const
{
    for (int r = start; r < start + count; ++r)
        if (!image.count(r))
            return false;
    return true;
}

bool FakeRelay::ReadRegisters(int start, int count, CWordArray& out, int off)
{
    reads.emplace_back(start, count);
    if (!mapped(start, count))
        return false;
    for (int i = 0; i < count; ++i)
        out[size_t(off + i)] = image.at(start + i);
    return true;
}

bool FakeRelay::WriteRegisters(int start, int count, const CWordArray& in, int off)
{
    writes.emplace_back(start, count);
    if (!mapped(start, count))
        return false;
    for (int i = 0; i < count; ++i)
        image[start + i] = in[size_t(off + i)];
    return true;
}

bool FakeRelay::WriteSingleRegister(int reg, std::uint16_t value)
{
    if (!mapped(reg, 1))
        return false;
    image[reg] = value;
    return true;
}

} // namespace prottest
