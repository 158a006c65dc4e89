/*
 * Moves one non-blocking TCP client socket between Closed, Connecting and Connected as calls come
 * in; no thread of its own drives it. Reads and writes both go through NetPortTransfer, which
 * opens the socket when needed, completes a pending connect and then moves bytes at most once. The
 * Port functions unwrap the handle and work on the NetPort inside. No lock guards the state, so a
 * port must be used by one thread at a time.
 */
#include "comm/NetPort.h"

#include "comm/CommPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::int64_t now()
{
    return std::int64_t(NowMs());
}

// poll only tells that the attempt has ended; SO_ERROR tells how. Failure closes the port but
// leaves end at None, since no connection existed.
bool takeConnectResult(NetPort& np)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(np.dataSocket, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        NetPortClose(np);
        return false;
    }
    np.state = NetPortState::Connected;
    return true;
}

// A connected socket closes on a receive or send; remember why.
void endConnection(NetPort& np, NetPortEnd end, int error)
{
    // Must come before NetPortClose, which resets the state but leaves end and endError for
    // PortConnectionEnd to read.
    if (np.state == NetPortState::Connected) {
        np.end = end;
        np.endError = error;
    }
    NetPortClose(np);
}

NetPortEnd endOfErrno(int error)
{
    return error == ECONNRESET || error == EPIPE ? NetPortEnd::Reset : NetPortEnd::Failed;
}

NetPort* netPortOf(const PortHandle* handle)
{
    return handle && handle->kind == PortHandle::kSocketPort ? handle->port.get() : nullptr;
}

} // namespace

PortHandle::~PortHandle()
{
    if (port)
        NetPortShutdown(*port);
}

// Sets dataSocket to -1 without closing it, so np must hold no open socket.
void NetPortInit(NetPort& np, NetPortMode mode, const std::string& address, std::uint32_t port)
{
    np.mode = mode;
    np.address = address.substr(0, 39);
    np.port = port;
    np.dataSocket = -1;
    np.state = NetPortState::Closed;
    // Dated 30 s back, so that the first NetPortOpen passes the retry check: 30000 is not below
    // 30000.
    np.lastAttemptMs = now() - NetPort::kRetryIntervalMs;
}

