/*
 * Builds the model context for a test configuration and plays the relay with a plain map from
 * register to word. Block requests are recorded before the mapping check, so refused ones stay in
 * the list; a single-register write is not recorded. A request succeeds only if its whole range is
 * mapped, and a refused one changes neither the image nor the caller's array.
 */
#include "ProtectionTestSupport.h"

#include "model/ProtectionElements.h"

namespace prottest {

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
    // Comes last, once the code, options and flags in the context are set.
    model::BuildProtectionElementList(c);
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
