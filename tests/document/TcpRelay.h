/*
 * Opens a Modbus TCP connection in the constructor and passes register reads and writes on to the
 * link's access object. A failed connect throws nothing here; callers check isOpen() before they
 * use it.
 */
#pragma once

#include "comm/RelayLink.h"

#include <cstdint>

// The program's own Modbus TCP client on a relay link, connected to a relay
// on loopback.
class TcpRelay : public RelayAccess {
public:
    explicit TcpRelay(std::uint16_t port)
    {
        m_link.SetRetries(1);
        m_open = m_link.OpenTcp(TcpLine{"127.0.0.1", port, 1000, true});
        // The link's own connected flag is set by hand to match the result of the open.
        m_link.m_bConnected = m_open;
        m_link.m_nUnitAddress = 1;
    }
    bool isOpen() const { return m_open; }

    bool ReadRegisters(int start, int count, CWordArray& out, int off) override
    {
        return m_link.Access().ReadRegisters(start, count, out, off);
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int off) override
    {
        return m_link.Access().WriteRegisters(start, count, in, off);
    }
    bool WriteSingleRegister(int reg, std::uint16_t value) override
    {
        return m_link.Access().WriteSingleRegister(reg, value);
    }

private:
    CRelayLink m_link;
    bool m_open = false;
};
