#pragma once

// Helpers shared by the register-map tests: a relay that records every
// request and serves a plain register image, and block inspection.

#include "comm/RelayAccess.h"
#include "common/Archive.h"
#include "model/ModelContext.h"
#include "model/RegBlock.h"

#include <QBuffer>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace maptest {

using RegRun = std::pair<int, int>;   // first register, count

class RecordingRelay : public RelayAccess {
public:
    std::map<int, std::uint16_t> image;
    std::vector<RegRun> reads, writes;

    bool ReadRegisters(int start, int count, CWordArray& out, int off) override
    {
        reads.emplace_back(start, count);
        for (int i = 0; i < count; ++i)
            out[size_t(off + i)] = image.count(start + i) ? image[start + i] : 0;
        return true;
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int off) override
    {
        writes.emplace_back(start, count);
        for (int i = 0; i < count; ++i)
            image[start + i] = in[size_t(off + i)];
        return true;
    }
    bool WriteSingleRegister(int reg, std::uint16_t v) override
    {
        image[reg] = v;
        return true;
    }
};

inline ModelContext context(int code, const char* optionE = "E1", const char* optionO = "O1",
                            bool dnp = true, bool ft = false)
{
    ModelContext c;
    c.m_nDeviceCode = code;
    c.m_strOptionE = QString::fromLatin1(optionE);
    c.m_strOptionO = QString::fromLatin1(optionO);
    c.m_bHasDnpLinkSettings = dnp;
    c.m_bHasFrequencyTracking = ft;
    return c;
}

// The requests a full read of the block sends.
inline std::vector<RegRun> readRuns(CRegBlock& block)
{
    RecordingRelay relay;
    block.ReadFromRelay(relay);
    return relay.reads;
}

inline const CRegEntry* entryAt(const CRegBlock& block, int reg)
{
    for (const auto& e : block.entries())
        if (e->m_nAddress == reg)
            return e.get();
    return nullptr;
}

// Bytes Serialize really writes.
inline qint64 serializedBytes(CRegBlock& block)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    block.Serialize(ar);
    return buffer.size();
}

// First register or field that occurs twice; empty when none.
inline std::vector<int> repeatedRegisters(const CRegBlock& block)
{
    std::set<int> seen;
    std::vector<int> repeated;
    for (const auto& e : block.entries())
        if (!seen.insert(e->m_nAddress).second)
            repeated.push_back(e->m_nAddress);
    return repeated;
}

inline std::vector<int> repeatedFieldRegisters(const CRegBlock& block)
{
    std::set<const void*> seen;
    std::vector<int> repeated;
    for (const auto& e : block.entries())
        if (!seen.insert(e->BoundField()).second)
            repeated.push_back(e->m_nAddress);
    return repeated;
}

// The word each entry is given in a round trip: distinct per entry, never 0.
inline std::uint16_t wordFor(size_t index)
{
    return std::uint16_t((index * 257 + 11) % 65000 + 1);
}

// Sets every bound field to the value of its entry's wordFor word.
inline void fillDistinct(CRegBlock& block)
{
    size_t i = 0;
    for (const auto& e : block.entries()) {
        const std::uint16_t w = wordFor(i++);
        e->FromRegister(&w);
    }
}

inline double valueOf(const CRegEntry& e)
{
    if (auto d = dynamic_cast<const CRegDouble*>(&e))
        return *d->m_pValue;
    return *static_cast<const CRegInt&>(e).m_pValue;
}

} // namespace maptest
