#pragma once

#include "model/ModelContext.h"
#include "model/ProtectionElements.h"
#include "model/maps/ProtectionInfo.h"
#include "settings/Binder.h"
#include "settings/protect/ElementPageTables.h"
#include "settings/protect/ElementTable.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// The model an element page is bound on.
struct ModelSetup {
    int code = 0;
    const char* optionP = "P0";
    int ctSecondary = 0;
    const char* firmware = "2.0";
    bool sgrAsDouble = true;
};

inline ModelContext elementModel(const ModelSetup& m)
{
    ModelContext ctx;
    ctx.m_nDeviceCode = m.code;
    ctx.m_strOptionP = QString::fromLatin1(m.optionP);
    ctx.m_nCtSecondary = m.ctSecondary;
    ctx.m_strFirmwareVersion = QString::fromLatin1(m.firmware);
    ctx.m_bSgrCurrentAsDouble = m.sgrAsDouble;
    ctx.m_bHasTocrResetType = true;
    model::BuildProtectionElementList(ctx);
    return ctx;
}

// The model as the simulated relay of `code` reports it.
inline ModelContext simModel(int code, int ctSecondary = 0)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = "L0E1T2D1P0O1";
    id.ctSecondary = std::uint16_t(ctSecondary);
    return sim::contextOf(code, id);
}

// What the element page of `key` binds on a protection group, as the page
// binds it: the block that holds the stage (the group, or its local block
// for a stage the relay does not map), the stage and the page's modified bit.
inline settings::PageEnv elementPageEnv(const ModelContext& ctx, CInfoProtection& group, const QString& key,
                                        int feeder = 0)
{
    const protect::ElementRecord r = protect::elementRecord(group, key, feeder);
    CMapBlock* block = r.record ? group.BlockOf(r.record) : nullptr;
    if (!block)
        block = &group;
    const protect::ElementInfo* info = protect::elementInfo(key);
    const protect::ElementPageSpec spec = protect::elementPageSpec(info ? info->key : "");
    return settings::PageEnv{.ctx = ctx,
                             .block = block,
                             .stage = r.record ? block->FindStage(r.record) : nullptr,
                             .pageBit = spec.bitFor(ctx, info ? protect::stageOf(*info, feeder) : 0)};
}

// One element page's table bound to a fresh protection group of one model,
// without widgets.
struct ElementPage {
    ElementPage(const ModelContext& model, const char* key, int feeder = 0, int groupIndex = 0)
        : ctx(model), group(std::make_unique<CInfoProtection>(ctx, groupIndex)),
          spec(protect::elementPageSpec(key)), key(QString::fromLatin1(key)), feeder(feeder)
    {
        record = protect::elementRecord(*group, this->key, feeder).record;
        if (!record)
            throw std::runtime_error("no record");
        const settings::PageEnv e = env();
        block = e.block;
        stage = e.stage;
    }
    ElementPage(const ElementPage&) = delete;
    ElementPage& operator=(const ElementPage&) = delete;

    settings::PageEnv env(int language = 0) const
    {
        settings::PageEnv e = elementPageEnv(ctx, *group, key, feeder);
        e.language = language;
        return e;
    }

    // The first row of a control; throws when the page has none.
    const settings::Row& row(int control) const
    {
        if (const settings::Row* r = findRow(control))
            return *r;
        throw std::runtime_error("no such control");
    }
    const settings::Row* findRow(int control) const
    {
        for (const settings::Group& g : spec.table->groups)
            for (const settings::Row& r : g.rows)
                if (r.control == control)
                    return &r;
        return nullptr;
    }
    // The row of a control the page shows; null when it shows none.
    const settings::Row* shownRow(int control) const
    {
        const settings::PageEnv e = env();
        for (const settings::Group& g : spec.table->groups)
            for (const settings::Row& r : g.rows)
                if (r.control == control && settings::visibility(r, e).value_or(false))
                    return &r;
        return nullptr;
    }

    // The entry the control's row names; null when the row is not bound.
    CRegEntry* entry(int control) const
    {
        const settings::Row* r = findRow(control);
        return r ? settings::entryOf(r->reg, env()) : nullptr;
    }
    // Its register; -1 when the row is not bound.
    int address(int control) const
    {
        const CRegEntry* e = entry(control);
        return e ? e->m_nAddress : -1;
    }

    // Types text into the control's row: whether it was taken, the refusal,
    // and what the field holds afterwards.
    struct Typed {
        bool ok;
        QString message;
        double stored;
    };
    Typed type(int control, const QString& text) const
    {
        const settings::Row& r = row(control);
        const settings::PageEnv e = env();
        const settings::TakeResult taken = settings::takeText(r, e, text);
        return {taken.ok, taken.message, settings::registerValue(r.reg, e)};
    }

    ModelContext ctx;
    std::unique_ptr<CInfoProtection> group;
    protect::ElementPageSpec spec;
    QString key;
    int feeder = 0;
    const void* record = nullptr;
    CMapBlock* block = nullptr;
    const CMapBlock::Stage* stage = nullptr;
};

inline std::unique_ptr<ElementPage> bindElementPage(const ModelSetup& m, const char* key, int feeder = 0,
                                                    int group = 0)
{
    return std::make_unique<ElementPage>(elementModel(m), key, feeder, group);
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
    const settings::Row* row = page->findRow(c.control);
    ASSERT_NE(row, nullptr);
    const settings::PageEnv env = page->env();
    CRegEntry* e = page->entry(c.control);
    if (c.reg < 0) {
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(settings::visibility(*row, env), false);
        return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nAddress, c.reg);
    EXPECT_DOUBLE_EQ(e->m_dScale, c.scale);
    const settings::Limits l = settings::limitsOf(*row, env);
    EXPECT_DOUBLE_EQ(l.min, c.min);
    EXPECT_DOUBLE_EQ(l.max, c.max);
    EXPECT_DOUBLE_EQ(l.step, c.step);
    EXPECT_EQ(l.decimals, c.decimals);
    EXPECT_EQ(l.factor, c.factor);
    EXPECT_EQ(settings::rangeLabelText(*row, env), QString::fromLatin1(c.rangeText));
    EXPECT_EQ(settings::unitLabelText(*row, env), QString::fromLatin1(c.unit));
}
