#pragma once

#include "model/RegBlock.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// The field a map row binds: an int gives a CRegInt entry, a double a
// CRegDouble entry, so a row's kind always follows its field's type.
struct MapField {
    MapField(int& field) : m_pInt(&field) {}
    MapField(double& field) : m_pDouble(&field) {}
    int* m_pInt = nullptr;
    double* m_pDouble = nullptr;
};

// One row of a register map: register (or offset from a stage's base), key,
// bound field, scale. Offsets are 0 in every map. A row whose `present` is
// false is left out; in a packed stage the rows after it move down.
struct MapRow {
    int reg;
    const char* key;
    MapField field;
    double scale = 1.0;
    bool present = true;
};

// A register block whose constructor appends its entries from tables of
// map rows. The highest register is 65535: a row beyond it (a base plus an
// offset that overflows) is refused with an error line and no entry.
//
// A record's rows added as a stage (one element stage, one logic element)
// are remembered with the record, so a page can find the stage's entries
// from the record it edits and the row's offset in the stage's table.
class CMapBlock : public CRegBlock {
public:
    static constexpr int kHighestRegister = 65535;

    // Registers of a stage: each row at base + its offset, or (packed) one
    // after the other from the base in the order of the rows present.
    enum class Placement { Offsets, Packed };

    struct Stage {
        const void* record = nullptr;
        int base = 0;
        // The stage's entries: their index in the block and the offset of
        // their row in the stage's table.
        std::vector<int> entries;
        std::vector<int> offsets;
        // The rows the map leaves out, still bound to the record's fields
        // but outside the block: never transferred nor stored.
        std::vector<std::unique_ptr<CRegEntry>> held;
        std::vector<int> heldOffsets;
    };

    // Rows refused because their register lies outside 0..65535.
    int RefusedCount() const { return m_nRefused; }

    // The entry of a register; null when the block has none.
    CRegEntry* EntryAt(int reg) const;
    // The stage added for a record; null when there is none.
    const Stage* FindStage(const void* record) const;
    // The entry of a stage's row at the table offset; null when the stage
    // left that row out.
    CRegEntry* StageEntry(const Stage& stage, int offset) const;
    // The entry of a stage's row that the map left out of the block, for a
    // page that edits the record's field all the same; null when the row is
    // in the block or not in the stage's table.
    CRegEntry* HeldStageEntry(const Stage& stage, int offset) const;

protected:
    // Keys become prefix + key; registers become regBase + row register.
    void AddRows(std::span<const MapRow> rows, const QString& prefix = {}, int regBase = 0);
    void AddRows(std::initializer_list<MapRow> rows, const QString& prefix = {}, int regBase = 0)
    {
        AddRows(std::span<const MapRow>(rows.begin(), rows.size()), prefix, regBase);
    }

    // The rows of one record from a base register; keys become prefix + key.
    // Returns the registers the stage takes (packed: the rows present).
    int AddStage(const void* record, std::span<const MapRow> rows, const QString& prefix, int base,
                 Placement placement = Placement::Offsets);
    int AddStage(const void* record, std::initializer_list<MapRow> rows, const QString& prefix, int base,
                 Placement placement = Placement::Offsets)
    {
        return AddStage(record, std::span<const MapRow>(rows.begin(), rows.size()), prefix, base, placement);
    }

private:
    // Adds one row's entry at reg; false when the register is refused.
    bool AddRow(const MapRow& row, const QString& key, long long reg);

    int m_nRefused = 0;
    std::vector<Stage> m_stages;
};
