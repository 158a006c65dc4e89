#pragma once

#include "model/ModelContext.h"
#include "settings/Binder.h"
#include "settings/PageTable.h"

// The rows and group boxes most system pages share, with the control ids,
// captions and registers they have on every page. A page takes them and sets
// what differs (bit, list, rule, range texts).
namespace settings::rows {

// The slave-address range the model gives the protocol held in register R,
// with its "(low~high)" text.
template <int ProtocolRegister>
Limits slaveAddressLimits(const PageEnv& env)
{
    const int protocol = int(registerValue(ProtocolRegister, env));
    const model::AddressRange a = model::SlaveAddressRange(env.ctx, protocol);
    return Limits{.min = double(a.low), .max = double(a.high), .step = 1,
                  .text = model::AddressRangeText(env.ctx, protocol)};
}

// Password block (group 2414): the relay password, masked and read-only.
Group passwordGroup(std::uint32_t bit);
// TCP/IP block (group 2407): IP address, network mask and gateway
// (registers 210-221); a change stores the four octets at once.
Group tcpIpGroup(std::uint32_t bit, Rule visible = always());
// RTC block (group 2395): date and time of the clock registers from the
// first (the year), read-only.
Group rtcGroup(int firstRegister);
// Waveform block (group 2415).
Group waveformGroup(ListId typeList, bool editableCombos, std::uint32_t bit);

// COM block rows (group 2399); the address, baud rate and protocol are
// enabled while the function (2522) is on.
Row comFunction(std::uint32_t bit, bool turkish);
Row comSlaveAddress(std::uint32_t bit);
Row comBaudRate(ListId list, std::uint32_t bit);
Row comProtocol(ListId list, std::uint32_t bit);

// DNP block (group 2371) from its first register (2526, or 2530 on TOVK),
// active while COM1 is on with a DNP protocol.
Group dnpGroup(std::uint32_t bit, bool turkishColdRestart, int firstRegister);

// Power system and breaker rows.
Row frequency(std::uint32_t bit);
// The CT ratios; their range, step, texts and factor by model.
Row phaseCtRatio(std::uint32_t bit, std::vector<LimitsCase> ranges);
Row groundCtRatio(std::uint32_t bit, std::vector<LimitsCase> ranges);
Row tripRelay(std::uint32_t bit, bool turkish);
// The pulses' range and unit labels: those of the four-group template, or
// the ids most other templates give them (1311-1314).
enum class PulseLabels { Shared, Own };
Row tripPulse(std::uint32_t bit, PulseLabels labels = PulseLabels::Shared);
Row closePulse(std::uint32_t bit, PulseLabels labels = PulseLabels::Shared);
// "Circuit Breaker Control": the two pulses in their box.
Group breakerGroup(std::uint32_t bit, PulseLabels labels = PulseLabels::Shared, int control = 2626);

} // namespace settings::rows
