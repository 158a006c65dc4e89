#include "sim/SimLinks.h"

#include "sim/SimFrames.h"
#include "sim/SimRelay.h"
#include "sim/SimTty.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

enum class Wake { Input, Again, Stop };

// Waits until fd has input (or hung up); Stop once the link is told to stop
// or the wait fails.
Wake waitForInput(int stopFd, int fd)
{
    pollfd p[2] = {{stopFd, POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0)
        return errno == EINTR ? Wake::Again : Wake::Stop;
    if (p[0].revents)
        return Wake::Stop;
    return p[1].revents ? Wake::Input : Wake::Again;
}

using Clock = std::chrono::steady_clock;

constexpr int kWriteStallMs = 1000;
// Silence after which a half-received frame is dropped. An RTU frame that
// waits for bytes is also dropped as soon as a later piece holds a whole
// frame, so it may wait longer.
constexpr int kStaleFrameMs = 200;
constexpr int kRtuStaleFrameMs = 1000;
constexpr std::size_t kAsciiMaxChars = 2 * kRtuMaxFrame + 8;
constexpr std::size_t kMaxTcpClients = 16;

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// ---- thread ----

SimLinkThread::~SimLinkThread()
{
    // Subclasses stop in their own destructors, before their members go.
    halt();
}

bool SimLinkThread::launch()
{
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        m_error = errnoText("eventfd");
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void SimLinkThread::halt()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    closeFd(m_stopFd);
}

bool SimLinkThread::pause(unsigned ms) const
{
    if (ms == 0)
        return true;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return true;
        pollfd p{m_stopFd, POLLIN, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r > 0)
            return false;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

bool SimLinkThread::writeAll(int fd, const std::uint8_t* data, std::size_t n, bool socket,
                             int stallMs) const
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = socket ? ::send(fd, data + done, n - done, MSG_NOSIGNAL)
                                 : ::write(fd, data + done, n - done);
        if (w > 0) {
            done += std::size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd p[2] = {{fd, POLLOUT, 0}, {m_stopFd, POLLIN, 0}};
        const int r = ::poll(p, 2, stallMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || (p[1].revents & POLLIN))
            return false;
    }
    return true;
}

// ---- TCP ----

SimTcpLink::SimTcpLink(SimRelay& relay) : m_relay(relay) {}

SimTcpLink::~SimTcpLink()
{
    stop();
}

bool SimTcpLink::start(std::uint16_t port)
{
    if (isRunning())
        return true;
    m_error.clear();
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0) {
        m_error = errnoText("socket");
        return false;
    }
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listenFd, 8) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        m_error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        closeFd(m_listenFd);
        return false;
    }
    m_port = ntohs(addr.sin_port);
    if (!launch()) {
        closeFd(m_listenFd);
        return false;
    }
    return true;
}

void SimTcpLink::stop()
{
    halt();
    closeFd(m_listenFd);
}

struct SimTcpLink::Connection {
    std::thread thread;
    std::atomic<bool> done{false};
};

