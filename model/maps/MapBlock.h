#pragma once

#include "model/RegBlock.h"

#include <QString>

#include <initializer_list>
#include <span>

// The field a map row binds: an int gives a CRegInt entry, a double a
// CRegDouble entry, so a row's kind always follows its field's type.
struct MapField {
    MapField(int& field) : m_pInt(&field) {}
    MapField(double& field) : m_pDouble(&field) {}
    int* m_pInt = nullptr;
    double* m_pDouble = nullptr;
};

// One row of a register map: register, key, bound field, scale. Offsets
// are 0 in every map.
struct MapRow {
    int reg;
    const char* key;
    MapField field;
    double scale = 1.0;
};

// A register block whose constructor appends its entries from tables of
// map rows. The highest register is 65535: a row beyond it (a base plus an
// offset that overflows) is refused with an error line and no entry.
class CMapBlock : public CRegBlock {
public:
    static constexpr int kHighestRegister = 65535;

    // Rows refused because their register lies outside 0..65535.
    int RefusedCount() const { return m_nRefused; }

protected:
    // Keys become prefix + key; registers become regBase + row register.
    void AddRows(std::span<const MapRow> rows, const QString& prefix = {}, int regBase = 0);
    void AddRows(std::initializer_list<MapRow> rows, const QString& prefix = {}, int regBase = 0)
    {
        AddRows(std::span<const MapRow>(rows.begin(), rows.size()), prefix, regBase);
    }

private:
    int m_nRefused = 0;
};
