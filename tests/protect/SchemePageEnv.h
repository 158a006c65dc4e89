/*
 * Builds a model context from a device code, puts one protection block on it and lets a test type
 * text into an element's rows with no window open. The ElementEnv constructor looks up the record
 * and stage for the key once, and env() then bundles them with the context into the PageEnv that
 * the settings functions take. The free function type() passes text through takeText and reads the
 * register back. A PageEnv carries a raw pointer to the block, so it must not outlive the
 * ElementEnv it came from.
 */
#pragma once

#include "../settings/PageLookup.h"
#include "model/ModelContext.h"
#include "model/maps/ProtectionInfo.h"
#include "settings/Binder.h"
#include "settings/protect/ElementPageTables.h"
#include "settings/protect/ElementTable.h"
#include "sim/model/SimModelImage.h"

#include <memory>
#include <stdexcept>

// One element page's table on the block of a model's setting group.
namespace schemetest {

inline ModelContext modelOf(int code, int ctSecondary = 0)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = "L0E1T2D1P0O1";
    id.ctSecondary = std::uint16_t(ctSecondary);
    return sim::contextOf(code, id);
}

struct ElementEnv {
    ElementEnv(int code, const char* key, int ctSecondary = 0, int group = 0, int feeder = 0)
        : ctx(modelOf(code, ctSecondary)), block(std::make_unique<CInfoProtection>(ctx, group)),
          spec(protect::elementPageSpec(key))
    {
        const protect::ElementRecord r = protect::elementRecord(*block, QString::fromLatin1(key), feeder);
        // A key without a record on this block and feeder ends the test here, before the null
        // pointer could reach FindStage.
        if (!r.record)
            throw std::runtime_error("no record");
        record = r.record;
        stage = block->FindStage(r.record);
    }
    // The record and stage were looked up in this object's own block, so the object stays in
    // place. Declaring these also suppresses the implicit moves.
    ElementEnv(const ElementEnv&) = delete;
    ElementEnv& operator=(const ElementEnv&) = delete;

    settings::PageEnv env(int language = 0) const
    {
        return {.ctx = ctx, .block = block.get(), .stage = stage, .language = language, .pageBit = spec.bit};
    }
    const settings::Row& row(int control) const { return pagetest::rowOf(*spec.table, control); }

    // Must stay declared before block: members are initialised in declaration order, and the block
    // is constructed from ctx.
    ModelContext ctx;
    std::unique_ptr<CInfoProtection> block;
    protect::ElementPageSpec spec;
    const void* record = nullptr;
    const CMapBlock::Stage* stage = nullptr;
};

// Typing `text` into a row: whether it was taken and what the field holds after.
struct Typed {
    bool ok;
    double stored;
};
inline Typed type(const ElementEnv& e, int control, const char* text)
{
    const settings::PageEnv env = e.env();
    const settings::Row& r = e.row(control);
    const bool ok = settings::takeText(r, env, QString::fromLatin1(text)).ok;
    // The register is read after refused text too, so a caller can check that the old value
    // survived.
    return {ok, settings::registerValue(r.reg, env)};
}

} // namespace schemetest
