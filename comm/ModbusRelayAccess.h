#pragma once

#include "comm/Modbus.h"
#include "comm/RelayAccess.h"

#include <QString>

#include <atomic>
#include <functional>


// The relay-access calls on a Modbus master: the "Not Connected" refusal,
// the unit address of the connected relay, the copy at an offset and the
// logging of failures: every failed exchange leaves an error line with its
// reason, except the probes of a port search. An exchange that finds the
// line gone (the master has no usable port left) while connected calls the
// line-lost handler. The relay link owns one.
class CModbusRelayAccess : public RelayAccess {
public:
    explicit CModbusRelayAccess(CModbus& modbus) : m_modbus(modbus) {}

    bool ReadRegisters(int start, int count, CWordArray& out, int outOffset) override;
    bool WriteRegisters(int start, int count, const CWordArray& in, int inOffset) override;
    bool WriteSingleRegister(int reg, std::uint16_t value) override;

    CModbus& Modbus() { return m_modbus; }

    // Connection fields the calls read; written by connect, disconnect and
    // the port search, read by any thread.
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bAutoConnect{false};  // automatic port search on
    std::atomic<int> m_nUnitAddress{0};       // low 8 bits go out
    std::atomic<bool> m_bProbing{false};      // a port search probes a port

    // Called on the exchanging thread with the reason when the line is gone.
    void SetLineLostHandler(std::function<void(const QString& reason)> handler)
    {
        m_lineLost = std::move(handler);
    }

private:
    bool Refuse() const;
    // Logs a failed exchange and notices a lost line; returns false.
    bool Failed(ModbusResultCode code);

    CModbus& m_modbus;
    std::function<void(const QString&)> m_lineLost;
};
