#pragma once

#include "model/maps/InfoCalFactor.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoFaultReport.h"
#include "model/maps/InfoMeasure.h"
#include "model/maps/InfoMonitoring.h"
#include "model/maps/InfoSetting.h"
#include "model/maps/ProtectionInfo.h"
#include "model/maps/StatusBlocks.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

struct ModelContext;

// The register blocks of one model. A pointer is null where the model has no
// such block. Moving a set into another destroys every block the target held,
// so no block of a previous model survives a replacement.
struct InfoBlocks {
    InfoBlocks() = default;
    InfoBlocks(InfoBlocks&&) noexcept = default;
    InfoBlocks& operator=(InfoBlocks&&) noexcept = default;

    std::unique_ptr<CInfoStatus_Production> m_pInfoStatusProduction;
    std::unique_ptr<CInfoMeasure_Production> m_pInfoMeasureProduction;
    std::unique_ptr<CInfoSetting> m_pInfoSetting;
    std::unique_ptr<CInfoProtection> m_pInfoProtection;   // single-group models
    std::array<std::unique_ptr<CInfoProtection>, 4> m_apInfoProtectionGroup;  // four-group models
    std::unique_ptr<CInfoMeasure> m_pInfoMeasure;
    std::unique_ptr<CInfoStatus> m_pInfoStatus;
    std::unique_ptr<CInfoCalFactor> m_pInfoCalFactor;
    std::unique_ptr<CInfoMonitoring> m_pInfoMonitoring;
    std::unique_ptr<CInfoFaultReport> m_pInfoFaultReport;
    std::unique_ptr<CInfoEasylogic> m_pInfoEasylogic;

    // Destroys every block.
    void Clear();
    // The blocks a setting file holds, in file order: system settings, then
    // user logic and groups 1..4 on the four-group models, or the one
    // protection block (none on VANTE).
    std::vector<CRegBlock*> SettingFileBlocks() const;
};

namespace model {

// Builds the protection element list of the current model, then its blocks;
// on the four-group models the current group runs 0..3 while the groups are
// built and is 3 afterwards.
InfoBlocks CreateInfoBlocks(ModelContext& ctx);

// Communication bit and the mask of all other setting areas of a model.
struct ModifiedMask {
    std::uint32_t comm = 0;
    std::uint32_t others = 0;
};
ModifiedMask ModifiedMaskOf(const ModelContext& ctx);

// Title of a new document for the model; empty where the framework's
// default title stays (the dual-feeder models, unknown codes).
QString ModelTitle(const ModelContext& ctx);

} // namespace model
