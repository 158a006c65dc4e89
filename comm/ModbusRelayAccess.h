#pragma once

#include "comm/Modbus.h"
#include "comm/RelayAccess.h"

#include <QString>

#include <cstdint>
#include <functional>

class CRelayLink;

// The relay access of a relay link, the one way a caller reaches the relay:
// - a unit address that is not a relay's sends nothing while connected or
//   searching ("<= Unit address ... is not a relay address" in the log);
// - "Not Connected" refuses a call unless connected or the port search is on;
// - each exchange runs on the link's thread: at once there, else as a job on
//   the link that the caller awaits;
// - only the low 8 bits of the unit address go out;
// - every failed exchange leaves an error line with its reason, except the
//   probes of a port search; one that finds the line of a connected relay
//   gone cancels its job and calls the line-lost handler.
// It reads the connection state the link owns.
class CModbusRelayAccess : public RelayAccess {
public:
    explicit CModbusRelayAccess(CRelayLink& link) : m_link(link) {}
    CModbusRelayAccess(const CModbusRelayAccess&) = delete;
    CModbusRelayAccess& operator=(const CModbusRelayAccess&) = delete;

    bool ReadRegisters(int start, int count, CWordArray& out, int outOffset) override;
    bool WriteRegisters(int start, int count, const CWordArray& in, int inOffset) override;
    bool WriteSingleRegister(int reg, std::uint16_t value) override;
    // Function 6 without the "Not Connected" refusal: the setting commit's
    // command goes out whatever the connection state says.
    bool WriteSingleRegisterUnrefused(int reg, std::uint16_t value);

    // Called on the link thread with the reason when the line is gone.
    void SetLineLostHandler(std::function<void(const QString& reason)> handler)
    {
        m_lineLost = std::move(handler);
    }

private:
    bool UnitAddressUsable() const;
    std::uint8_t Unit() const;
    // Cancelled job, or neither connected nor searching (with its box).
    bool Refuse() const;
    // Runs the exchange on the link's thread; its result.
    bool OnLink(const std::function<bool(CModbus& modbus)>& exchange);
    // Logs a failed exchange and notices a lost line; returns false.
    bool Failed(CModbus& modbus, ModbusResultCode code);

    CRelayLink& m_link;
    std::function<void(const QString&)> m_lineLost;
};
