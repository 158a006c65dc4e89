/*
 * Searches page tables front to back and returns a reference to the matching row or box itself,
 * throwing when the control id is absent so that a test stops right there.
 */
#pragma once

#include "settings/PageTable.h"

#include <initializer_list>
#include <stdexcept>

// Rows and group boxes of page tables by control id.
namespace pagetest {

inline const settings::Row& rowOf(std::initializer_list<const settings::PageTable*> tables, int control)
{
    // First match wins, so when a control id occurs in several tables the order of the list
    // decides.
    for (const settings::PageTable* t : tables)
        for (const settings::Group& g : t->groups)
            for (const settings::Row& r : g.rows)
                if (r.control == control)
                    return r;
    throw std::runtime_error("no such control");
}

inline const settings::Row& rowOf(const settings::PageTable& table, int control)
{
    return rowOf({&table}, control);
}

inline const settings::Group& groupOf(const settings::PageTable& table, int control)
{
    for (const settings::Group& g : table.groups)
        if (g.control == control)
            return g;
    throw std::runtime_error("no such group");
}

} // namespace pagetest
