#pragma once

// Binds an element page table to a protection group of one model, without a
// display.

#include "model/ModelContext.h"
#include "model/ProtectionElements.h"
#include "model/maps/ProtectionInfo.h"
#include "settings/Binder.h"
#include "settings/protect/ElementPageTables.h"
#include "settings/protect/ElementTable.h"

#include <memory>
#include <optional>

namespace elementpage {

inline ModelContext modelOf(int code, const char* optionP = "P0", const char* firmware = "2.0")
{
    ModelContext ctx;
    ctx.m_nDeviceCode = code;
    ctx.m_strOptionP = QString::fromLatin1(optionP);
    ctx.m_strFirmwareVersion = QString::fromLatin1(firmware);
    model::BuildProtectionElementList(ctx);
    return ctx;
}

// One element page of a model's first group.
struct BoundPage {
    explicit BoundPage(const ModelContext& model, const char* key)
        : ctx(model), group(std::make_unique<CInfoProtection>(ctx, 0)), spec(protect::elementPageSpec(key))
    {
        record = protect::elementRecord(*group, QString::fromLatin1(key)).record;
    }

    settings::PageEnv env() const
    {
        return settings::PageEnv{.ctx = ctx, .block = group.get(), .stage = group->FindStage(record)};
    }

    const settings::Row* row(int control) const
    {
        for (const settings::Group& g : spec.table->groups)
            for (const settings::Row& r : g.rows)
                if (r.control == control)
                    return &r;
        return nullptr;
    }

    // The register the row's control writes; -1 when the row is not bound.
    int address(int control) const
    {
        const settings::Row* r = row(control);
        const CRegEntry* e = r ? settings::entryOf(r->reg, env()) : nullptr;
        return e ? e->m_nAddress : -1;
    }

    // Types text into the row's edit: the stored result or the refusal.
    settings::TakeResult type(int control, const QString& text) const
    {
        return settings::takeText(*row(control), env(), text);
    }

    ModelContext ctx;
    std::unique_ptr<CInfoProtection> group;
    protect::ElementPageSpec spec;
    const void* record = nullptr;
};

} // namespace elementpage
