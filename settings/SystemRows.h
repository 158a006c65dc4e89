#pragma once

#include "settings/SystemPage.h"

// The standard rows and blocks that most system pages share, with the
// control identifiers, captions and bindings they have on every page. A
// page takes them and sets what differs (bit, list, rule, ranges).
namespace settings::rows {

// Builders of one row: a drop list, an integer edit and a scaled-double edit.
SettingField combo(int control, int label, ui::TextId caption, const char* key, int reg,
                   IntAccess field, ListId list, std::uint32_t bit);
SettingField intEdit(int control, int label, ui::TextId caption, int rangeLabel,
                     const char* rangeText, int unitLabel, const char* unit, const char* key, int reg,
                     IntAccess field, int min, int max, std::uint32_t bit);
SettingField doubleEdit(int control, int label, ui::TextId caption, int rangeLabel,
                        const char* rangeText, int unitLabel, const char* unit, const char* key, int reg,
                        DoubleAccess field, double min, double max, double step, int scale,
                        std::uint32_t bit, Rule enable = Rule::Always);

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
