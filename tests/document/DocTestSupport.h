/*
 * Gives the document tests a counting host, ready-made model states and ways to fill, read and
 * compare setting blocks and files. A typical round trip builds a state with modelOf, fills the
 * blocks of one document with fillBlocks, and compares blockValues of both sides after the
 * transfer. The two block walks visit entries in the same order, so values line up by index.
 */
#pragma once

#include "model/DocumentHost.h"
#include "model/InfoBlocks.h"
#include "model/ModelContext.h"
#include "model/ProtectionElements.h"
#include "model/RegBlock.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

// Host that counts the frame services the document calls.
class TestHost : public DocumentState {
public:
    // Counts the call and then lets the base class do its work, so the host state changes as
    // usual.
    void Disconnect() override
    {
        ++disconnects;
        DocumentState::Disconnect();
    }
    void UpdateToolbarState() override { ++toolbarUpdates; }

    int disconnects = 0;
    int toolbarUpdates = 0;
};

// Every field of a model state as one text, to see that nothing changed.
inline QString describe(const ModelContext& c)
{
    // A field that is not listed here can change without a comparison noticing, so new fields of
    // the context belong in this list.
    return QStringList{QString::number(c.m_nDeviceCode),
                       QString::number(c.m_nCtSecondary),
                       c.m_strOrderCode,
                       c.m_strFamilyKey,
                       c.m_strDeviceType,
                       c.m_strFirmwareVersion,
                       c.m_strOptionCode,
                       c.m_strOptionL,
                       c.m_strOptionE,
                       c.m_strOptionP,
                       c.m_strOptionO,
                       QString::number(c.m_nFileYear),
                       QString::number(c.m_bHasTocrResetType),
                       QString::number(c.m_bHasDnpLinkSettings),
                       QString::number(c.m_bHasFrequencyTracking),
                       QString::number(c.m_bSgrCurrentAsDouble),
                       QString::number(c.m_nCurrentGroup),
                       c.m_arrProtectionElements.join(u',')}
        .join(u'|');
}

// The device code and option code must be in the context before the two calls, which get nothing
// else to work from.
inline ModelContext modelOf(int code, const QString& option = QStringLiteral("L0E1T2D1P0O1"))
{
    ModelContext c;
    c.m_nDeviceCode = code;
    c.m_strOptionCode = option;
    model::ApplyOptionCode(c);
    c.SetModelNames();
    return c;
}

// Gives every entry of the setting-file blocks its own value, one that
// survives a trip through a register word as well.
inline void fillBlocks(const InfoBlocks& blocks, int seed = 1)
{
    int n = seed;
    for (CRegBlock* block : blocks.SettingFileBlocks())
        for (const auto& e : block->entries()) {
            // Raised before use, so with seed 1 the first entry gets 2 times its scale. The
            // remainder keeps the unscaled number in 0 to 199, which fits a 16-bit register.
            ++n;
            if (auto* i = dynamic_cast<CRegInt*>(e.get()))
                *i->m_pValue = int((n % 200) * i->m_dScale);
            else if (auto* d = dynamic_cast<CRegDouble*>(e.get()))
                *d->m_pValue = (n % 200) * d->m_dScale;
        }
}

// The values of the setting-file blocks in file order.
inline std::vector<double> blockValues(const InfoBlocks& blocks)
{
    std::vector<double> values;
    for (CRegBlock* block : blocks.SettingFileBlocks())
        for (const auto& e : block->entries()) {
            // Integers are widened to double so that one list can hold both kinds of entry.
            if (auto* i = dynamic_cast<CRegInt*>(e.get()))
                values.push_back(*i->m_pValue);
            else if (auto* d = dynamic_cast<CRegDouble*>(e.get()))
                values.push_back(*d->m_pValue);
        }
    return values;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held; a short write counts as failure.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Overwrites four bytes from pos, low byte first: 258 becomes 02 01 00 00. The cast to unsigned
// makes -1 come out as four FF bytes.
inline void putI32(QByteArray& bytes, int pos, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes[pos + i] = char((unsigned(value) >> (8 * i)) & 0xFF);
}
