/*
 * Answers request PDUs from a register image, with faults, hooks and a file-transfer window on
 * top. A link passes a PDU to process(), which filters by unit, picks a fault, executes the
 * request and logs it, then returns a reply for the link to frame and send. One mutex guards the
 * image, hooks, faults, files and log, and is held for the whole of a request. Hooks and the
 * observer therefore run with the lock held, and hooks work on the image they are handed. The file
 * window is itself built from such hooks, and its state lives between requests in m_open.
 */
#include "sim/SimRelay.h"

#include "sim/SimFrames.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint16_t kMaxRegisters = 125;   // reads and writes of this relay family
// Limits uploads through the file window to 16 MiB; putFile does not apply it.
constexpr std::size_t kMaxFileBytes = 16u << 20;

void putBe16(CByteArray& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v & 0xFF));
}

// Both ranges are inclusive. A count of 0 is treated as 1, so a malformed request can still match
// a fault at its start register; start 100 with count 10 ends at 109.
bool touches(std::uint32_t start, std::uint32_t count, std::uint32_t first, std::uint32_t last)
{
    const std::uint32_t end = start + std::max<std::uint32_t>(count, 1) - 1;
    return start <= last && end >= first;
}

// The functions that change the image; the only ones a broadcast carries out.
bool isWrite(std::uint8_t function)
{
    return function == 6 || function == 16;
}

// Unlike touches(), a count of 0 contains nothing here.
bool contains(std::uint32_t start, std::uint32_t count, std::uint32_t reg)
{
    return reg >= start && reg < start + count;
}

// Fills start, count and values from the PDU as far as it holds them.
void describe(Request& r, const std::uint8_t* pdu, std::size_t n)
{
    // This runs before any validation, so even a request that is later refused is matched against
    // faults and logged with its range.
    switch (r.function) {
    case 4:
        if (n >= 6) {
            r.start = be16(pdu + 2);
            r.count = be16(pdu + 4);
        }
        break;
    case 6:
        if (n >= 6) {
            r.start = be16(pdu + 2);
            r.count = 1;
            r.values = {be16(pdu + 4)};
        }
        break;
    case 16:
        if (n >= 6) {
            r.start = be16(pdu + 2);
            r.count = be16(pdu + 4);
        }
        // Values are taken only when all of them are present: two registers need 7 + 4 = 11 bytes.
        // The byte count in pdu[6] is left for execute() to check.
        if (n >= 7u + 2u * r.count)
            for (std::size_t i = 0; i < r.count; ++i)
                r.values.push_back(be16(pdu + 7 + 2 * i));
        break;
    default:
        break;
    }
}

} // namespace

SimRelay::SimRelay(std::uint8_t unit) : m_unit(unit)
{
    installFileWindow();
}

void SimRelay::setUnit(std::uint8_t unit)
{
    std::lock_guard lock(m_mutex);
    m_unit = unit;
}

std::uint8_t SimRelay::unit() const
{
    std::lock_guard lock(m_mutex);
    return m_unit;
}

void SimRelay::setAnswerAnyUnit(bool any)
{
    std::lock_guard lock(m_mutex);
    m_anyUnit = any;
}

void SimRelay::define(std::uint16_t first, std::uint32_t count, Access access, std::uint16_t initial)
{
    std::lock_guard lock(m_mutex);
    m_image.define(first, count, access, initial);
}

void SimRelay::define(std::uint16_t first, const CWordArray& values, Access access)
{
    std::lock_guard lock(m_mutex);
    m_image.define(first, values, access);
}

void SimRelay::undefine(std::uint16_t first, std::uint32_t count)
{
    std::lock_guard lock(m_mutex);
    m_image.undefine(first, count);
}

void SimRelay::setRegister(std::uint16_t reg, std::uint16_t value)
{
    std::lock_guard lock(m_mutex);
    m_image.set(reg, value);
}

std::uint16_t SimRelay::registerValue(std::uint16_t reg) const
{
    std::lock_guard lock(m_mutex);
    return m_image.value(reg);
}

