#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The TCP client socket to the relay's Modbus server. Every read or write is
// one non-blocking poll: connect when needed, ask the socket what is ready
// with a zero wait, then send or receive at most once. Attempts to connect
// are at least 30 s apart; a dropped connection is reopened by a later poll.

enum class NetPortMode : std::int32_t { TcpClient = 3 };
enum class NetPortState : std::int32_t { Closed = 0, Connecting = 2, Connected = 3 };
// How an established connection ended; None while it lasts or before one was made.
enum class NetPortEnd : std::int32_t { None, ClosedByPeer, Reset, Failed };

struct NetPort {
    static constexpr std::int64_t kRetryIntervalMs = 30000;
    static constexpr std::uint32_t kDefaultConnectTimeoutMs = 5000;

    NetPortMode mode = NetPortMode::TcpClient;
    std::string address;       // dotted IPv4, at most 39 characters
    std::uint32_t port = 502;
    int dataSocket = -1;       // -1: no socket
    NetPortState state = NetPortState::Closed;
    std::int64_t lastAttemptMs = 0;  // steady clock: last attempt or close
    std::int64_t connectStartMs = 0;
    // A connection attempt not completed within this time is given up.
    std::uint32_t connectTimeoutMs = kDefaultConnectTimeoutMs;
    // Set when a connected socket closes on a receive or send; cleared by
    // the next attempt to connect. endError holds errno for Reset and Failed.
    NetPortEnd end = NetPortEnd::None;
    int endError = 0;
};

// A socket port pair; kind 1 is the only kind any operation serves.
struct PortHandle {
    static constexpr std::int32_t kSocketPort = 1;
    PortHandle() = default;
    ~PortHandle();
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;

    std::int32_t kind = kSocketPort;
    std::unique_ptr<NetPort> port;
};

using PortHandlePtr = std::unique_ptr<PortHandle>;

// New pair of kind 1 in TCP-client mode; the first poll connects at once.
PortHandlePtr PortCreateTcp(const std::string& address, std::uint16_t port);
// Bytes sent; 0 for no port or another kind.
int PortWrite(PortHandle* handle, const std::uint8_t* bytes, int n);
// Bytes received, 0 when nothing was ready, negative after a failed receive.
int PortRead(PortHandle* handle, std::uint8_t* buffer, int n);
// Shuts the socket down and frees the pair; handle becomes null.
void PortClose(PortHandlePtr& handle);
// A socket exists (also while the connection is being made).
bool PortIsConnected(const PortHandle* handle);
// Waits up to timeoutMs for a connection attempt in progress to complete;
// one that does not complete in that time is closed. True when connected.
bool PortWaitConnected(PortHandle* handle, std::uint32_t timeoutMs);
// Waits up to timeoutMs until a read may bring bytes (data, end of stream,
// error or a completed connect); without a socket it waits at most 10 ms.
void PortWaitReadable(PortHandle* handle, std::uint32_t timeoutMs);
// Time-out of later connection attempts (the transport's reply time-out).
void PortSetConnectTimeout(PortHandle* handle, std::uint32_t timeoutMs);
// How the last connection ended (None without a port); errno in *error.
NetPortEnd PortConnectionEnd(const PortHandle* handle, int* error = nullptr);

void NetPortInit(NetPort& np, NetPortMode mode, const std::string& address, std::uint32_t port);
void NetPortOpen(NetPort& np);
int NetPortTransfer(NetPort& np, std::uint8_t* buffer, int n, bool read);
int NetPortRead(NetPort& np, std::uint8_t* buffer, int n);
int NetPortWrite(NetPort& np, const std::uint8_t* bytes, int n);
void NetPortClose(NetPort& np);
void NetPortShutdown(NetPort& np);
bool NetPortIsConnected(const NetPort& np);
