/*
 * Turns tables of map rows into register entries and remembers, for a record added as a stage,
 * which entry came from which row. AddRows and AddStage both send their present rows through
 * AddRow, which checks the register and picks the entry type. AddStage then notes the new entry's
 * index and table offset, and keeps left-out rows as entries outside the block. The lookups run
 * the other way, from record to stage and from table offset to entry.
 */
#include "model/maps/MapBlock.h"

#include "common/UserMessages.h"

bool CMapBlock::AddRow(const MapRow& row, const QString& key, long long reg)
{
    if (reg < 0 || reg > kHighestRegister) {
        ++m_nRefused;
        ui::log(QStringLiteral("Register map: \"%1\" at register %2 is outside 0..65535; "
                               "entry left out")
                    .arg(key)
                    .arg(reg),
                true);
        return false;
    }
    // MapField sets exactly one of its two pointers, so a null m_pInt means that m_pDouble is
    // bound.
    if (row.field.m_pInt)
        AddInt(key, *row.field.m_pInt, static_cast<int>(reg), row.scale);
    else
        AddDouble(key, *row.field.m_pDouble, static_cast<int>(reg), row.scale);
    return true;
}

void CMapBlock::AddRows(std::span<const MapRow> rows, const QString& prefix, int regBase)
{
    for (const MapRow& row : rows) {
        if (!row.present)
            continue;
        // In 64 bits so that a huge base cannot wrap back into range.
        AddRow(row, prefix + QString::fromLatin1(row.key), static_cast<long long>(regBase) + row.reg);
    }
}

int CMapBlock::AddStage(const void* record, std::span<const MapRow> rows, const QString& prefix, int base,
                        Placement placement)
{
    Stage stage;
    stage.record = record;
    stage.base = base;
    int taken = 0;
    for (const MapRow& row : rows) {
        if (!row.present) {
            // Bound outside the block, at the register it would take (-1
            // where that is not one).
            const long long at = static_cast<long long>(base) + row.reg;
            // With Offsets a left-out row keeps its register free: base 2708 and offset 4 give
            // 2712. A packed stage has no such gap, hence -1.
            const int reg = placement == Placement::Packed || at < 0 || at > kHighestRegister ? -1 : int(at);
            const QString key = prefix + QString::fromLatin1(row.key);
            if (row.field.m_pInt)
                stage.held.push_back(std::make_unique<CRegInt>(key, row.field.m_pInt, reg, row.scale));
            else
                stage.held.push_back(std::make_unique<CRegDouble>(key, row.field.m_pDouble, reg, row.scale));
            stage.heldOffsets.push_back(row.reg);
            continue;
        }
        const long long reg =
            static_cast<long long>(base) + (placement == Placement::Packed ? taken : row.reg);
        // Counted before the register check, so a refused row still uses up its place and the rows
        // after it keep theirs.
        ++taken;
        if (!AddRow(row, prefix + QString::fromLatin1(row.key), reg))
            continue;
        // The entry was just appended, so it is the last one. The index stays right only while
        // entries are neither removed nor reordered.
        stage.entries.push_back(GetCount() - 1);
        stage.offsets.push_back(row.reg);
    }
    m_stages.push_back(std::move(stage));
    return taken;
}

CRegEntry* CMapBlock::EntryAt(int reg) const
{
    for (const auto& e : m_arrEntries)
        if (e->m_nAddress == reg)
            return e.get();
    return nullptr;
}

const CMapBlock::Stage* CMapBlock::FindStage(const void* record) const
{
    if (!record)
        return nullptr;
    for (const Stage& s : m_stages)
        if (s.record == record)
            return &s;
    return nullptr;
}

CRegEntry* CMapBlock::StageEntry(const Stage& stage, int offset) const
{
    for (size_t i = 0; i < stage.offsets.size(); ++i)
        if (stage.offsets[i] == offset)
            return m_arrEntries[size_t(stage.entries[i])].get();
    return nullptr;
}

CRegEntry* CMapBlock::HeldStageEntry(const Stage& stage, int offset) const
{
    // Two rows of a table can share an offset, one present and one left out; the one in the block
    // then wins.
    if (StageEntry(stage, offset))
        return nullptr;
    for (size_t i = 0; i < stage.heldOffsets.size(); ++i)
        if (stage.heldOffsets[i] == offset)
            return stage.held[i].get();
    return nullptr;
}
