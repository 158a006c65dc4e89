#pragma once

#include "common/Types.h"
#include "sim/SimImage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class Link : std::uint8_t { Direct, Tcp, Rtu, Ascii };

enum class FaultKind : std::uint8_t {
    NoReply,          // the request is not heard: not executed, nothing sent
    CorruptChecksum,  // executed; the reply's CRC or LRC is wrong (TCP: sent unchanged)
    WrongUnit,        // executed; the reply carries unit + 1, with a valid checksum
    Delay,            // executed; the reply goes out delayMs late
    Exception,        // not executed; answered with exception `exception`
    AlterReply,       // executed; the reply is changed by alterPdu (before framing,
                      // so the checksum fits) and alterFrame (the bytes on the line)
};

// One fault rule. It matches requests of `function` (0: any) that touch a
// register in [first, last]; the first `skip` matches pass untouched, the next
// `count` (-1: all) get the fault.
struct Fault {
    FaultKind kind = FaultKind::NoReply;
    int count = -1;
    int skip = 0;
    std::uint8_t function = 0;
    std::uint16_t first = 0;
    std::uint16_t last = 0xFFFF;
    unsigned delayMs = 0;
    std::uint8_t exception = 4;
    std::function<void(CByteArray&)> alterPdu;
    std::function<void(CByteArray&)> alterFrame;
};

// One request as the relay heard it.
struct Request {
    Link link = Link::Direct;
    std::uint8_t unit = 0;
    std::uint8_t function = 0;
    std::uint16_t start = 0;
    std::uint16_t count = 0;
    CWordArray values;            // the words written (functions 6 and 16)
    std::uint8_t exception = 0;   // exception answered, 0 when served
    bool answered = false;        // a reply went out (possibly faulted)
    bool executed = false;        // the request took effect
    std::optional<FaultKind> fault;
};

// What a link sends back for one request.
struct Reply {
    bool send = false;
    CByteArray pdu;               // unit, function, data
    bool corruptChecksum = false;
    unsigned delayMs = 0;
    std::function<void(CByteArray&)> alterFrame;   // applied to the framed bytes
};

// Called before the words of a read are taken; may update the image.
// Returns 0 or the exception code to answer instead.
using ReadHook = std::function<std::uint8_t(SimImage&, std::uint16_t start, std::uint16_t count)>;
// Called after a write has landed in the image; a non-zero exception code
// undoes the write and is answered instead.
using WriteHook = std::function<std::uint8_t(SimImage&, std::uint16_t start, std::uint16_t count)>;

// Registers of the file-transfer window.
namespace filewin {
constexpr std::uint16_t kName = 60500;       // 20 registers, 2 characters each, low byte first
constexpr std::uint16_t kMode = 60520;       // 0 read from the relay, 1 write to it
constexpr std::uint16_t kClose = 60521;      // 0 closes
constexpr std::uint16_t kSizeLow = 60526;
constexpr std::uint16_t kSizeHigh = 60527;
constexpr std::uint16_t kChunk = 60600;      // byte count, then 124 data registers
constexpr std::uint16_t kChunkRegisters = 125;
constexpr std::size_t kChunkBytes = 248;
constexpr std::size_t kNameBytes = 40;
} // namespace filewin

// The Modbus slave engine of the simulated relay: register image, request log,
// fault rules, hooks, and the file-transfer window over an in-memory file
// store. Thread-safe; every link thread calls process().
class SimRelay {
public:
    explicit SimRelay(std::uint8_t unit = 1);
    SimRelay(const SimRelay&) = delete;
    SimRelay& operator=(const SimRelay&) = delete;

    // The relay's unit; on TCP, requests to unit 0xFF or 0 are served as to
    // it. On the other links unit 0 is a broadcast: writes (6, 16) are carried
    // out and never answered, other requests are ignored.
    void setUnit(std::uint8_t unit);
    std::uint8_t unit() const;
    // Answer every unit address but the broadcast (the reply echoes the
    // request's unit).
    void setAnswerAnyUnit(bool any);

    // Register image.
    void define(std::uint16_t first, std::uint32_t count, Access access, std::uint16_t initial = 0);
    void define(std::uint16_t first, const CWordArray& values, Access access);
    void undefine(std::uint16_t first, std::uint32_t count);
    void setRegister(std::uint16_t reg, std::uint16_t value);
    std::uint16_t registerValue(std::uint16_t reg) const;
    CWordArray registers(std::uint16_t first, std::uint32_t count) const;
    // Runs f on the image under the relay's lock (bulk set-up, model images).
    void withImage(const std::function<void(SimImage&)>& f);
    // Drops every register and hook but the file window's.
    void clearImage();

    // Hooks for registers with behaviour (commands, commit, files).
    void addReadHook(std::uint16_t first, std::uint16_t last, ReadHook hook);
    void addWriteHook(std::uint16_t first, std::uint16_t last, WriteHook hook);

    // Fault rules.
    void addFault(const Fault& fault);
    void clearFaults();
    std::size_t faultCount() const;

    // Request log.
    std::vector<Request> requests() const;
    // Requests heard since construction or the last clearRequests().
    std::size_t requestCount() const;
    void clearRequests();
    // Keeps at most the newest n entries (0: all); for long runs of the program.
    void setLogLimit(std::size_t n);
    // Called for every request heard, on the link's thread, under the relay's
    // lock: it must not call back into the relay.
    void setObserver(std::function<void(const Request&)> observer);
    // Waits until at least n requests were logged; false on time-out.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;

    // File store behind the transfer window.
    void putFile(const std::string& name, CByteArray bytes);
    std::optional<CByteArray> file(const std::string& name) const;
    bool removeFile(const std::string& name);
    std::vector<std::string> fileNames() const;
    // Name of the file the window has open; empty when none.
    std::string openFileName() const;
    // The store itself, for hooks only: they run under the relay's lock.
    std::map<std::string, CByteArray>& hookFiles() { return m_files; }

    // One request PDU (unit, function, data) from a link.
    Reply process(const std::uint8_t* pdu, std::size_t n, Link link);
    Reply process(const CByteArray& pdu, Link link = Link::Direct)
    {
        return process(pdu.data(), pdu.size(), link);
    }

private:
    struct HookRange {
        std::uint16_t first;
        std::uint16_t last;
        ReadHook read;
        WriteHook write;
    };
    struct OpenFile {
        std::string name;
        int mode = -1;              // -1 none, 0 read, 1 write
        CByteArray data;
        std::size_t position = 0;
    };

    void installFileWindow();
    std::uint8_t fileWindowRead(SimImage& image, std::uint16_t start, std::uint16_t count);
    std::uint8_t fileWindowWrite(SimImage& image, std::uint16_t start, std::uint16_t count);
    std::optional<FaultKind> takeFault(const Request& r, Fault& applied);
    std::uint8_t execute(Request& r, const std::uint8_t* pdu, std::size_t n, CByteArray& reply);
    std::uint8_t runReadHooks(std::uint16_t start, std::uint16_t count);
    std::uint8_t runWriteHooks(std::uint16_t start, std::uint16_t count);
    void log(Request r);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_logged;
    SimImage m_image;
    std::uint8_t m_unit;
    bool m_anyUnit = false;
    std::vector<HookRange> m_hooks;
    std::vector<Fault> m_faults;
    std::vector<Request> m_log;
    std::size_t m_logLimit = 0;
    std::size_t m_heard = 0;
    std::function<void(const Request&)> m_observer;
    std::map<std::string, CByteArray> m_files;
    OpenFile m_open;
};

} // namespace sim
