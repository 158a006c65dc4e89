/*
 * Turns a snapshot of the application's flags into answers about commands, toolbar buttons, view
 * kinds and unit addresses. The functions keep no state of their own beyond one constant table of
 * view kinds, so equal inputs give equal answers. An empty optional means that no rule here
 * applies, which differs from a rule that answers "disabled". Model-dependent rules go through a
 * ModelContext built from the device code for each call.
 */
#include "framework/CommandRules.h"

#include "framework/CommandIds.h"
#include "common/TextIds.h"
#include "model/ModelContext.h"

namespace fw {
namespace {

// Sets the device code alone; the other fields of the context keep their defaults, so the rules
// below may ask it just what follows from that code.
ModelContext modelOf(const FrameState& s)
{
    ModelContext m;
    m.m_nDeviceCode = s.deviceCode;
    return m;
}

CommandState enabledIf(bool on)
{
    return CommandState{on, std::nullopt};
}

} // namespace

// Each case combines the connection with the model or login. The factory views also report a check
// mark, which follows productionMode even while the command is disabled.
std::optional<CommandState> frameCommandState(int id, const FrameState& s)
{
    const ModelContext m = modelOf(s);
    switch (id) {
    case cmd::Connect:
    case cmd::CommOption:
        return enabledIf(!s.connected);
    case cmd::Disconnect:
        return enabledIf(s.connected);
    case cmd::AddressCombo:
        return enabledIf(s.connected && s.useModem);
    case cmd::Cb1Open:
    case cmd::Cb1Close:
        return enabledIf(s.connected && !m.IsVANTE());
    case cmd::Cb2Open:
    case cmd::Cb2Close:
        return enabledIf(s.connected && m.IsTOVB());
    case cmd::ActiveGroup1:
    case cmd::ActiveGroup2:
    case cmd::ActiveGroup3:
    case cmd::ActiveGroup4:
        return enabledIf(s.connected && m.IsTOVK());
    case cmd::ProductionMenu:
        return enabledIf(s.connected && !m.IsTOVB());
    case cmd::CalibrationView:
        // Only the synchronism-check model has the blocks this view reads.
        return CommandState{s.setupManagerLoggedIn && s.connected && m.IsVANTE(), s.productionMode};
    case cmd::ProductionView:
    case cmd::ProductionTovbView:
        return CommandState{s.setupManagerLoggedIn && s.connected, s.productionMode};
    case cmd::Ondrix:
        return enabledIf(true);
    case cmd::AutoLanguage:
        return CommandState{true, s.autoLanguage};
    case cmd::CopySetting:
        // A loaded file is enough here, so this works offline, but the model test applies in both
        // situations.
        return enabledIf(m.IsTOVK() && (s.settingFileLoaded || s.connected));
    case cmd::FactorySetup: {
        const int c = s.deviceCode;
        // Compares raw device codes. Code 30 stays disabled even when connected, while a code
        // outside the four needs one of the three flags: a file, a connection or a created
        // document.
        const bool excluded = c == 2 || c == 30 || c == 31 || c == 33;
        return enabledIf(!excluded && (s.settingFileLoaded || s.connected || s.documentCreated));
    }
    default:
        return std::nullopt;
    }
}

// With no file, connection or production mode it hides every button it lists; otherwise the model
// picks one factory view.
std::vector<std::pair<int, bool>> toolbarButtonVisibility(const FrameState& s)
{
    if (!s.settingFileLoaded && !s.connected && !s.productionMode) {
        return {{cmd::EventView, false},       {cmd::FaultView, false},      {cmd::WaveformView, false},
                {cmd::DataLoggerView, false},  {cmd::CalibrationView, false}, {cmd::ProductionView, false},
                {cmd::ProductionTovbView, false}, {cmd::Ondrix, false}};
    }
    const ModelContext m = modelOf(s);
    // One of the three factory buttons is shown. A model that is neither VANTE nor TOVB gives
    // calibration false, production true, TOVB false.
    const int shown = m.IsVANTE() ? cmd::CalibrationView : m.IsTOVB() ? cmd::ProductionTovbView : cmd::ProductionView;
    std::vector<std::pair<int, bool>> out;
    for (int id : {cmd::CalibrationView, cmd::ProductionView, cmd::ProductionTovbView})
        out.emplace_back(id, id == shown);
    for (int id : {cmd::EventView, cmd::FaultView, cmd::WaveformView, cmd::DataLoggerView})
        out.emplace_back(id, false);
    return out;
}

const std::vector<ViewKind>& viewKinds()
{
    // Built on the first call and never changed, so pointers from viewKindOfCommand stay valid
    // while the program runs.
    static const std::vector<ViewKind> kinds = {
        {cmd::EventView, "CKVZEventView", txt::EventViewPrompt, 3, false},
        {cmd::FaultView, "CKVZFaultView", txt::FaultViewPrompt, 3, false},
        {cmd::SettingView, "CKVZSetView", txt::SettingViewPrompt, 3, true},
        {cmd::WaveformView, "CKVZWaveformView", txt::WaveformViewPrompt, 3, false},
        {cmd::DataLoggerView, "CKVZDataLoggerView", txt::DataLoggerViewPrompt, 3, false},
        {cmd::MonitorView, "CKVZMonitorView", txt::MonitorViewPrompt, 3, false},
        {cmd::CalibrationView, "CKVZCalibrationView", txt::FactorySetupVantePrompt, 0, false},
        {cmd::ProductionView, "CProductionView", txt::FactorySetupPrompt, 3, false},
        {cmd::ProductionTovbView, "CProductionTOVBView", txt::FactorySetupTovbPrompt, 3, false},
    };
    return kinds;
}

const ViewKind* viewKindOfCommand(int command)
{
    for (const ViewKind& k : viewKinds()) {
        if (k.command == command)
            return &k;
    }
    return nullptr;
}

std::optional<CommandState> viewCommandState(int id, bool documentOpen, int activeViewCommand)
{
    if (!documentOpen || !viewKindOfCommand(id))
        return std::nullopt;
    return CommandState{true, activeViewCommand == id};
}

QStringList unitAddressItems()
{
    QStringList items;
    // One extra place for the heading at index 0, which makes index and address equal.
    items.reserve(kMaxUnitAddress + 1);
    items << QStringLiteral("Sel. Address");
    for (int a = 1; a <= kMaxUnitAddress; ++a)
        items << QStringLiteral("Address: %1").arg(a);
    return items;
}

std::optional<int> unitAddressOfIndex(int index)
{
    if (!isValidUnitAddress(index))
        return std::nullopt;
    return index;
}

// Reverses unitAddressOfIndex for valid addresses; invalid ones all land on the heading.
int indexOfUnitAddress(int address)
{
    return isValidUnitAddress(address) ? address : 0;
}

} // namespace fw