CWordArray SimRelay::registers(std::uint16_t first, std::uint32_t count) const
{
    std::lock_guard lock(m_mutex);
    return m_image.values(first, count);
}

// The lock is held until f returns, so no request sees a half-made change.
void SimRelay::withImage(const std::function<void(SimImage&)>& f)
{
    std::lock_guard lock(m_mutex);
    f(m_image);
}

void SimRelay::clearImage()
{
    std::lock_guard lock(m_mutex);
    m_image.clear();
    // This also removes the file window's own hooks, which is why the window is installed again
    // below. An unfinished upload is discarded, while stored files, faults and the log stay.
    m_hooks.clear();
    m_open = OpenFile{};
    installFileWindow();
}

void SimRelay::addReadHook(std::uint16_t first, std::uint16_t last, ReadHook hook)
{
    std::lock_guard lock(m_mutex);
    m_hooks.push_back({first, last, std::move(hook), {}});
}

void SimRelay::addWriteHook(std::uint16_t first, std::uint16_t last, WriteHook hook)
{
    std::lock_guard lock(m_mutex);
    m_hooks.push_back({first, last, {}, std::move(hook)});
}

void SimRelay::addFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    // A stored 0 would never run out, because takeFault() counts down only positive values and
    // lets negative ones apply without end.
    if (fault.count != 0)
        m_faults.push_back(fault);
}

void SimRelay::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::size_t SimRelay::faultCount() const
{
    std::lock_guard lock(m_mutex);
    return m_faults.size();
}

std::vector<Request> SimRelay::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::size_t SimRelay::requestCount() const
{
    std::lock_guard lock(m_mutex);
    // Counts requests since the last clearRequests(), including those the log limit has already
    // removed from m_log.
    return m_heard;
}

void SimRelay::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
    m_heard = 0;
}

void SimRelay::setLogLimit(std::size_t n)
{
    std::lock_guard lock(m_mutex);
    // Takes effect when the next request is logged; 0 means no limit.
    m_logLimit = n;
}

bool SimRelay::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // n is a total since the last clear, not a number of new requests, so the call returns at once
    // when enough were heard already. The wait releases the lock, which lets requests through, and
    // the result is false on timeout.
    return m_logged.wait_for(lock, timeout, [&] { return m_heard >= n; });
}

void SimRelay::putFile(const std::string& name, CByteArray bytes)
{
    std::lock_guard lock(m_mutex);
    // Replaces a file of the same name. A download already open goes on with its own copy of the
    // old bytes.
    m_files[name] = std::move(bytes);
}

std::optional<CByteArray> SimRelay::file(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(name);
    if (it == m_files.end())
        return std::nullopt;
    return it->second;
}

bool SimRelay::removeFile(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    return m_files.erase(name) > 0;
}

std::vector<std::string> SimRelay::fileNames() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : m_files)
        names.push_back(name);
    return names;
}

std::string SimRelay::openFileName() const
{
    std::lock_guard lock(m_mutex);
    // A negative mode means that no file is open.
    return m_open.mode < 0 ? std::string() : m_open.name;
}

void SimRelay::setObserver(std::function<void(const Request&)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

// The caller must hold the lock. The observer runs before the count goes up, so a thread released
// by waitForRequests() can rely on it having seen the request.
void SimRelay::log(Request r)
{
    if (m_observer)
        m_observer(r);
    ++m_heard;
    m_log.push_back(std::move(r));
    if (m_logLimit && m_log.size() > m_logLimit)
        m_log.erase(m_log.begin(), m_log.begin() + std::ptrdiff_t(m_log.size() - m_logLimit));
    m_logged.notify_all();
}

// Picks the first matching rule whose skips are used up. With skip 2 and count 1, two matching
// requests pass, the third is hit and the rule is removed.
std::optional<FaultKind> SimRelay::takeFault(const Request& r, Fault& applied)
{
    std::optional<FaultKind> kind;
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        Fault& f = *it;
        const bool match = (f.function == 0 || f.function == r.function) &&
                           touches(r.start, r.count, f.first, f.last);
        // Once a rule has fired, later ones are left untouched and keep their skip and count for
        // other requests.
        if (!match || kind) {
            ++it;
            continue;
        }
        // A rule that is still skipping does not end the search, so a later rule can fire for the
        // same request.
        if (f.skip > 0) {
            --f.skip;
            ++it;
            continue;
        }
        kind = f.kind;
        // Copied before the rule may be erased, so the caller never refers into m_faults.
        applied = f;
        if (f.count > 0 && --f.count == 0) {
            it = m_faults.erase(it);
            continue;
        }
        ++it;
    }
    return kind;
}

