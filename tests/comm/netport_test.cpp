/*
 * Checks the polled TCP port against real loopback sockets: it connects when first polled, gives
 * up on a hanging connect, closes on a lost connection and lets an interval pass before it tries
 * again. Listener plays the far end, either accepting or keeping its queue full so that a connect
 * cannot complete. The tests reach into NetPort through np() to read its state and to move the
 * last attempt back in time, which replaces the thirty-second wait. One test goes a layer up and
 * hands a connected port to the Modbus transport.
 */
#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/NetPort.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

// A loopback listener the test accepts from (or deliberately does not).
class Listener {
public:
    explicit Listener(int backlog = 4)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port field stays zero, so bind picks a free port, and getsockname below reads back
        // its number.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(m_fd, backlog);
        socklen_t len = sizeof sa;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
    }
    ~Listener()
    {
        for (int fd : m_others)
            ::close(fd);
        ::close(m_fd);
    }
    std::uint16_t port() const { return m_port; }
    // Polls first, so a connection that does not come gives -1 after the time-out and does not
    // block the test. The accepted socket stays with the listener, whose destructor closes it.
    int accept(int timeoutMs = 1000)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return -1;
        const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        m_others.push_back(c);
        return c;
    }
    // Connections nobody accepts, until the queue is full.
    void fillQueue()
    {
        // On Linux a backlog of 0 still queues one finished connection. Four attempts overfill
        // that, and further connects stay pending. The sockets are non-blocking because a blocking
        // connect would hang right here.
        for (int i = 0; i < 4; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_port = htons(m_port);
            sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
            m_others.push_back(s);
        }
        std::this_thread::sleep_for(milliseconds(50));
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::vector<int> m_others;
};

NetPort& np(PortHandlePtr& h)
{
    return *h->port;
}

} // namespace

TEST(NetPort, FirstPollConnectsAtOnce)
{
    Listener server;
    PortHandlePtr h = PortCreateTcp("127.0.0.1", server.port());
    EXPECT_FALSE(PortIsConnected(h.get())) << "nothing happens before the first poll";
    std::uint8_t buf[10];
    EXPECT_EQ(PortRead(h.get(), buf, 10), 0);
    EXPECT_TRUE(PortIsConnected(h.get())) << "a socket exists from the first poll";
    EXPECT_NE(np(h).state, NetPortState::Closed);
    EXPECT_TRUE(PortWaitConnected(h.get(), 1000));
    const int client = server.accept();
    ASSERT_GE(client, 0);

    const std::uint8_t out[3] = {1, 2, 3};
    EXPECT_EQ(PortWrite(h.get(), out, 3), 3);
    std::uint8_t in[3] = {};
    EXPECT_EQ(::recv(client, in, 3, MSG_WAITALL), 3);
    EXPECT_EQ(in[2], 3);
    ::send(client, "ab", 2, 0);
    PortWaitReadable(h.get(), 1000);
    EXPECT_EQ(PortRead(h.get(), buf, 10), 2);
    EXPECT_EQ(buf[1], 'b');

    PortClose(h);
    EXPECT_EQ(h, nullptr);
}

TEST(NetPort, DroppedConnectionClosesAndWaitsThirtySeconds)
{
    Listener server;
    PortHandlePtr h = PortCreateTcp("127.0.0.1", server.port());
    // No read came before, so the wait itself has to start the connect.
    ASSERT_TRUE(PortWaitConnected(h.get(), 1000));
    const int client = server.accept();
    ASSERT_GE(client, 0);
    ::shutdown(client, SHUT_RDWR);
    PortWaitReadable(h.get(), 1000);
    std::uint8_t buf[10];
    EXPECT_LE(PortRead(h.get(), buf, 10), 0);
    EXPECT_EQ(np(h).state, NetPortState::Closed);
    EXPECT_FALSE(PortIsConnected(h.get()));

    // Right after the close every poll returns 0 without a new attempt.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PortRead(h.get(), buf, 10), 0);
        EXPECT_EQ(PortWrite(h.get(), buf, 1), 0);
    }
    // No socket here and nothing to accept within 50 ms: the polls inside the interval did not
    // dial.
    EXPECT_EQ(np(h).dataSocket, -1);
    EXPECT_EQ(server.accept(50), -1);

    // Thirty seconds later the next poll tries again.
    np(h).lastAttemptMs -= NetPort::kRetryIntervalMs;
    // The last attempt now lies a whole interval back, so this poll may connect without a real
    // wait.
    EXPECT_EQ(PortRead(h.get(), buf, 10), 0);
    EXPECT_TRUE(PortIsConnected(h.get()));
    EXPECT_GE(server.accept(), 0);
}

