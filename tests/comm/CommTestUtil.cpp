/*
 * Gives the communication tests a prepared link and a scripted peer that answers it over a
 * pseudo-terminal or a loopback TCP socket. The peer's own thread gathers bytes until a request is
 * complete, judged by silence on the pseudo-terminal and by the length field over TCP. handle()
 * then records the request, asks the handler for an answer, sends it and carries out a hang-up if
 * one is due. The test thread reads the recorded requests under a mutex, and two eventfds wake the
 * polling thread to stop it or to make it hang up.
 */
#include "CommTestUtil.h"

#include "comm/RelayLink.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace commtest {

CByteArray bytes(std::initializer_list<int> list)
{
    CByteArray out;
    for (int v : list)
        out.push_back(std::uint8_t(v));
    return out;
}

bool attachRtu(CRelayLink& link, const std::string& device, std::uint32_t replyTimeoutMs, int retries)
{
    link.SetRetries(retries);
    const bool open = link.OpenSerial(SerialLine{QString::fromStdString(device), 115200, CommLineTimes{}, replyTimeoutMs});
    link.m_nUnitAddress = 1;
    // Follows the result of the open, so a failed open leaves the link marked as not connected.
    link.m_bConnected = open;
    return open;
}

void setRetries(CRelayLink& link, int retries)
{
    link.SetRetries(retries);
}

