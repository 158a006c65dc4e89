/*
 * Turns register reads and writes into Modbus requests, hands them to the simulated relay and
 * checks the replies. Each call is synchronous and returns false when the relay stays silent or
 * the reply does not have the expected form.
 */
#pragma once

#include "comm/RelayAccess.h"
#include "sim/SimRelay.h"

#include <cstdint>

namespace sim {

// The relay-access calls served by the engine in-process, through the same
// request path a link uses (unit 1), without framing or a line.
class DirectAccess : public RelayAccess {
public:
    explicit DirectAccess(SimRelay& relay) : m_relay(relay) {}

    bool ReadRegisters(int start, int count, CWordArray& out, int off) override
    {
        const CByteArray pdu = {1, 4, std::uint8_t(start >> 8), std::uint8_t(start), std::uint8_t(count >> 8),
                                std::uint8_t(count)};
        const Reply r = m_relay.process(pdu);
        // A good reply is unit, function, byte count and two bytes per register, so 2 registers
        // give 7 bytes. On failure out is left untouched.
        if (!r.send || r.pdu.size() != size_t(3 + 2 * count) || r.pdu[1] != 4)
            return false;
        for (int i = 0; i < count; ++i)
            out[size_t(off + i)] = std::uint16_t((r.pdu[size_t(3 + 2 * i)] << 8) | r.pdu[size_t(4 + 2 * i)]);
        return true;
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int off) override
    {
        // The byte count is a single byte, so count * 2 fits only up to 127 registers.
        CByteArray pdu = {1, 16, std::uint8_t(start >> 8), std::uint8_t(start), std::uint8_t(count >> 8),
                          std::uint8_t(count), std::uint8_t(count * 2)};
        for (int i = 0; i < count; ++i) {
            pdu.push_back(std::uint8_t(in[size_t(off + i)] >> 8));
            pdu.push_back(std::uint8_t(in[size_t(off + i)]));
        }
        const Reply r = m_relay.process(pdu);
        return r.send && r.pdu.size() == 6 && r.pdu[1] == 16;
    }
    bool WriteSingleRegister(int reg, std::uint16_t v) override
    {
        const CByteArray pdu = {1, 6, std::uint8_t(reg >> 8), std::uint8_t(reg), std::uint8_t(v >> 8),
                                std::uint8_t(v)};
        const Reply r = m_relay.process(pdu);
        // A successful single write echoes the whole request, so comparing the two also confirms
        // register and value.
        return r.send && r.pdu == pdu;
    }

private:
    SimRelay& m_relay;
};

} // namespace sim