Reply SimRelay::process(const std::uint8_t* pdu, std::size_t n, Link link)
{
    Reply out;
    // Without a unit and a function byte there is nothing to answer, and such input is not logged
    // either.
    if (n < 2)
        return out;
    std::lock_guard lock(m_mutex);
    Request r;
    r.link = link;
    r.unit = pdu[0];
    r.function = pdu[1];
    describe(r, pdu, n);

    // Unit 0 is a broadcast on a serial line: writes are carried out, nothing
    // is answered. Modbus TCP has no broadcast; a client that addresses the
    // server directly sends 0xFF or 0.
    const bool tcp = link == Link::Tcp;
    const bool broadcast = !tcp && r.unit == 0;
    const bool own = r.unit == m_unit || (tcp && (r.unit == 0xFF || r.unit == 0));
    if (broadcast && !isWrite(r.function)) {
        log(std::move(r));   // a broadcast read is ignored
        return out;
    }
    if (!m_anyUnit && !own && !broadcast) {
        log(std::move(r));   // another relay on the line
        return out;
    }
    Fault applied;
    // Faults are taken only after the unit filters, so requests meant for another relay don't use
    // up their counts.
    r.fault = takeFault(r, applied);
    // The request is dropped before execution, so an unanswered write leaves the image unchanged.
    if (r.fault == FaultKind::NoReply) {
        log(std::move(r));
        return out;
    }

    CByteArray reply;
    std::uint8_t exception = 0;
    bool isException = false;
    // A forced exception also skips execution: no hook runs and no register changes.
    if (r.fault == FaultKind::Exception) {
        exception = applied.exception;
        isException = true;
    } else {
        exception = execute(r, pdu, n, reply);
        isException = exception != 0;
        r.executed = !isException;
    }
    // An exception reply is the unit, the function with its top bit set and the code; function 16
    // becomes 0x90.
    if (isException)
        reply = {r.unit, std::uint8_t(r.function | 0x80), exception};
    r.exception = exception;

    // The checksum, delay and alteration faults have no effect on a broadcast, though a matching
    // rule has already been counted.
    if (broadcast) {   // executed, never answered
        log(std::move(r));
        return out;
    }
    // The cast wraps, so unit 255 is answered as 0.
    if (r.fault == FaultKind::WrongUnit)
        reply[0] = std::uint8_t(r.unit + 1);
    out.corruptChecksum = r.fault == FaultKind::CorruptChecksum;
    // The link does the waiting after process() has returned, so a delayed reply does not hold the
    // lock.
    out.delayMs = r.fault == FaultKind::Delay ? applied.delayMs : 0;
    // alterPdu works before framing, so the frame's checksum matches the altered bytes. alterFrame
    // is handed to the link, which applies it to the finished frame.
    if (r.fault == FaultKind::AlterReply) {
        if (applied.alterPdu)
            applied.alterPdu(reply);
        out.alterFrame = applied.alterFrame;
    }
    out.pdu = std::move(reply);
    out.send = true;
    r.answered = true;
    // Logging comes before the link sends, so waitForRequests() can return before the client has
    // its answer.
    log(std::move(r));
    return out;
}