TEST(NetPort, ConnectThatNeverCompletesTimesOut)
{
    Listener server(0);
    server.fillQueue();
    PortHandlePtr h = PortCreateTcp("127.0.0.1", server.port());
    std::uint8_t buf[10];
    EXPECT_EQ(PortRead(h.get(), buf, 10), 0);
    ASSERT_EQ(np(h).state, NetPortState::Connecting) << "the listener's queue should be full";
    EXPECT_TRUE(PortIsConnected(h.get())) << "still connecting counts as a socket";

    const auto start = steady_clock::now();
    EXPECT_FALSE(PortWaitConnected(h.get(), 150));
    EXPECT_GE(steady_clock::now() - start, milliseconds(140));
    EXPECT_FALSE(PortIsConnected(h.get()));

    // A later attempt that hangs gives up on its own after the connect time-out.
    np(h).lastAttemptMs -= NetPort::kRetryIntervalMs;
    PortSetConnectTimeout(h.get(), 100);
    EXPECT_EQ(PortWrite(h.get(), buf, 1), 0);
    ASSERT_EQ(np(h).state, NetPortState::Connecting);
    // 120 ms outlast the 100 ms limit just set, so the write after the pause finds the attempt
    // expired and closes the port.
    std::this_thread::sleep_for(milliseconds(120));
    EXPECT_EQ(PortWrite(h.get(), buf, 1), 0);
    EXPECT_EQ(np(h).state, NetPortState::Closed);
}

TEST(NetPort, NoPortAndUnusableAddress)
{
    std::uint8_t buf[4] = {};
    EXPECT_EQ(PortRead(nullptr, buf, 4), 0);
    EXPECT_EQ(PortWrite(nullptr, buf, 4), 0);
    EXPECT_FALSE(PortIsConnected(nullptr));
    EXPECT_FALSE(PortWaitConnected(nullptr, 10));
    PortHandlePtr none;
    PortClose(none);

    PortHandlePtr h = PortCreateTcp("relay.example", 502);
    EXPECT_EQ(PortRead(h.get(), buf, 4), 0);
    EXPECT_FALSE(PortIsConnected(h.get())) << "the connect failed at once";
    EXPECT_EQ(np(h).state, NetPortState::Closed);

    PortHandlePtr other = PortCreateTcp("127.0.0.1", 502);
    // With this kind in the handle, reads and writes give 0 and no socket is opened.
    other->kind = 2;
    EXPECT_EQ(PortRead(other.get(), buf, 4), 0);
    EXPECT_EQ(PortWrite(other.get(), buf, 4), 0);
    EXPECT_FALSE(PortIsConnected(other.get()));
}

TEST(NetPort, AddressIsCutTo39Characters)
{
    PortHandlePtr h = PortCreateTcp(std::string(60, '1'), 502);
    EXPECT_EQ(np(h).address.size(), 39u);
    EXPECT_EQ(np(h).port, 502u);
    EXPECT_EQ(np(h).mode, NetPortMode::TcpClient);
}

TEST(NetPort, ConnectAttachesTheTransportOrGivesUpAfterTheReplyTimeOut)
{
    // The transport is built on the serial port, which is therefore declared first and outlives
    // it.
    CCommPort serial;
    CLocalModbus2 modbus(&serial);

    sim::SimRelay relay(1);
    relay.define(0, 10, sim::Access::ReadOnly, 0x4321);
    sim::SimTcpLink link(relay);
    ASSERT_TRUE(link.start(0));
    ASSERT_TRUE(ConnectTcpPort(modbus, "127.0.0.1", link.port(), 300));
    EXPECT_TRUE(modbus.IsActive());
    EXPECT_EQ(modbus.GetFramingMode(), modbus::kTcp);
    EXPECT_EQ(modbus.GetReplyTimeout(), 300u);
    CWordArray out(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 3, 1, out), modbus::kOk);
    EXPECT_EQ(out[0], 0x4321);
    // Detaching also prepares the failures below: the transport is inactive before them, so an
    // active one afterwards could only mean that a port was attached in spite of the failed
    // connect.
    modbus.ClearPortHandle();
    EXPECT_FALSE(modbus.IsActive());
    EXPECT_EQ(modbus.ReadInputRegisters(1, 3, 1, out), modbus::kPortNotOpen);

    Listener silent(0);
    silent.fillQueue();
    const auto start = steady_clock::now();
    EXPECT_FALSE(ConnectTcpPort(modbus, "127.0.0.1", silent.port(), 200));
    EXPECT_GE(steady_clock::now() - start, milliseconds(190));
    EXPECT_FALSE(modbus.IsActive());

    // Nothing listens: refused at once, not after the time-out.
    std::uint16_t freePort = 0;
    {
        // The destructor closes the socket at the end of the block, which leaves a port number
        // with nobody behind it. Loopback refuses such a connect straight away, so the 1000 ms
        // bound tells a refusal from the 2000 ms time-out.
        Listener gone;
        freePort = gone.port();
    }
    const auto refused = steady_clock::now();
    EXPECT_FALSE(ConnectTcpPort(modbus, "127.0.0.1", freePort, 2000));
    EXPECT_LT(steady_clock::now() - refused, milliseconds(1000));
    EXPECT_FALSE(modbus.IsActive());
}