void SimTcpLink::run()
{
    // A list, so a connection stays where its thread can reach it.
    std::list<Connection> connections;
    const auto reap = [&connections] {
        connections.remove_if([](Connection& c) {
            if (!c.done)
                return false;
            c.thread.join();
            return true;
        });
    };
    for (;;) {
        const Wake wake = waitForInput(m_stopFd, m_listenFd);
        if (wake == Wake::Stop)
            break;
        if (wake == Wake::Again)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        reap();
        if (connections.size() >= kMaxTcpClients) {
            ::close(fd);
            continue;
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Connection& c = connections.emplace_back();
        c.thread = std::thread([this, fd, &c] {
            serve(fd);
            c.done = true;
        });
    }
    // The connections end on the stop event too.
    for (Connection& c : connections)
        c.thread.join();
}

void SimTcpLink::serve(int fd)
{
    CByteArray buf;
    // Answers the complete requests in buf; false when the connection ends.
    const auto answer = [&]() {
        while (buf.size() >= 7) {
            const std::uint16_t tid = be16(&buf[0]);
            const std::uint16_t protocol = be16(&buf[2]);
            const std::uint16_t length = be16(&buf[4]);
            if (protocol != 0 || length < 2 || length > kMaxRequestPdu)
                return false;   // not Modbus: no way to find the next frame
            if (buf.size() < 6u + length)
                return true;
            const CByteArray pdu(buf.begin() + 6, buf.begin() + 6 + length);
            buf.erase(buf.begin(), buf.begin() + 6 + length);
            const Reply reply = m_relay.process(pdu, Link::Tcp);
            if (!reply.send)
                continue;
            if (!pause(reply.delayMs))
                return false;
            CByteArray frame = tcpFrame(tid, reply.pdu);
            if (reply.alterFrame)
                reply.alterFrame(frame);
            // A client that reads nothing is held back by TCP, not dropped.
            if (!writeAll(fd, frame.data(), frame.size(), true, -1))
                return false;
        }
        return true;
    };
    for (;;) {
        const Wake wake = waitForInput(m_stopFd, fd);
        if (wake == Wake::Stop)
            break;
        if (wake == Wake::Again)
            continue;
        std::uint8_t chunk[1024];
        const ssize_t r = ::recv(fd, chunk, sizeof chunk, 0);
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (r > 0)
            buf.insert(buf.end(), chunk, chunk + r);
        if (!answer())
            break;
    }
    ::close(fd);
}

// ---- pseudo-terminal ----

SimSerialLink::SimSerialLink(SimRelay& relay, SerialFraming framing)
    : m_relay(relay), m_framing(framing)
{
}

SimSerialLink::~SimSerialLink()
{
    stop();
}

bool SimSerialLink::start()
{
    if (isRunning())
        return true;
    m_error.clear();
    m_masterFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (m_masterFd < 0 || ::grantpt(m_masterFd) != 0 || ::unlockpt(m_masterFd) != 0 ||
        ::ptsname_r(m_masterFd, name, sizeof name) != 0) {
        m_error = errnoText("pseudo-terminal");
        closeFds();
        return false;
    }
    m_path = name;
    // Holding the slave open keeps the master from seeing a hang-up whenever
    // a client closes it, and keeps the raw settings between clients.
    m_slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (m_slaveFd < 0 || ::tcgetattr(m_slaveFd, &tio) != 0) {
        m_error = errnoText(name);
        closeFds();
        return false;
    }
    ::cfmakeraw(&tio);   // no echo, no CR/LF translation
    ::tcsetattr(m_slaveFd, TCSANOW, &tio);
    ::fcntl(m_masterFd, F_SETFL, ::fcntl(m_masterFd, F_GETFL) | O_NONBLOCK);
    if (!launch()) {
        closeFds();
        return false;
    }
    return true;
}

void SimSerialLink::stop()
{
    halt();
    closeFds();
}

void SimSerialLink::closeFds()
{
    closeFd(m_slaveFd);
    closeFd(m_masterFd);
    m_path.clear();
}

std::chrono::microseconds SimSerialLink::frameGap() const
{
    // The slave side holds the settings a client gave the line.
    return rtuFrameGap(ttyBaudRate(m_slaveFd));
}

void SimSerialLink::run()
{
    const bool rtu = m_framing == SerialFraming::Rtu;
    RtuInput in;
    CByteArray& buf = in.bytes;
    auto last = Clock::now();
    for (;;) {
        // RTU wakes at the frame gap, which ends a request of unknown length,
        // and both framings at the stale limit, which drops what no frame can
        // use. The gap follows the rate a client set on the line.
        const auto gap = Clock::duration(frameGap());
        const auto stale = rtu ? std::max(Clock::duration(std::chrono::milliseconds(kRtuStaleFrameMs)), 2 * gap)
                               : Clock::duration(std::chrono::milliseconds(kStaleFrameMs));
        timespec ts{};
        const timespec* timeout = nullptr;
        if (!buf.empty()) {
            const auto now = Clock::now();
            const auto wake = rtu && now < last + gap ? last + gap : last + stale;
            const auto left = std::max(Clock::duration::zero(), wake - now);
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts.tv_sec = time_t(ns / 1'000'000'000);
            ts.tv_nsec = long(ns % 1'000'000'000);
            timeout = &ts;
        }
        pollfd p[2] = {{m_stopFd, POLLIN, 0}, {m_masterFd, POLLIN, 0}};
        const int r = ::ppoll(p, 2, timeout, nullptr);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[0].revents)
            return;
        if (r == 0) {
            const auto quiet = Clock::now() - last;
            if (rtu && quiet >= gap)
                runRtu(in, true, quiet >= stale);
            else if (!rtu && quiet >= stale)
                buf.clear();   // a broken ASCII frame
            continue;
        }
        if (p[1].revents & POLLIN) {
            std::uint8_t chunk[1024];
            const ssize_t n = ::read(m_masterFd, chunk, sizeof chunk);
            if (n > 0) {
                const auto now = Clock::now();
                if (rtu && !buf.empty() && now - last > gap)
                    in.gaps.push_back(buf.size());
                else if (!rtu && now - last > stale)
                    buf.clear();
                last = now;
                buf.insert(buf.end(), chunk, chunk + n);
                if (rtu)
                    runRtu(in, false, false);
                else
                    runAscii(buf);
            }
        } else if (p[1].revents & (POLLHUP | POLLERR)) {
            if (!pause(10))   // not expected while the slave is held open
                return;
        }
    }
}

namespace {

// Whether bytes start with a whole request of a known length and a good CRC.
bool startsWithGoodRtuFrame(const std::uint8_t* bytes, std::size_t n)
{
    const std::size_t len = rtuRequestLength(bytes, n);
    return len != kRtuNeedMore && len != kRtuUnknownLength && len <= n && rtuCrcOk(bytes, len);
}

} // namespace

void SimSerialLink::RtuInput::drop(std::size_t n)
{
    n = std::min(n, bytes.size());
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    std::vector<std::size_t> kept;
    for (const std::size_t g : gaps)
        if (g > n)
            kept.push_back(g - n);
    gaps = std::move(kept);
}

// A request ends by its length and CRC, so one that comes in pieces with
// silences between them (a pseudo-terminal, a USB adapter) is still heard.
// The silences tell where a frame may start again: a frame that fails its
// CRC, or waits for bytes while a later piece holds a good frame, was cut
// short, and the bytes up to the next silence are dropped. A request of
// unknown length ends at the silence after it.
void SimSerialLink::runRtu(RtuInput& in, bool idle, bool stale)
{
    CByteArray& buf = in.bytes;
    const auto dropToNextGap = [&in] { in.drop(in.gaps.empty() ? in.bytes.size() : in.gaps.front()); };
    while (!buf.empty()) {
        std::size_t len = rtuRequestLength(buf.data(), buf.size());
        if (len == kRtuUnknownLength) {
            if (!in.gaps.empty())
                len = in.gaps.front();
            else if (idle)
                len = buf.size();
            else {
                if (buf.size() > kRtuMaxFrame)
                    buf.clear();   // a flood with no silence is no request
                return;
            }
        }
        if (len == kRtuNeedMore || len > buf.size()) {
            if (len != kRtuNeedMore && len > kRtuMaxFrame) {
                dropToNextGap();
                continue;
            }
            const auto restart = std::find_if(in.gaps.begin(), in.gaps.end(), [&buf](std::size_t g) {
                return startsWithGoodRtuFrame(buf.data() + g, buf.size() - g);
            });
            if (restart != in.gaps.end()) {
                in.drop(*restart);
                continue;
            }
            if (stale) {
                dropToNextGap();
                continue;
            }
            return;
        }
        if (!rtuCrcOk(buf.data(), len)) {
            if (!in.gaps.empty() && in.gaps.front() < len)
                dropToNextGap();
            else
                in.drop(len);
            continue;
        }
        const CByteArray frame(buf.begin(), buf.begin() + std::ptrdiff_t(len));
        in.drop(len);
        answer(frame.data(), frame.size() - 2);
    }
}

void SimSerialLink::runAscii(CByteArray& buf)
{
    for (;;) {
        const auto colon = std::find(buf.begin(), buf.end(), std::uint8_t(':'));
        buf.erase(buf.begin(), colon);
        if (buf.empty())
            return;
        const std::uint8_t crlf[] = {'\r', '\n'};
        const auto end = std::search(buf.begin(), buf.end(), crlf, crlf + 2);
        if (end == buf.end()) {
            if (buf.size() > kAsciiMaxChars)
                buf.clear();
            return;
        }
        // A colon inside starts the frame over.
        const auto start = std::find(std::make_reverse_iterator(end), buf.rend(), std::uint8_t(':')).base();
        const std::string body(start, end);
        buf.erase(buf.begin(), end + 2);
        if (body.size() <= kAsciiMaxChars)
            if (const auto pdu = asciiDecode(body.data(), body.size()))
                answer(pdu->data(), pdu->size());
    }
}

void SimSerialLink::answer(const std::uint8_t* pdu, std::size_t n)
{
    const Link link = m_framing == SerialFraming::Rtu ? Link::Rtu : Link::Ascii;
    const Reply reply = m_relay.process(pdu, n, link);
    if (!reply.send || !pause(reply.delayMs))
        return;
    CByteArray frame;
    if (m_framing == SerialFraming::Rtu) {
        frame = rtuFrame(reply.pdu);
        if (reply.corruptChecksum)
            frame.back() ^= 0xFF;
    } else {
        std::string text = asciiFrame(reply.pdu);
        if (reply.corruptChecksum)   // the LRC's low digit, kept a valid digit
            text[text.size() - 3] = text[text.size() - 3] == '0' ? '1' : '0';
        frame.assign(text.begin(), text.end());
    }
    if (reply.alterFrame)
        reply.alterFrame(frame);
    writeAll(m_masterFd, frame.data(), frame.size(), false, kWriteStallMs);
}

} // namespace sim