// Returns 0 with reply filled, or an exception code: 3 for a malformed request, 2 for registers
// that are not mapped as needed, 1 for an unknown function, or whatever a hook returned. The
// caller must hold the lock.
std::uint8_t SimRelay::execute(Request& r, const std::uint8_t* pdu, std::size_t n, CByteArray& reply)
{
    switch (r.function) {
    case 4: {
        if (n != 6 || r.count == 0 || r.count > kMaxRegisters)
            return 3;
        if (!m_image.allMapped(r.start, r.count, false))
            return 2;
        // Hooks run before the values are read, so they can refresh the registers this reply will
        // carry.
        if (const std::uint8_t ex = runReadHooks(r.start, r.count))
            return ex;
        // The byte count fits its byte, since 125 registers make 250.
        reply = {pdu[0], 4, std::uint8_t(r.count * 2)};
        for (std::uint32_t i = 0; i < r.count; ++i)
            putBe16(reply, m_image.value(std::uint16_t(r.start + i)));
        return 0;
    }
    case 6:
    case 16: {
        // Function 6 has a fixed size. For function 16 the register count, byte count and PDU
        // length must agree: two registers mean pdu[6] is 4 and n is 11.
        if (r.function == 6) {
            if (n != 6)
                return 3;
        } else if (n < 7 || r.count == 0 || r.count > kMaxRegisters || pdu[6] != r.count * 2 ||
                   n != 7u + pdu[6]) {
            return 3;
        }
        if (!m_image.allMapped(r.start, r.count, true))
            return 2;
        // Write hooks look at the new values in the image, so these are set first and the old ones
        // kept in case a hook refuses. Only the request's own registers are put back.
        const CWordArray old = m_image.values(r.start, r.count);
        m_image.set(r.start, r.values);
        if (const std::uint8_t ex = runWriteHooks(r.start, r.count)) {
            m_image.set(r.start, old);
            return ex;
        }
        // The first six bytes hold the unit, function, start and then the value (function 6) or
        // the count (function 16), which is the whole normal reply.
        reply.assign(pdu, pdu + 6);
        return 0;
    }
    default:
        return 1;
    }
}

std::uint8_t SimRelay::runReadHooks(std::uint16_t start, std::uint16_t count)
{
    // Hooks run in the order they were added, and the first non-zero code stops the rest.
    for (const HookRange& h : m_hooks)
        if (h.read && touches(start, count, h.first, h.last))
            if (const std::uint8_t ex = h.read(m_image, start, count))
                return ex;
    return 0;
}

std::uint8_t SimRelay::runWriteHooks(std::uint16_t start, std::uint16_t count)
{
    for (const HookRange& h : m_hooks)
        if (h.write && touches(start, count, h.first, h.last))
            if (const std::uint8_t ex = h.write(m_image, start, count))
                return ex;
    return 0;
}

// ---- file-transfer window ----

void SimRelay::installFileWindow()
{
    using namespace filewin;
    // Defining the registers sets them to 0. The caller holds the lock, except in the constructor,
    // where no other thread has the object yet.
    m_image.define(kName, kClose - kName + 1, Access::ReadWrite);
    // Read-only applies to client requests; setSize() still writes here because SimImage::set()
    // ignores the access.
    m_image.define(kSizeLow, 2, Access::ReadOnly);
    m_image.define(kChunk, kChunkRegisters, Access::ReadWrite);
    const std::uint16_t chunkLast = kChunk + kChunkRegisters - 1;
    auto read = [this](SimImage& im, std::uint16_t s, std::uint16_t c) { return fileWindowRead(im, s, c); };
    auto write = [this](SimImage& im, std::uint16_t s, std::uint16_t c) { return fileWindowWrite(im, s, c); };
    m_hooks.push_back({kName, kClose, {}, write});
    m_hooks.push_back({kChunk, chunkLast, read, write});
}

