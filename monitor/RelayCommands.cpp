/*
 * Sends one register write per operator command and reports the outcome in the log and in message
 * boxes. A constant table holds register, value and texts; it is read by enum value or searched by
 * command id. RunRelayCommand hands the sequence to the link as a job, and the table row decides
 * whether that job asks first or just announces itself.
 */
#include "monitor/RelayCommands.h"

#include "comm/RelayAccess.h"
#include "comm/RelayLink.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <array>

namespace {

using RC = RelayCommand;

// Rows stand in the order of the enumerators, because relayCommandInfo uses the enum value as
// index: ResetAnnunciator is 8 and must be the ninth row. The four group commands share register
// 510 and differ in the value, 0xFF00 for group 1 up to 0xFF03 for group 4.
const std::array<RelayCommandInfo, 12> kCommands{{
    {RC::Cb1Open, 2751, 500, 0x0000, txt::ConfirmCbOpen, {}, txt::CommandSuccessCb1Open, txt::CommandFailCb1Open},
    {RC::Cb1Close, 2752, 500, 0xFF00, txt::ConfirmCbClose, {}, txt::CommandSuccessCb1Close, txt::CommandFailCb1Close},
    {RC::Cb2Open, 2855, 501, 0x0000, txt::ConfirmCbOpen, {}, txt::CommandSuccessCb2Open, txt::CommandFailCb2Open},
    {RC::Cb2Close, 2856, 501, 0xFF00, txt::ConfirmCbClose, {}, txt::CommandSuccessCb2Close, txt::CommandFailCb2Close},
    {RC::ActiveGroup1, 40006, 510, 0xFF00, txt::ConfirmActiveGroup1, {},
     txt::CommandSuccessActiveGroup1, txt::CommandFailActiveGroup1},
    {RC::ActiveGroup2, 40007, 510, 0xFF01, txt::ConfirmActiveGroup2, {},
     txt::CommandSuccessActiveGroup2, txt::CommandFailActiveGroup2},
    {RC::ActiveGroup3, 40008, 510, 0xFF02, txt::ConfirmActiveGroup3, {},
     txt::CommandSuccessActiveGroup3, txt::CommandFailActiveGroup3},
    {RC::ActiveGroup4, 40009, 510, 0xFF03, txt::ConfirmActiveGroup4, {},
     txt::CommandSuccessActiveGroup4, txt::CommandFailActiveGroup4},
    {RC::ResetAnnunciator, 2024, 502, 0xFF00, {}, txt::CommandResetAnn,
     txt::CommandSuccessResetAnn, txt::CommandFailResetAnn},
    {RC::ThermalClear, 2028, 507, 0xFF00, {}, txt::CommandThermalClear,
     txt::CommandSuccessThermalClear, txt::CommandFailThermalClear},
    {RC::ResetFc, 0, 505, 0xFF00, {}, txt::CommandResetFc, txt::CommandSuccessResetFc, txt::CommandFailResetFc},
    {RC::ClearCbWear, 0, 511, 0xFF00, {}, txt::CommandCbWearData,
     txt::CommandSuccessCbWearData, txt::CommandFailCbWearData},
}};

// The command's sequence, on the link's thread.
bool runSequence(RelayCommand command, RelayAccess& relay, bool connected)
{
    const RelayCommandInfo& s = relayCommandInfo(command);
    const QString success = ui::str(s.success);
    const QString failure = ui::str(s.failure);
    if (s.confirm.id != 0) {
        // Tested before the question, so nobody is asked to confirm a command that can't be sent.
        if (!connected)
            return false;
        if (ui::messageBox(ui::str(s.confirm), ui::Icon::None, ui::Buttons::OkCancel) != ui::IdOk)
            return false;
        if (relay.WriteSingleRegister(s.reg, s.value)) {
            ui::log(success);
            ui::messageBox(success, ui::Icon::Information);
            return true;
        }
        ui::log(failure, true);
        ui::messageBox(failure, ui::Icon::Stop);
        return false;
    }
    // Logged before the connection test, so the log names the command even when nothing is sent.
    ui::log(ui::str(s.announce));
    if (!connected)
        return false;
    if (relay.WriteSingleRegister(s.reg, s.value)) {
        ui::log(success);
        ui::messageBox(ui::str(txt::Success));
        return true;
    }
    ui::log(failure, true);
    ui::messageBox(ui::str(txt::Fail), ui::Icon::Stop); // off, like every failure box, with /NOT_BT_OK
    return false;
}

} // namespace

const RelayCommandInfo& relayCommandInfo(RelayCommand command)
{
    return kCommands[std::size_t(command)];
}

bool relayCommandOfId(int commandId, RelayCommand* command)
{
    for (const RelayCommandInfo& s : kCommands) {
        // Page buttons carry id 0; without the first test, a lookup of 0 would return ResetFc.
        if (s.commandId != 0 && s.commandId == commandId) {
            if (command)
                *command = s.command;
            return true;
        }
    }
    return false;
}

bool RunRelayCommand(RelayCommand command, CRelayLink& link, RelayAccess& relay)
{
    // The connected flag is read inside the job, not when the command is requested. Capturing by
    // reference relies on Run returning only after the job has ended.
    return link.Run([&](CJob&) { return runSequence(command, relay, link.m_bConnected.load()); });
}
