#pragma once

#include "common/Types.h"

#include <chrono>
#include <cstdint>
#include <string>

// Request PDUs and raw line clients for the simulated-relay tests.
namespace simtest {

CByteArray readPdu(std::uint8_t unit, std::uint16_t start, std::uint16_t count);
CByteArray writePdu(std::uint8_t unit, std::uint16_t start, const CWordArray& values);
CByteArray write6Pdu(std::uint8_t unit, std::uint16_t reg, std::uint16_t value);
CByteArray bytes(std::initializer_list<int> list);

// A raw client of one line: a loopback TCP connection or the slave side of a
// pseudo-terminal.
class RawLine {
public:
    // bufferBytes > 0 makes the socket's buffers that small.
    static RawLine tcp(std::uint16_t port, int bufferBytes = 0);
    // speed: a termios B constant; 0 keeps the line's.
    static RawLine tty(const std::string& path, unsigned speed = 0);
    RawLine(RawLine&& other) noexcept;
    RawLine(const RawLine&) = delete;
    ~RawLine();

    bool isOpen() const { return m_fd >= 0; }
    bool send(const CByteArray& data);
    bool send(const std::string& text) { return send(CByteArray(text.begin(), text.end())); }
    // Sends data over and over (as one stream) without blocking until the TCP connection
    // takes no more; returns the number of bytes sent.
    std::size_t fill(const CByteArray& data);
    // Reads until n bytes came or the time-out passed; returns what came.
    CByteArray receive(std::size_t n, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    std::string receiveText(std::size_t n, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    // Whether the peer closed the connection within the time-out.
    bool closedByPeer(std::chrono::milliseconds timeout);

private:
    explicit RawLine(int fd, bool socket) : m_fd(fd), m_socket(socket) {}
    int m_fd = -1;
    bool m_socket = false;
};

} // namespace simtest