void NetPortOpen(NetPort& np)
{
    const std::int64_t t = now();
    if (t - np.lastAttemptMs < NetPort::kRetryIntervalMs)
        return;
    // Stamped before the attempt, so one that fails in socket() also starts the 30 s gap.
    np.lastAttemptMs = t;
    np.end = NetPortEnd::None;
    np.endError = 0;
    np.dataSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (np.dataSocket < 0) {
        np.dataSocket = -1;
        return;
    }
    const int flags = ::fcntl(np.dataSocket, F_GETFL, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(std::uint16_t(np.port));
    // The socket must be non-blocking before connect, or connect could hold the thread. inet_pton
    // takes only a dotted address, so a host name ends here.
    if (flags < 0 || ::fcntl(np.dataSocket, F_SETFL, flags | O_NONBLOCK) != 0 ||
        ::inet_pton(AF_INET, np.address.c_str(), &sa.sin_addr) != 1) {
        NetPortClose(np);
        return;
    }
    // Requests are small and answered at once; do not hold them back.
    const int one = 1;
    ::setsockopt(np.dataSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(np.dataSocket, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
        np.state = NetPortState::Connected;
    } else if (errno == EINPROGRESS) {
        np.state = NetPortState::Connecting;
        np.connectStartMs = now();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else {
        NetPortClose(np);
    }
}

int NetPortTransfer(NetPort& np, std::uint8_t* buffer, int n, bool read)
{
    if (np.state == NetPortState::Closed) {
        NetPortOpen(np);
        if (np.state == NetPortState::Closed)
            return 0;
    }
    // Both directions are asked for whichever way the bytes go, because a finished connect shows
    // as writable.
    pollfd p{np.dataSocket, POLLIN | POLLOUT, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0) {
        if (errno != EINTR)
            NetPortClose(np);
        return 0;
    }
    if (ready == 0) {
        if (np.state == NetPortState::Connecting && now() - np.connectStartMs >= std::int64_t(np.connectTimeoutMs))
            NetPortClose(np);
        return 0;
    }
    if (np.state == NetPortState::Connecting && !takeConnectResult(np))
        return 0;
    if (np.state != NetPortState::Connected)
        return 0;
    if (read) {
        // POLLHUP and POLLERR go on to recv, which then reports the end or the error; a merely
        // writable socket has nothing to read.
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
            return 0;
        const ssize_t r = ::recv(np.dataSocket, buffer, std::size_t(std::max(n, 0)), 0);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 0;
        if (r == 0)
            endConnection(np, NetPortEnd::ClosedByPeer, 0);
        else if (r < 0)
            endConnection(np, endOfErrno(errno), errno);
        return int(r);
    }
    // MSG_NOSIGNAL turns a broken connection into EPIPE instead of a SIGPIPE, which by default
    // ends the process.
    const ssize_t r = ::send(np.dataSocket, buffer, std::size_t(std::max(n, 0)), MSG_NOSIGNAL);
    // A short send leaves a cut message that no later call completes, so the connection ends: 5 of
    // 12 bytes sent returns 5, with Failed and error 0.
    if (r < 0)
        endConnection(np, endOfErrno(errno), errno);
    else if (r < n)
        endConnection(np, NetPortEnd::Failed, 0);
    return int(r);
}

int NetPortRead(NetPort& np, std::uint8_t* buffer, int n)
{
    return NetPortTransfer(np, buffer, n, true);
}

int NetPortWrite(NetPort& np, const std::uint8_t* bytes, int n)
{
    // The write path only reads from the buffer.
    return NetPortTransfer(np, const_cast<std::uint8_t*>(bytes), n, false);
}

void NetPortClose(NetPort& np)
{
    if (np.dataSocket >= 0)
        ::close(np.dataSocket);
    np.dataSocket = -1;
    np.state = NetPortState::Closed;
    // The retry gap counts from the close too: a connection dropped at 100000 ms is not reopened
    // before 130000.
    np.lastAttemptMs = now();
}

void NetPortShutdown(NetPort& np)
{
    if (np.dataSocket >= 0)
        NetPortClose(np);
}

bool NetPortIsConnected(const NetPort& np)
{
    return np.dataSocket >= 0;
}

PortHandlePtr PortCreateTcp(const std::string& address, std::uint16_t port)
{
    auto handle = std::make_unique<PortHandle>();
    handle->kind = PortHandle::kSocketPort;
    handle->port = std::make_unique<NetPort>();
    NetPortInit(*handle->port, NetPortMode::TcpClient, address, port);
    return handle;
}

int PortWrite(PortHandle* handle, const std::uint8_t* bytes, int n)
{
    NetPort* np = netPortOf(handle);
    return np ? NetPortWrite(*np, bytes, n) : 0;
}

int PortRead(PortHandle* handle, std::uint8_t* buffer, int n)
{
    NetPort* np = netPortOf(handle);
    return np ? NetPortRead(*np, buffer, n) : 0;
}

void PortClose(PortHandlePtr& handle)
{
    handle.reset();
}

bool PortIsConnected(const PortHandle* handle)
{
    const NetPort* np = netPortOf(handle);
    return np && NetPortIsConnected(*np);
}

// Within the retry gap NetPortOpen leaves the port Closed, and this returns false at once without
// waiting.
bool PortWaitConnected(PortHandle* handle, std::uint32_t timeoutMs)
{
    NetPort* np = netPortOf(handle);
    if (!np)
        return false;
    if (np->state == NetPortState::Closed)
        NetPortOpen(*np);
    const std::int64_t deadline = now() + timeoutMs;
    while (np->state == NetPortState::Connecting) {
        // Worked out anew on each pass, so an interrupted poll does not lengthen the wait.
        const std::int64_t left = deadline - now();
        if (left <= 0) {
            NetPortClose(*np);
            break;
        }
        pollfd p{np->dataSocket, POLLOUT, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno != EINTR) {
            NetPortClose(*np);
            break;
        }
        if (r > 0)
            takeConnectResult(*np);
    }
    return np->state == NetPortState::Connected;
}

void PortWaitReadable(PortHandle* handle, std::uint32_t timeoutMs)
{
    NetPort* np = netPortOf(handle);
    if (!np || np->dataSocket < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(timeoutMs, 10)));
        return;
    }
    const short events = np->state == NetPortState::Connecting ? POLLOUT : POLLIN;
    // The cap keeps the cast to int positive: 0xFFFFFFFF would become -1, which poll takes as no
    // time limit.
    pollfd p{np->dataSocket, events, 0};
    ::poll(&p, 1, int(std::min<std::uint32_t>(timeoutMs, 1u << 30)));
}

// Also holds for an attempt under way, as NetPortTransfer compares the value when it polls;
// PortWaitConnected uses its own limit.
void PortSetConnectTimeout(PortHandle* handle, std::uint32_t timeoutMs)
{
    if (NetPort* np = netPortOf(handle))
        np->connectTimeoutMs = timeoutMs;
}

NetPortEnd PortConnectionEnd(const PortHandle* handle, int* error)
{
    const NetPort* np = netPortOf(handle);
    if (error)
        *error = np ? np->endError : 0;
    return np ? np->end : NetPortEnd::None;
}
