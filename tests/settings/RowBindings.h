#pragma once

#include "model/RegBlock.h"
#include "settings/Binder.h"
#include "settings/PageTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>

namespace pagetest {

// The entry a row that names a register must reach.
struct Binding {
    int reg;
    QString key;
    double scale = 1.0;
    std::optional<std::uint32_t> bit = std::nullopt;   // the row's modified bit, where it is checked
};
// By control id.
using Bindings = std::map<int, Binding>;

// The number of decimals a scale shows.
inline int decimalsOf(double scale)
{
    int d = 0;
    for (double s = scale; s < 0.999 && d < 6; s *= 10)
        ++d;
    return d;
}

// Checks every row of the table that names a register: a row with a binding
// reaches that entry (register, key, scale, kind and decimals), is bound and
// sets its bit; a row without one is unbound and never shown. Every binding
// must be met.
inline void expectRowBindings(const settings::PageTable& table, const settings::PageEnv& env,
                              const Bindings& expected)
{
    using namespace settings;
    int bound = 0;
    for (const Group& g : table.groups)
        for (const Row& r : g.rows) {
            if (!r.reg.named())
                continue;
            SCOPED_TRACE(testing::Message() << "control " << r.control);
            const CRegEntry* e = entryOf(r.reg, env);
            const auto it = expected.find(r.control);
            if (it == expected.end()) {
                EXPECT_EQ(e, nullptr);
                EXPECT_NE(visibility(r, env), std::optional<bool>(true));
                continue;
            }
            ++bound;
            EXPECT_NE(e, nullptr);
            if (!e)
                continue;
            const Binding& b = it->second;
            EXPECT_EQ(e->m_nAddress, b.reg);
            EXPECT_EQ(e->m_strName, b.key);
            EXPECT_DOUBLE_EQ(e->m_dScale, b.scale);
            EXPECT_EQ(e->IsDouble(), r.kind == Kind::Double);
            if (r.kind == Kind::Double)
                EXPECT_EQ(limitsOf(r, env).decimals, decimalsOf(b.scale));
            EXPECT_TRUE(isBound(r, env));
            if (b.bit && r.kind != Kind::ClockDate && r.kind != Kind::ClockTime)
                EXPECT_EQ(modifiedBit(r, env), *b.bit);
        }
    EXPECT_EQ(bound, int(expected.size()));
}

} // namespace pagetest
