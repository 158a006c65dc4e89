#pragma once

#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/ModbusRelayAccess.h"

#include <cstdint>

// The program's own Modbus TCP client, connected to a relay on loopback.
class TcpRelay : public RelayAccess {
public:
    explicit TcpRelay(std::uint16_t port)
    {
        m_modbus.SetRetries(1);
        m_open = ConnectTcpPort(m_modbus, "127.0.0.1", port, 1000);
        m_access.m_bConnected = m_open;
        m_access.m_nUnitAddress = 1;
    }
    bool isOpen() const { return m_open; }

    bool ReadRegisters(int start, int count, CWordArray& out, int off) override
    {
        return m_access.ReadRegisters(start, count, out, off);
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int off) override
    {
        return m_access.WriteRegisters(start, count, in, off);
    }
    bool WriteSingleRegister(int reg, std::uint16_t value) override
    {
        return m_access.WriteSingleRegister(reg, value);
    }

private:
    CCommPort m_port;
    CLocalModbus2 m_modbus{&m_port};
    CModbusRelayAccess m_access{m_modbus};
    bool m_open = false;
};
