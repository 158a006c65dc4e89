#pragma once

#include "common/UserMessages.h"

#include <cstdint>

class CRelayLink;
class RelayAccess;

// The relay commands of the monitor pages and the main frame's menu: each
// writes one command register (function 6). Those with a confirmation ask
// first and report in boxes with icons; the others announce themselves in
// the log first and report "SUCCESS" or "Fail".
enum class RelayCommand {
    Cb1Open,
    Cb1Close,
    Cb2Open,
    Cb2Close,
    ActiveGroup1,
    ActiveGroup2,
    ActiveGroup3,
    ActiveGroup4,
    ResetAnnunciator,
    ThermalClear,
    ResetFc,      // command page button, no command id
    ClearCbWear,  // command page button, no command id
};

struct RelayCommandInfo {
    RelayCommand command;
    int commandId;  // 0 for the page buttons
    int reg;
    std::uint16_t value;
    ui::TextId confirm;  // id 0: announced instead of confirmed
    ui::TextId announce;
    ui::TextId success;
    ui::TextId failure;
};

const RelayCommandInfo& relayCommandInfo(RelayCommand command);
// The command of a command id; false when the id names none.
bool relayCommandOfId(int commandId, RelayCommand* command);

// Runs the command as one job on the link: the question, the write through
// relay (on the link's thread) and the report, whose boxes reach the GUI
// thread through ui::messageBox. The calling thread waits for the job, never
// for an exchange. Nothing goes to the relay unless the link is connected.
// Returns true when the register was written.
bool RunRelayCommand(RelayCommand command, CRelayLink& link, RelayAccess& relay);
