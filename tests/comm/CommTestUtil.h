#pragma once

#include "common/Types.h"
#include "common/UserMessages.h"
#include "support/UiRecorder.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CRelayLink;

namespace commtest {

CByteArray bytes(std::initializer_list<int> list);

// Opens device on the link as an RTU line at 115200 baud with the program's
// time-outs around the reply time-out, and marks unit 1 connected.
bool attachRtu(CRelayLink& link, const std::string& device, std::uint32_t replyTimeoutMs, int retries);
void setRetries(CRelayLink& link, int retries);

using ::UiRecorder;

// A scripted peer on one line. After the line has been quiet for quietMs
// with bytes pending, the handler gets them and its answer is sent back
// (nothing when empty). Every received burst is kept.
using PeerHandler = std::function<CByteArray(const CByteArray& received)>;

class ScriptedPeer {
public:
    ~ScriptedPeer();
    // The other end of a new pseudo-terminal; open slavePath() as the device.
    static std::unique_ptr<ScriptedPeer> pty(PeerHandler handler, int quietMs = 10);
    // A loopback TCP server taking one client at a time; answers as soon as
    // a whole MBAP frame is in.
    static std::unique_ptr<ScriptedPeer> tcp(PeerHandler handler);

    const std::string& slavePath() const { return m_path; }
    std::uint16_t port() const { return m_port; }
    std::vector<CByteArray> received() const;
    // Waits until n bursts came; false on time-out.
    bool waitReceived(std::size_t n, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;
    // Sends bytes to the client without being asked.
    void send(const CByteArray& data);
    // Answers go out one byte at a time, ms apart.
    void setDrip(int ms) { m_dripMs = ms; }
    // The peer closes its end: the pty's master, or the TCP connection
    // (Reset: with a reset); after its next answer (also an empty one), or now.
    enum class HangUp { None, Close, Reset };
    void hangUpAfterAnswer(HangUp how = HangUp::Close) { m_hangUp = how; }
    void hangUp(HangUp how = HangUp::Close);
    bool waitHungUp(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;

private:
    ScriptedPeer() = default;
    void runPty();
    void runTcp();
    void handle(int fd, CByteArray& pending);
    void sendAnswer(int fd, const CByteArray& answer);
    void closeLine();

    PeerHandler m_handler;
    int m_quietMs = 10;
    bool m_tcp = false;
    // The test's thread sends on them while the peer's thread closes them.
    std::atomic<int> m_fd{-1};       // pty master or listening socket
    std::atomic<int> m_client{-1};   // accepted client
    int m_slaveKeep = -1;
    int m_stop = -1;
    int m_hangUpNow = -1;
    std::string m_path;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<CByteArray> m_received;
    std::atomic<int> m_dripMs{0};
    std::atomic<HangUp> m_hangUp{HangUp::None};
    std::atomic<bool> m_hungUp{false};
};

} // namespace commtest