std::unique_ptr<ScriptedPeer> ScriptedPeer::pty(PeerHandler handler, int quietMs)
{
    std::unique_ptr<ScriptedPeer> p(new ScriptedPeer);
    p->m_handler = std::move(handler);
    p->m_quietMs = quietMs;
    p->m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On failure no thread has been started, and the destructor closes whatever was opened.
    if (p->m_fd < 0 || ::grantpt(p->m_fd) != 0 || ::unlockpt(p->m_fd) != 0)
        return nullptr;
    // ptsname returns a static buffer that a later call may overwrite, so the path is copied at
    // once.
    p->m_path = ::ptsname(p->m_fd);
    // Keep the slave open so the line survives the client's close, raw.
    p->m_slaveKeep = ::open(p->m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode stops the terminal layer from echoing bytes or treating some of them as control
    // characters, which would spoil binary frames.
    termios tio{};
    ::tcgetattr(p->m_slaveKeep, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(p->m_slaveKeep, TCSANOW, &tio);
    ::fcntl(p->m_fd, F_SETFL, ::fcntl(p->m_fd, F_GETFL) | O_NONBLOCK);
    // Both eventfds must exist before the thread starts, because its first poll already uses them.
    p->m_stop = ::eventfd(0, EFD_CLOEXEC);
    p->m_hangUpNow = ::eventfd(0, EFD_CLOEXEC);
    p->m_thread = std::thread([raw = p.get()] { raw->runPty(); });
    return p;
}

std::unique_ptr<ScriptedPeer> ScriptedPeer::tcp(PeerHandler handler)
{
    std::unique_ptr<ScriptedPeer> p(new ScriptedPeer);
    p->m_handler = std::move(handler);
    p->m_tcp = true;
    p->m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(p->m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, so the kernel picks a free one; getsockname below reads back which.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(p->m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(p->m_fd, 4) != 0)
        return nullptr;
    socklen_t len = sizeof sa;
    ::getsockname(p->m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
    p->m_port = ntohs(sa.sin_port);
    p->m_stop = ::eventfd(0, EFD_CLOEXEC);
    p->m_hangUpNow = ::eventfd(0, EFD_CLOEXEC);
    p->m_thread = std::thread([raw = p.get()] { raw->runTcp(); });
    return p;
}

ScriptedPeer::~ScriptedPeer()
{
    // The thread is not joinable if setup failed early. Otherwise it has to be stopped and joined
    // before the descriptors are closed, since it uses them until it returns.
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto w = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    for (int fd : {m_client.load(), m_slaveKeep, m_fd.load(), m_stop, m_hangUpNow})
        if (fd >= 0)
            ::close(fd);
}

std::vector<CByteArray> ScriptedPeer::received() const
{
    std::lock_guard g(m_mutex);
    // Returns a copy made under the lock, so the caller can keep it while the peer goes on
    // recording.
    return m_received;
}

bool ScriptedPeer::waitReceived(std::size_t n, std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (received().size() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Looks once more after the deadline, so a request that came during the last sleep still
    // counts, and a timeout of zero still checks once.
    return received().size() >= n;
}

bool ScriptedPeer::waitHungUp(std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!m_hungUp && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return m_hungUp;
}

void ScriptedPeer::hangUp(HangUp how)
{
    // The mode is stored before the wake-up, so the peer's thread finds it when it gets to
    // closeLine(). If handle() has already used it, the later wake-up finds None and does nothing.
    m_hangUp = how;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto w = ::write(m_hangUpNow, &one, sizeof one);
}

void ScriptedPeer::closeLine()
{
    // Taking the mode and resetting it in one step makes each hang-up request act only once.
    const HangUp how = m_hangUp.exchange(HangUp::None);
    std::atomic<int>& line = m_tcp ? m_client : m_fd;
    if (how == HangUp::None || line < 0)
        return;
    // Storing -1 keeps the destructor from closing the same descriptor again.
    const int fd = line.exchange(-1);
    if (how == HangUp::Reset) {
        // Lingering with a timeout of zero makes close() drop the TCP connection with a reset
        // instead of the normal shutdown.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(fd);
    m_hungUp = true;
}

void ScriptedPeer::send(const CByteArray& data)
{
    const int fd = m_tcp ? m_client : m_fd;
    if (fd >= 0 && !data.empty())
        [[maybe_unused]] auto w = ::write(fd, data.data(), data.size());
}

void ScriptedPeer::handle(int fd, CByteArray& pending)
{
    {
        // The lock covers only the recording, so the handler may call received() without a
        // deadlock. The request is visible before its answer has been sent.
        std::lock_guard g(m_mutex);
        m_received.push_back(pending);
    }
    const CByteArray answer = m_handler ? m_handler(pending) : CByteArray{};
    pending.clear();
    sendAnswer(fd, answer);
    // Comes after the answer, so a hang-up requested meanwhile still lets the answer go out first.
    closeLine();
}

void ScriptedPeer::sendAnswer(int fd, const CByteArray& answer)
{
    const int drip = m_dripMs;
    std::size_t done = 0;
    while (done < answer.size()) {
        // With a drip set, one byte goes out per write and a pause follows each, the last
        // included: 5 bytes at 20 ms take about 100 ms.
        const std::size_t n = drip > 0 ? 1 : answer.size() - done;
        const ssize_t w = ::write(fd, answer.data() + done, n);
        if (w > 0)
            done += std::size_t(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR)
            break;
        else
            ::poll(nullptr, 0, 1);
        if (drip > 0) {
            // The pause between bytes ends early when the peer is stopped.
            pollfd stop{m_stop, POLLIN, 0};
            if (::poll(&stop, 1, drip) > 0)
                return;
        }
    }
}

void ScriptedPeer::runPty()
{
    CByteArray pending;
    for (;;) {
        // After a hang-up m_fd is -1. poll skips negative descriptors, so the loop just waits for
        // the stop.
        pollfd p[3] = {{m_stop, POLLIN, 0}, {m_fd, POLLIN, 0}, {m_hangUpNow, POLLIN, 0}};
        // With nothing pending it waits without limit. Once bytes have come, m_quietMs of silence
        // makes poll return 0, which marks the end of the request.
        const int r = ::poll(p, 3, pending.empty() ? -1 : m_quietMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || p[0].revents)
            return;
        if (p[2].revents) {
            // Reading resets the eventfd's counter; otherwise the next poll would return at once,
            // again and again.
            std::uint64_t n;
            [[maybe_unused]] auto rd = ::read(m_hangUpNow, &n, sizeof n);
            closeLine();
            pending.clear();
            continue;
        }
        if (r == 0) {
            handle(m_fd, pending);
            continue;
        }
        // An event without readable data, such as a hang-up condition, would come back at once, so
        // the other branch pauses briefly instead of spinning.
        if (p[1].revents & POLLIN) {
            std::uint8_t chunk[1024];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0)
                pending.insert(pending.end(), chunk, chunk + n);
        } else {
            ::poll(nullptr, 0, 5);
        }
    }
}

void ScriptedPeer::runTcp()
{
    CByteArray pending;
    for (;;) {
        pollfd p[4] = {{m_stop, POLLIN, 0}, {m_fd, POLLIN, 0}, {m_hangUpNow, POLLIN, 0}, {m_client, POLLIN, 0}};
        // The client's slot is passed only while there is a client. No timeout is needed, as the
        // length field tells where a request ends.
        const int r = ::poll(p, m_client >= 0 ? 4 : 3, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || p[0].revents)
            return;
        if (p[2].revents) {
            std::uint64_t n;
            [[maybe_unused]] auto rd = ::read(m_hangUpNow, &n, sizeof n);
            closeLine();
            pending.clear();
            continue;
        }
        if (p[1].revents & POLLIN) {
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                // A new connection replaces the old one, and a half-received request from the old
                // one is thrown away.
                const int old = m_client.exchange(c);
                if (old >= 0)
                    ::close(old);
                pending.clear();
            }
        }
        if (m_client >= 0 && (p[3].revents & (POLLIN | POLLHUP | POLLERR))) {
            std::uint8_t chunk[2048];
            const ssize_t n = ::recv(m_client, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ::close(m_client.exchange(-1));
                pending.clear();
                continue;
            }
            pending.insert(pending.end(), chunk, chunk + n);
            // Bytes 4 and 5 hold the length, high byte first, not counting the six bytes up to and
            // including them: 0 and 6 mean 12 bytes in all. The loop handles several requests that
            // arrive in one read and leaves an incomplete one pending.
            while (pending.size() >= 6 && pending.size() >= 6u + (pending[4] << 8 | pending[5])) {
                const std::size_t len = 6u + (pending[4] << 8 | pending[5]);
                CByteArray frame(pending.begin(), pending.begin() + std::ptrdiff_t(len));
                pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(len));
                handle(m_client, frame);
                // handle() may have hung up, and then the requests left over have nobody to
                // answer.
                if (m_client < 0) {
                    pending.clear();
                    break;
                }
            }
        }
    }
}

} // namespace commtest
