/*
 * Builds the register blocks that fit the current model and answers what else depends on that
 * model: which modified bits it uses and what a new document is called. CreateInfoBlocks returns a
 * complete set that the caller moves into place, and the set owns its blocks through unique
 * pointers. SettingFileBlocks then lends out those that go into a setting file.
 */
#include "model/InfoBlocks.h"

#include "model/ModelContext.h"
#include "model/ProtectionElements.h"

// Assigning an empty set destroys the blocks and leaves null pointers, so pointers handed out by
// SettingFileBlocks dangle afterwards.
void InfoBlocks::Clear()
{
    *this = InfoBlocks();
}

// The pointers are borrowed and last only until the set is cleared or replaced. Null blocks are
// skipped, so a set built for VANTE gives just the system settings. The order is part of the file
// layout and must not change.
std::vector<CRegBlock*> InfoBlocks::SettingFileBlocks() const
{
    std::vector<CRegBlock*> blocks;
    if (m_pInfoSetting)
        blocks.push_back(m_pInfoSetting.get());
    if (m_pInfoEasylogic)
        blocks.push_back(m_pInfoEasylogic.get());
    for (const auto& group : m_apInfoProtectionGroup)
        if (group)
            blocks.push_back(group.get());
    if (m_pInfoProtection)
        blocks.push_back(m_pInfoProtection.get());
    return blocks;
}

namespace model {

InfoBlocks CreateInfoBlocks(ModelContext& ctx)
{
    // The protection maps build entries only for listed elements.
    BuildProtectionElementList(ctx);

    InfoBlocks b;
    b.m_pInfoSetting = std::make_unique<CInfoSetting>(ctx);
    b.m_pInfoMeasure = createInfoMeasure(ctx);
    b.m_pInfoStatus = std::make_unique<CInfoStatus>(ctx);
    b.m_pInfoCalFactor = createInfoCalFactor(ctx);
    b.m_pInfoMeasureProduction = std::make_unique<CInfoMeasure_Production>(ctx);
    b.m_pInfoStatusProduction = std::make_unique<CInfoStatus_Production>(ctx);
    b.m_pInfoMonitoring = createInfoMonitoring(ctx);

    if (ctx.IsTOVK()) {
        b.m_pInfoEasylogic = createInfoEasylogic(ctx);
        // Each group's registers follow the current group at construction.
        for (int g = 0; g < CInfoProtection::kGroupCount; ++g) {
            // This must come before the constructor: the other way round, group 1 would be built
            // while group 0 is still current. The array has four places, which kGroupCount must
            // not exceed.
            ctx.m_nCurrentGroup = g;
            b.m_apInfoProtectionGroup[size_t(g)] = std::make_unique<CInfoProtection>(ctx, g);
        }
        b.m_pInfoFaultReport = createInfoFaultReport(ctx);
    } else if (!ctx.IsVANTE()) {
        // Built without a group number, as these models have a single protection block; VANTE gets
        // none.
        b.m_pInfoProtection = std::make_unique<CInfoProtection>(ctx);
    }
    return b;
}

// The first match wins. For codes 0 and 1 the two parts join to 0x8 | 0x77FF7 = 0x77FFF. TOVK and
// VANTE have no communication bit, and a model that matches nothing gets two zero masks.
ModifiedMask ModifiedMaskOf(const ModelContext& ctx)
{
    const int code = ctx.m_nDeviceCode;
    if (code == 0 || code == 1)
        return {0x8, 0x77FF7};
    if (code == 2 || code == 3)
        return {0x8, 0x3878FF7};
    if (code == 4 || code == 5)
        return {0x8, 0xFF801F7};
    if (ctx.IsRunaGroup())
        return {0x10, 0x17FFFEF};
    if (ctx.IsMIRA())
        return {0x40, 0x7FFFFBF};
    if (ctx.IsNEVA())
        return {0x20, 0x3FFFFDF};
    if (ctx.IsDARO())
        return {0x20, 0xFFFFDF};
    if (ctx.IsTOVB())
        return {0x10, 0x3FFFEDF};
    if (ctx.IsTOVK())
        return {0, 0x1FFFFFFF};
    if (ctx.IsVANTE())
        return {0, 0x7F};
    return {};
}

// Several models share a title, so it can't be turned back into a device code: codes 0 and 1 and
// the RUNA models all give VQX-TOVA. OnNewDocument keeps its present title when the result is
// empty.
QString ModelTitle(const ModelContext& ctx)
{
    const int code = ctx.m_nDeviceCode;
    if (code == 0 || code == 1 || ctx.IsRUNA() || ctx.IsTOVANew())
        return QStringLiteral("VQX-TOVA");
    if (code == 2 || code == 3 || ctx.IsNEVA())
        return QStringLiteral("VQX-NEVA");
    if (code == 4 || code == 5 || ctx.IsDARO())
        return QStringLiteral("VQX-DARO");
    if (ctx.IsRUNAIR())
        return QStringLiteral("VQX-RUNAIR");
    if (ctx.IsRUNAIE())
        return QStringLiteral("VQX-RUNAIE");
    if (ctx.IsMIRA())
        return QStringLiteral("VQX-MIRA");
    if (ctx.IsTOVL())
        return QStringLiteral("VQX-TOVAS(96P)");
    if (ctx.IsTOVM())
        return QStringLiteral("VQX-TOVAC");
    if (ctx.IsTOVKIE())
        return QStringLiteral("VQX-TOVASTIE");
    if (ctx.IsTOVKI5())
        return QStringLiteral("VQX-TOVASTI5");
    if (ctx.IsVANTE())
        return QStringLiteral("VQX-VANTE");
    if (ctx.IsTOVKI6())
        return QStringLiteral("VQX-TOVASTI6");
    return {};
}

} // namespace model
