/*
 * Holds the relay's single-register commands as a table and runs them from it. A menu id is turned
 * into a RelayCommand by relayCommandOfId, and RunRelayCommand takes the register, value and texts
 * from that command's row. Whether the row has a confirmation text decides which of two sequences
 * runs: ask first, or announce in the log and write at once.
 */
#include "app/RelayCommands.h"

#include "comm/RelayAccess.h"
#include "common/UserMessages.h"

#include <array>

namespace {

using RC = RelayCommand;

// The rows must stand in the order of the RelayCommand enumerators, because relayCommandInfo uses
// the enumerator as the index. Each row gives the command, its menu id, the register and the value
// to write, then four pairs of text id and text: confirmation, announcement, success and failure.
// A zero confirmation id means that nothing is asked.
const std::array<RelayCommandInfo, 12> kCommands{{
    {RC::Cb1Open, 2751, 500, 0x0000, 1178, "Are you sure you want to \"CB OPEN\"?", 0, "",
     2756, "Command Success \"CB1 OPEN\"", 2758, "Command Fail \"CB1 OPEN\""},
    {RC::Cb1Close, 2752, 500, 0xFF00, 1179, "Are you sure you want to \"CB CLOSE\"?", 0, "",
     2760, "Command Success \"CB1 CLOSE\"", 2762, "Command Fail \"CB1 CLOSE\""},
    {RC::Cb2Open, 2855, 501, 0x0000, 1178, "Are you sure you want to \"CB OPEN\"?", 0, "",
     2757, "Command Success \"CB2 OPEN\"", 2759, "Command Fail \"CB2 OPEN\""},
    {RC::Cb2Close, 2856, 501, 0xFF00, 1179, "Are you sure you want to \"CB CLOSE\"?", 0, "",
     2761, "Command Success \"CB2 CLOSE\"", 2763, "Command Fail \"CB2 CLOSE\""},
    {RC::ActiveGroup1, 40006, 510, 0xFF00, 2866, "Are you sure you want to \"ACTIVE Setting Group1\"?", 0, "",
     2870, "Command Success \"ACTIVE Setting Group1\"", 2874, "Command Fail \"ACTIVE Setting Group1\""},
    {RC::ActiveGroup2, 40007, 510, 0xFF01, 2867, "Are you sure you want to \"ACTIVE Setting Group2\"?", 0, "",
     2871, "Command Success \"ACTIVE Setting Group2\"", 2875, "Command Fail \"ACTIVE Setting Group2\""},
    {RC::ActiveGroup3, 40008, 510, 0xFF02, 2868, "Are you sure you want to \"ACTIVE Setting Group3\"?", 0, "",
     2872, "Command Success \"ACTIVE Setting Group3\"", 2876, "Command Fail \"ACTIVE Setting Group3\""},
    {RC::ActiveGroup4, 40009, 510, 0xFF03, 2869, "Are you sure you want to \"ACTIVE Setting Group4\"?", 0, "",
     2873, "Command Success \"ACTIVE Setting Group4\"", 2877, "Command Fail \"ACTIVE Setting Group4\""},
    {RC::ResetAnnunciator, 2024, 502, 0xFF00, 0, "", 1802, "Command Reset_Ann",
     1804, "Command Success \"\"Reset_Ann\"", 1803, "Command Fail \"\"Reset_Ann\""},
    {RC::ThermalClear, 2028, 507, 0xFF00, 0, "", 1805, "Command \"Thermal Clear!\"",
     1807, "Command Success \"\"Thermal Clear\"", 1806, "Command Fail \"\"Thermal Clear\""},
    {RC::ResetFc, 0, 505, 0xFF00, 0, "", 61450, "Command RESET_FC",
     61451, "Command Success \"\"RESET_FC\"", 61449, "Command Fail \"\"\"\"RESET_FC\"\"\""},
    {RC::ClearCbWear, 0, 511, 0xFF00, 0, "", 2863, "Command \"CB Wear Monitor Data\"",
     2864, "Command Success \"CB Wear Monitor Data\"", 2865, "Command Fail \"CB Wear Monitor Data\""},
}};

} // namespace

const RelayCommandInfo& relayCommandInfo(RelayCommand command)
{
    // The index is not checked, so every enumerator passed in needs its own row.
    return kCommands[std::size_t(command)];
}

bool relayCommandOfId(int commandId, RelayCommand* command)
{
    for (const RelayCommandInfo& s : kCommands) {
        // Two rows carry the menu id 0, so without the first test an id of 0 would find ResetFc.
        if (s.commandId != 0 && s.commandId == commandId) {
            // The caller may pass null to learn only whether the id is known; when no row matches,
            // *command keeps its value.
            if (command)
                *command = s.command;
            return true;
        }
    }
    return false;
}

bool RunRelayCommand(RelayCommand command, RelayAccess& relay, bool connected)
{
    const RelayCommandInfo& s = relayCommandInfo(command);
    const QString success = ui::str(s.successId, s.success);
    const QString failure = ui::str(s.failureId, s.failure);
    if (s.confirmId != 0) {
        // Without a connection the command ends before the question, with no box and no log line.
        if (!connected)
            return false;
        if (ui::messageBox(ui::str(s.confirmId, s.confirm), ui::Icon::None, ui::Buttons::OkCancel) != ui::IdOk)
            return false;
        // For Cb1Close, answering OK writes 0xFF00 to register 500; any other answer has already
        // returned without a write.
        if (relay.WriteSingleRegister(s.reg, s.value)) {
            ui::log(success);
            ui::messageBox(success, ui::Icon::Information);
            return true;
        }
        ui::log(failure, true);
        ui::messageBox(failure, ui::Icon::Stop);
        return false;
    }
    // The announcement is logged before the connection is checked, so an attempt without a
    // connection still leaves this line, but neither a success nor a failure follows.
    ui::log(ui::str(s.announceId, s.announce));
    if (!connected)
        return false;
    if (relay.WriteSingleRegister(s.reg, s.value)) {
        ui::log(success);
        // The box shows only a short general text; the command's own text goes to the log.
        ui::messageBox(ui::str(1719, "SUCCESS"));
        return true;
    }
    ui::log(failure, true);
    ui::messageBox(ui::str(1708, "Fail"));
    return false;
}