namespace {

// The low word comes first: a size of 70000 is stored as 4464 and 1.
void setSize(SimImage& image, std::size_t size)
{
    image.set(filewin::kSizeLow, std::uint16_t(size & 0xFFFF));
    image.set(filewin::kSizeHigh, std::uint16_t((size >> 16) & 0xFFFF));
}

// Names are packed two characters to a register, low byte first, so "AB" is 0x4241. A zero byte or
// kNameBytes characters end the name.
std::string nameFromImage(const SimImage& image)
{
    std::string name;
    for (std::size_t i = 0; i < filewin::kNameBytes; ++i) {
        const std::uint16_t w = image.value(std::uint16_t(filewin::kName + i / 2));
        const char c = char(i % 2 ? (w >> 8) : (w & 0xFF));
        if (c == '\0')
            break;
        name.push_back(c);
    }
    return name;
}

} // namespace

// Runs after the new values are in the image, so a name and a mode sent in one write work
// together. Opening is handled before closing, and closing before the chunk.
std::uint8_t SimRelay::fileWindowWrite(SimImage& image, std::uint16_t start, std::uint16_t count)
{
    using namespace filewin;
    if (contains(start, count, kMode)) {
        const std::string name = nameFromImage(image);
        const std::uint16_t mode = image.value(kMode);
        if (name.empty() || mode > 1)
            return 3;
        const auto it = m_files.find(name);
        // Refusing here leaves whatever was open as it is.
        if (mode == 0 && it == m_files.end())
            return 4;
        if (m_open.mode == 1)   // an upload left open is kept as it stands
            m_files[m_open.name] = std::move(m_open.data);
        // A download takes a copy of the file, so later changes to m_files don't disturb it; an
        // upload starts empty.
        m_open = OpenFile{name, mode, mode == 0 ? it->second : CByteArray{}, 0};
        setSize(image, m_open.data.size());
    }
    // Only a written 0 closes. An upload reaches m_files at this point, while a download is just
    // dropped.
    if (contains(start, count, kClose) && image.value(kClose) == 0) {
        if (m_open.mode == 1)
            m_files[m_open.name] = std::move(m_open.data);
        m_open = OpenFile{};
        setSize(image, 0);
    }
    // Writing the count register is what appends data, so a chunk sent in several writes needs its
    // data registers first and the count last.
    if (contains(start, count, kChunk)) {
        const std::uint16_t n = image.value(kChunk);
        if (m_open.mode != 1)
            return 4;
        if (n > kChunkBytes)
            return 3;
        // The checks come before the first byte is appended, so a refused chunk adds nothing to
        // the upload.
        if (m_open.data.size() + n > kMaxFileBytes)
            return 4;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint16_t w = image.value(std::uint16_t(kChunk + 1 + i / 2));
            m_open.data.push_back(std::uint8_t(i % 2 ? (w >> 8) : (w & 0xFF)));
        }
        setSize(image, m_open.data.size());
    }
    return 0;
}

std::uint8_t SimRelay::fileWindowRead(SimImage& image, std::uint16_t start, std::uint16_t count)
{
    using namespace filewin;
    if (!contains(start, count, kChunk))
        return 0;   // a re-read of the data registers gives the last chunk again
    // A file of kChunkBytes + 10 bytes gives a full chunk, then 10 bytes, then a count of 0 on
    // later reads. The count is also 0 when no download is open.
    std::size_t n = 0;
    if (m_open.mode == 0 && m_open.position < m_open.data.size())
        n = std::min(kChunkBytes, m_open.data.size() - m_open.position);
    // Starting from zeros clears what an earlier, longer chunk left in the data registers.
    CWordArray words(kChunkRegisters, 0);
    words[0] = std::uint16_t(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = m_open.data[m_open.position + i];
        words[1 + i / 2] |= std::uint16_t(i % 2 ? b << 8 : b);
    }
    // The position moves on when the chunk is placed in the image, whether or not the reply
    // reaches the client intact.
    m_open.position += n;
    image.set(kChunk, words);
    return 0;
}

} // namespace sim
