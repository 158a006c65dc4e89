#pragma once

#include "comm/RelayAccess.h"

#include <atomic>

class CModbus;

// The relay-access calls on a Modbus master: the "Not Connected" refusal,
// the unit address of the connected relay, the copy at an offset and, for
// reads, the logging of failures. The application object owns one and
// forwards its ReadRegisters, WriteRegisters and WriteSingleRegister to it.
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

private:
    bool Refuse() const;

    CModbus& m_modbus;
};
