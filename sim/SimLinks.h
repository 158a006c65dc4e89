#pragma once

#include "common/Types.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class SimRelay;

// A link runs on its own thread from start() to stop() (or destruction) and
// hands every complete request frame to the relay. stop() wakes the thread
// through an event descriptor and joins it; nothing is killed.
class SimLinkThread {
public:
    SimLinkThread() = default;
    SimLinkThread(const SimLinkThread&) = delete;
    SimLinkThread& operator=(const SimLinkThread&) = delete;
    virtual ~SimLinkThread();

    bool isRunning() const { return m_thread.joinable(); }
    const std::string& errorString() const { return m_error; }

protected:
    bool launch();           // creates the stop event and starts run()
    void halt();             // signals, joins, closes the stop event
    virtual void run() = 0;
    // Waits ms milliseconds unless stop is signalled first; false on stop.
    bool pause(unsigned ms) const;
    // Writes all bytes to a non-blocking descriptor; gives up on stop, on an
    // error, or after stallMs without progress (-1: waits as long as it takes).
    bool writeAll(int fd, const std::uint8_t* data, std::size_t n, bool socket, int stallMs) const;

    int m_stopFd = -1;
    std::string m_error;

private:
    std::thread m_thread;
};

// Modbus TCP on 127.0.0.1 only. Each connection is served on a thread of its
// own, so a client that sends slowly, reads nothing or meets a delayed reply
// holds up only itself.
class SimTcpLink : public SimLinkThread {
public:
    explicit SimTcpLink(SimRelay& relay);
    ~SimTcpLink() override;

    // Listens on 127.0.0.1:port; port 0 picks a free one (see port()).
    bool start(std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const { return m_port; }

private:
    struct Connection;
    void run() override;
    void serve(int fd);
    SimRelay& m_relay;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
};

enum class SerialFraming { Rtu, Ascii };

// Modbus RTU or ASCII over a pseudo-terminal pair. The link owns the master
// side; devicePath() names the slave side (/dev/pts/N), which a client opens
// like a serial device. The link keeps the slave open itself, in raw mode,
// so the line outlives clients that open and close it.
class SimSerialLink : public SimLinkThread {
public:
    SimSerialLink(SimRelay& relay, SerialFraming framing);
    ~SimSerialLink() override;

    bool start();
    void stop();
    const std::string& devicePath() const { return m_path; }
    SerialFraming framing() const { return m_framing; }

private:
    // Received RTU bytes and where silences fell between them (offsets into
    // bytes, ascending).
    struct RtuInput {
        CByteArray bytes;
        std::vector<std::size_t> gaps;
        void drop(std::size_t n);
    };
    void run() override;
    std::chrono::microseconds frameGap() const;
    // idle: the line has been silent for a frame gap; stale: for long enough
    // that no missing byte is still coming.
    void runRtu(RtuInput& in, bool idle, bool stale);
    void runAscii(CByteArray& buf);
    void answer(const std::uint8_t* pdu, std::size_t n);
    void closeFds();

    SimRelay& m_relay;
    SerialFraming m_framing;
    int m_masterFd = -1;
    int m_slaveFd = -1;
    std::string m_path;
};

} // namespace sim
