/*
 * Sweeps device codes 0 to 47 and checks the element page tables against the registers of a real
 * protection block. The first test counts how many rows bind each register, and the second feeds
 * the text a row shows back into that same row. Both walk from model to group to element to
 * feeder, and get the page environment for each step from elementPageEnv. A new register, row or
 * default is therefore covered as soon as the model's element list reaches it. The ASSERT checks
 * leave the whole test at the first failure, so the models after it are not visited.
 */
#include "ElementPageFixture.h"

#include <map>
#include <set>

using namespace settings;

// Every register of an element that has its page is bound to a row, and to
// at most one shown row, on every model, variant, feeder and group (a page
// keeps hidden rows for values it writes back unchanged, or for a register
// whose meaning the model decides).
TEST(ElementPageSweep, EveryRegisterOfAPageBoundOnce)
{
    for (int code = 0; code < 48; ++code)
        for (const char* optionP : {"P0", "P1", "P2"}) {
            ModelContext ctx = elementModel({code, optionP, 5});
            // The P1 and P2 variants are run for DARO models only. Other models go through once,
            // with P0.
            if (!ctx.IsDARO() && QLatin1String(optionP) != QLatin1String("P0"))
                continue;
            // Models with several setting groups are sampled at indices 0 and 3, and the others
            // have just index 0.
            for (const int group : ctx.IsTOVK() ? std::vector<int>{0, 3} : std::vector<int>{0}) {
                SCOPED_TRACE(testing::Message() << "code " << code << " " << optionP << " group " << group);
                CInfoProtection block(ctx, group);
                // The keys are pointers to entries owned by block, so the counts are valid for
                // this block only and start afresh for each group. They add up over all elements
                // and feeders, which also catches two different pages showing the same register.
                std::map<const CRegEntry*, int> bound, shown;
                std::set<const CRegEntry*> withoutPage;
                for (const QString& key : ctx.m_arrProtectionElements) {
                    const protect::ElementInfo* info = protect::elementInfo(key);
                    ASSERT_NE(info, nullptr) << key.toStdString();
                    const protect::ElementPageSpec spec = protect::elementPageSpec(info->key);
                    ASSERT_NE(spec.table, nullptr);
                    // A second feeder is visited only on TOVB models, and only for elements that
                    // have a stage for it.
                    const int feeders = ctx.IsTOVB() && info->secondFeederStage >= 0 ? 2 : 1;
                    for (int f = 0; f < feeders; ++f) {
                        const PageEnv env = elementPageEnv(ctx, block, key, f);
                        if (spec.table->groups.empty()) {
                            // An element whose table has no groups has no rows to bind its
                            // registers. They are set aside here so that the final check does not
                            // report them as unbound.
                            if (env.stage && env.block == &block)
                                for (const int i : env.stage->entries)
                                    withoutPage.insert(block.entries()[size_t(i)].get());
                            continue;
                        }
                        // DARO P1 offers frequency stages 3 and 4 whose records the
                        // relay does not map: their pages edit a local block.
                        const bool localOnly = ctx.IsDARO() && QLatin1String(optionP) == QLatin1String("P1") &&
                                               (key == QLatin1String("FREQ3") || key == QLatin1String("FREQ4"));
                        if (localOnly) {
                            ASSERT_NE(env.block, &block) << key.toStdString();
                            ASSERT_NE(env.stage, nullptr) << key.toStdString();
                            // The rows of a local block point at entries outside the main block,
                            // so they cannot go into the shared counts. A set of distinct entries
                            // is compared with the size of the stage instead. This finds a
                            // register without a row, but not one bound twice, since the set
                            // merges duplicates.
                            std::set<const CRegEntry*> rows;
                            for (const Group& g : spec.table->groups)
                                for (const Row& row : g.rows)
                                    if (CRegEntry* e = entryOf(row.reg, env))
                                        rows.insert(e);
                            EXPECT_EQ(rows.size(), env.stage->entries.size()) << key.toStdString();
                            continue;
                        }
                        ASSERT_EQ(env.block, &block) << key.toStdString();
                        ASSERT_NE(env.stage, nullptr) << key.toStdString();
                        for (const Group& g : spec.table->groups)
                            for (const Row& row : g.rows)
                                if (CRegEntry* e = entryOf(row.reg, env)) {
                                    // Hidden rows count as bound but not as shown. A register with
                                    // one hidden and one visible row therefore passes, while two
                                    // visible rows for it fail.
                                    ++bound[e];
                                    if (visibility(row, env) != false)
                                        ++shown[e];
                                }
                    }
                }
                // Goes through the entries of the block and not through the maps, so a register
                // that no page reached is found too: operator[] then creates a count of 0 and the
                // lower bound fails.
                for (const auto& e : block.entries())
                    if (!withoutPage.count(e.get())) {
                            EXPECT_GE(bound[e.get()], 1) << e->m_strName.toStdString() << " " << e->m_nAddress;
                            EXPECT_LE(shown[e.get()], 1) << e->m_strName.toStdString() << " " << e->m_nAddress;
                        }
            }
        }
}

// A fresh block's values are accepted by their own pages as shown, on every
// model and CT secondary: a default the page refuses would stop every
// exchange of its page (the selectable-CT models show their currents times
// 5 on a 5 A secondary).
TEST(ElementPageSweep, EveryShownDefaultIsAccepted)
{
    for (int code = 0; code < 48; ++code)
        for (const int ct : {0, 5}) {
            ModelContext ctx = elementModel({code, "P0", ct});
            // A ct of 0 is tried only on the selectable-CT models, which have a second scale to
            // test. The others run once, with 5.
            if (ct == 0 && !ctx.IsI6())
                continue;
            for (const int group : ctx.IsTOVK() ? std::vector<int>{0, 3} : std::vector<int>{0}) {
                SCOPED_TRACE(testing::Message() << "code " << code << " ct " << ct << " group " << group);
                CInfoProtection block(ctx, group);
                for (const QString& key : ctx.m_arrProtectionElements) {
                    const protect::ElementInfo* info = protect::elementInfo(key);
                    ASSERT_NE(info, nullptr) << key.toStdString();
                    const protect::ElementPageSpec spec = protect::elementPageSpec(info->key);
                    const int feeders = ctx.IsTOVB() && info->secondFeederStage >= 0 ? 2 : 1;
                    for (int f = 0; f < feeders; ++f) {
                        const PageEnv env = elementPageEnv(ctx, block, key, f);
                        // Pages without a stage, or working on a local block, are left out,
                        // because only the defaults of this block are under test.
                        if (!env.stage || env.block != &block)
                            continue;
                        for (const Group& g : spec.table->groups)
                            for (const Row& row : g.rows) {
                                // Only visible rows that take typed text can refuse their own
                                // value. Combo rows and the like have no text to send back, and IP
                                // address rows are left out as well.
                                if (!isEditKind(row.kind) || row.kind == Kind::IpAddress ||
                                    visibility(row, env) == false)
                                    continue;
                                const QString shown = shownText(row, env);
                                // The text makes a full round trip through formatting, scaling and
                                // the range check. On a scaled row a stored 0.20 is shown as 1.00
                                // and must be accepted as 1.00. Only acceptance is checked, not
                                // whether the register ends up with exactly the same value.
                                const TakeResult taken = takeText(row, env, shown);
                                EXPECT_TRUE(taken.ok) << key.toStdString() << " control " << row.control << " shows "
                                                      << shown.toStdString() << ": "
                                                      << taken.message.toStdString();
                            }
                    }
                }
            }
        }
}
