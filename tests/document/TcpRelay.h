#pragma once

#include "comm/RelayAccess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

// A minimal Modbus TCP master for the identification tests: reads input
// registers (function 4) from the simulated relay over loopback. Writes are
// not needed here and are refused.
class TcpRelay : public RelayAccess {
public:
    explicit TcpRelay(std::uint16_t port, std::uint8_t unit = 1) : m_unit(unit)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_fd >= 0) {
            int one = 1;
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
    }
    ~TcpRelay() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int requests() const { return m_requests; }

    bool ReadRegisters(int start, int count, CWordArray& out, int outOffset) override
    {
        ++m_requests;
        if (m_fd < 0 || count < 1 || count > 125 || outOffset < 0 ||
            out.size() < size_t(outOffset + count))
            return false;
        const std::uint16_t tid = ++m_tid;
        const std::uint8_t request[] = {
            std::uint8_t(tid >> 8), std::uint8_t(tid), 0, 0, 0, 6, m_unit, 4,
            std::uint8_t(start >> 8), std::uint8_t(start), std::uint8_t(count >> 8),
            std::uint8_t(count)};
        if (::send(m_fd, request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request))
            return false;
        std::vector<std::uint8_t> header(7);
        if (!receive(header))
            return false;
        const int length = (header[4] << 8) | header[5];
        if (((header[0] << 8) | header[1]) != tid || length < 2 || length > 254)
            return false;
        std::vector<std::uint8_t> pdu(size_t(length - 1));
        if (!receive(pdu))
            return false;
        if (pdu[0] != 4 || pdu.size() != size_t(2 + 2 * count) || pdu[1] != 2 * count)
            return false;
        for (int i = 0; i < count; ++i)
            out[size_t(outOffset + i)] = std::uint16_t((pdu[2 + 2 * i] << 8) | pdu[3 + 2 * i]);
        return true;
    }
    bool WriteRegisters(int, int, const CWordArray&, int) override { return false; }
    bool WriteSingleRegister(int, std::uint16_t) override { return false; }

private:
    bool receive(std::vector<std::uint8_t>& buffer)
    {
        size_t got = 0;
        while (got < buffer.size()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return false;
            const ssize_t n = ::recv(m_fd, buffer.data() + got, buffer.size() - got, 0);
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return true;
    }

    int m_fd = -1;
    std::uint8_t m_unit;
    std::uint16_t m_tid = 0;
    int m_requests = 0;
};
