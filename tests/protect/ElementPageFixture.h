#pragma once

#include "model/ModelContext.h"
#include "model/ProtectionElements.h"
#include "model/maps/ProtectionInfo.h"
#include "settings/Binder.h"
#include "settings/protect/ElementPageTables.h"
#include "settings/protect/ElementTable.h"
#include "settings/protect/elements/PhaseElements.h"

#include <gtest/gtest.h>

#include <memory>

// One element page's table bound to a freshly built protection group, as
// the page binds it, without widgets.
struct BoundElementPage {
    ModelContext ctx;
    std::unique_ptr<CInfoProtection> group;
    protect::ElementPageSpec spec;
    const CMapBlock::Stage* stage = nullptr;
    std::unique_ptr<settings::PageEnv> env;

    const settings::Row* row(int control) const
    {
        for (const settings::Group& g : spec.table->groups)
            for (const settings::Row& r : g.rows)
                if (r.control == control)
                    return &r;
        return nullptr;
    }
    CRegEntry* entry(int control) const
    {
        const settings::Row* r = row(control);
        return r ? settings::entryOf(r->reg, *env) : nullptr;
    }
};

struct ModelSetup {
    int code = 0;
    const char* optionP = "P0";
    int ctSecondary = 0;
    const char* firmware = "2.0";
};

inline ModelContext elementModel(const ModelSetup& m)
{
    ModelContext ctx;
    ctx.m_nDeviceCode = m.code;
    ctx.m_strOptionP = QString::fromLatin1(m.optionP);
    ctx.m_nCtSecondary = m.ctSecondary;
    ctx.m_strFirmwareVersion = QString::fromLatin1(m.firmware);
    ctx.m_bHasTocrResetType = true;
    model::BuildProtectionElementList(ctx);
    return ctx;
}

inline std::unique_ptr<BoundElementPage> bindElementPage(const ModelSetup& m, const char* key, int feeder = 0,
                                                         int group = 0)
{
    auto p = std::make_unique<BoundElementPage>();
    p->ctx = elementModel(m);
    p->group = std::make_unique<CInfoProtection>(p->ctx, group);
    p->spec = protect::elementPageSpec(key);
    const protect::ElementRecord r = protect::elementRecord(*p->group, QString::fromLatin1(key), feeder);
    p->stage = r.record ? p->group->FindStage(r.record) : nullptr;
    const protect::ElementInfo* info = protect::elementInfo(QString::fromLatin1(key));
    const int stageIndex = info ? protect::stageOf(*info, feeder) : 0;
    p->env = std::make_unique<settings::PageEnv>(settings::PageEnv{
        .ctx = p->ctx, .block = p->group.get(), .stage = p->stage, .pageBit = p->spec.bitFor(p->ctx, stageIndex)});
    return p;
}

// What one row binds and checks on one model.
struct RowCase {
    ModelSetup model;
    const char* key;
    int feeder;
    int control;
    int reg;          // absolute register; -1: the row is not bound
    double scale;
    double min, max, step;
    int decimals;
    int factor;
    const char* rangeText;
    const char* unit;
};

inline void expectRow(const RowCase& c)
{
    SCOPED_TRACE(testing::Message() << "code " << c.model.code << " " << c.model.optionP << " ct "
                                    << c.model.ctSecondary << " fw " << c.model.firmware << " " << c.key
                                    << " feeder " << c.feeder << " control " << c.control);
    const auto page = bindElementPage(c.model, c.key, c.feeder);
    ASSERT_NE(page->stage, nullptr);
    const settings::Row* row = page->row(c.control);
    ASSERT_NE(row, nullptr);
    CRegEntry* e = page->entry(c.control);
    if (c.reg < 0) {
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(settings::visibility(*row, *page->env), false);
        return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nAddress, c.reg);
    EXPECT_DOUBLE_EQ(e->m_dScale, c.scale);
    const settings::Limits l = settings::limitsOf(*row, *page->env);
    EXPECT_DOUBLE_EQ(l.min, c.min);
    EXPECT_DOUBLE_EQ(l.max, c.max);
    EXPECT_DOUBLE_EQ(l.step, c.step);
    EXPECT_EQ(l.decimals, c.decimals);
    EXPECT_EQ(l.factor, c.factor);
    EXPECT_EQ(settings::rangeLabelText(*row, *page->env), QString::fromLatin1(c.rangeText));
    EXPECT_EQ(settings::unitLabelText(*row, *page->env), QString::fromLatin1(c.unit));
}
