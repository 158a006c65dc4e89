#pragma once

#include "settings/SystemPage.h"

// The standard rows and blocks that most system pages share, with the
// control identifiers, captions and bindings they have on every page. A
// page takes them and sets what differs (bit, list, rule, ranges).
namespace settings::rows {

// Password block (group 2414): the relay password, masked and read-only.
SettingGroup passwordGroup(std::uint32_t bit);
// RTC block (group 2395): date and time of the clock fields, read-only.
SettingGroup rtcGroup();
// Waveform block (group 2415).
SettingGroup waveformGroup(ListId typeList, bool editableCombos, std::uint32_t bit);

// COM block rows (group 2399).
SettingField comFunction(std::uint32_t bit, bool turkish);
SettingField comSlaveAddress(std::uint32_t bit);
SettingField comBaudRate(ListId list, std::uint32_t bit);
SettingField comProtocol(ListId list, std::uint32_t bit);

// DNP block (group 2371) from its first register (2526, or 2530 on TOVK),
// active while COM1 is on with a DNP protocol.
SettingGroup dnpGroup(std::uint32_t bit, bool turkishColdRestart, int firstRegister);

// Power system and breaker rows.
SettingField frequency(std::uint32_t bit);
SettingField phaseCtRatio(std::uint32_t bit);
SettingField groundCtRatio(std::uint32_t bit);
SettingField tripRelay(std::uint32_t bit, bool turkish);
SettingField tripPulse(std::uint32_t bit);
SettingField closePulse(std::uint32_t bit);

} // namespace settings::rows
