/*
 * Builds request PDUs byte by byte and moves raw bytes over a TCP socket or a terminal for the
 * simulator tests. The PDU builders put the high byte of each 16-bit value first and add no
 * framing or checksum. RawLine owns one descriptor, made by tcp() or tty(), and a failed open
 * shows as isOpen() being false. Sending and receiving report failure or a time-out through what
 * they return, so callers have to check it.
 */
#include "SimTestUtil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

// Takes int so that expressions such as start >> 8 can stand in the list without a narrowing
// error; each value keeps its low 8 bits.
CByteArray bytes(std::initializer_list<int> list)
{
    CByteArray out;
    for (const int b : list)
        out.push_back(std::uint8_t(b));
    return out;
}

CByteArray readPdu(std::uint8_t unit, std::uint16_t start, std::uint16_t count)
{
    return bytes({unit, 4, start >> 8, start & 0xFF, count >> 8, count & 0xFF});
}

CByteArray writePdu(std::uint8_t unit, std::uint16_t start, const CWordArray& values)
{
    const std::size_t n = values.size();
    // The casts are needed because a braced list of int refuses a size_t. The byte count is n * 2
    // cut to 8 bits: 126 registers give 252, while 128 would give 0.
    CByteArray out = bytes({unit, 16, start >> 8, start & 0xFF, int(n >> 8), int(n & 0xFF), int((n * 2) & 0xFF)});
    for (const std::uint16_t v : values) {
        out.push_back(std::uint8_t(v >> 8));
        out.push_back(std::uint8_t(v & 0xFF));
    }
    return out;
}

CByteArray write6Pdu(std::uint8_t unit, std::uint16_t reg, std::uint16_t value)
{
    return bytes({unit, 6, reg >> 8, reg & 0xFF, value >> 8, value & 0xFF});
}

RawLine RawLine::tcp(std::uint16_t port, int bufferBytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connect, since TCP settles its window scaling while the connection is being made.
    if (fd >= 0 && bufferBytes > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return RawLine(-1, true);
    }
    return RawLine(fd, true);
}

RawLine RawLine::tty(const std::string& path, unsigned speed)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        if (speed != 0)
            ::cfsetspeed(&t, speed_t(speed));
        ::tcsetattr(fd, TCSANOW, &t);
        ::tcflush(fd, TCIOFLUSH);
    }
    return RawLine(fd, false);
}

// The source gives up the descriptor, so only one of the two destructors closes it.
RawLine::RawLine(RawLine&& other) noexcept : m_fd(other.m_fd), m_socket(other.m_socket)
{
    other.m_fd = -1;
}

RawLine::~RawLine()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawLine::send(const CByteArray& data)
{
    // One call may take only part of the data, so the loop carries on from done. MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE that would end the test
    // program.
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = m_socket ? ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL)
                                   : ::write(m_fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += std::size_t(w);
    }
    return true;
}

std::size_t RawLine::fill(const CByteArray& data)
{
    std::size_t total = 0;
    for (;;) {
        // Resumes in mid-pattern after a partial send: with 100 bytes of data and 250 sent, the
        // next byte is number 50. The data must not be empty, as the remainder would divide by
        // zero.
        const std::size_t at = total % data.size();
        const ssize_t w = ::send(m_fd, data.data() + at, data.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return total;
        total += std::size_t(w);
    }
}

CByteArray RawLine::receive(std::size_t n, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so bytes that trickle in do not extend it.
    const auto until = Clock::now() + timeout;
    CByteArray out;
    while (out.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            break;
        std::uint8_t buf[1024];
        // Reads no more than is still wanted; bytes beyond n stay on the line for the next call.
        const ssize_t r = ::read(m_fd, buf, std::min(sizeof buf, n - out.size()));
        if (r <= 0)
            break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

std::string RawLine::receiveText(std::size_t n, std::chrono::milliseconds timeout)
{
    const CByteArray b = receive(n, timeout);
    return std::string(b.begin(), b.end());
}

bool RawLine::closedByPeer(std::chrono::milliseconds timeout)
{
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, int(timeout.count())) <= 0)
        return false;
    // A result of 0 is the peer's orderly close. Waiting data gives 1, so the answer is false and
    // that byte is consumed.
    std::uint8_t b;
    return ::recv(m_fd, &b, 1, 0) == 0;
}

} // namespace simtest
