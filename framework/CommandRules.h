#pragma once

#include "comm/RelayAccess.h"
#include "common/UserMessages.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// When the main frame's commands are enabled and checked, which toolbar
// buttons show, and the unit addresses on offer: tables without widgets.
namespace fw {

// What the main frame's enabling reads of the application.
struct FrameState {
    bool connected = false;
    bool useModem = false;
    int deviceCode = 0;
    bool setupManagerLoggedIn = false;
    bool productionMode = false;
    bool autoLanguage = false;
    bool settingFileLoaded = false;
    bool documentCreated = false;
};

struct CommandState {
    bool enabled = false;
    std::optional<bool> checked;  // set for commands shown with a check mark
};

// The main frame's rule for a command, or nothing when the frame has no rule
// for it (the command then goes on along the chain).
std::optional<CommandState> frameCommandState(int id, const FrameState& state);

// Visibility of toolbar buttons after a connect, a file load or a change of
// production mode: the buttons to change, each with shown or hidden.
std::vector<std::pair<int, bool>> toolbarButtonVisibility(const FrameState& state);

// One view kind of the document template.
struct ViewKind {
    int command;
    const char* viewClass;
    ui::TextId prompt;  // command string: prompt, line break, tool tip
    int showCommand;     // 3 maximised, 0 hidden
    bool autoOpen;
};
// The nine kinds in registration order.
const std::vector<ViewKind>& viewKinds();
const ViewKind* viewKindOfCommand(int command);

// A view command's state while a document is open: enabled, checked when the
// active view is of that kind (activeViewCommand is the command of the
// active view's kind, 0 without one). Nothing when no document is open or the
// id is not a view command: the frame decides then.
std::optional<CommandState> viewCommandState(int id, bool documentOpen, int activeViewCommand);

// Unit addresses a request may go to: the relay access's.
constexpr int kMaxUnitAddress = kMaxRelayUnitAddress;
constexpr bool isValidUnitAddress(int address) { return isRelayUnitAddress(address); }
// The address combo's entries: "Sel. Address", then one per valid address;
// the index of an entry is its address.
QStringList unitAddressItems();
// The address an entry stands for; nothing for the "Sel. Address" entry or an
// index outside the list.
std::optional<int> unitAddressOfIndex(int index);
// The entry to select for an address: its own, or "Sel. Address" (0) when
// the address is not valid.
int indexOfUnitAddress(int address);

} // namespace fw
