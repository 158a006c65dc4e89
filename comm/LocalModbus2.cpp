/*
 * Carries out one Modbus request and reply at a time over a serial line or a TCP socket.
 * TxRxMessage takes the transaction lock, picks RTU, ASCII or TCP from the framing mode and the
 * attached port, and hands the bare message (unit id, function, data) to the matching path, which
 * adds the framing, sends, receives, checks and strips the framing again. The paths share the work
 * buffer, the port handle and the transaction id, which that lock guards; time-outs, mode and port
 * kind are atomics. A port must be attached and the mode set to suit it before an exchange can
 * succeed.
 */
#include "comm/LocalModbus2.h"

#include "comm/CommPort.h"
#include "comm/ModbusFrame.h"
#include "common/UserMessages.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// Joins two hex characters, high digit first: '1','2' gives 0x12. There is no bounds check, so the
// caller must know that at + 1 lies inside the frame.
std::uint8_t hexByte(const CByteArray& frame, std::size_t at)
{
    return std::uint8_t(ModbusHexValue(char(frame[at])) << 4 | ModbusHexValue(char(frame[at + 1])));
}

// High byte first, as the MBAP header stores its numbers: 0x01, 0x2C gives 300. The caller
// guarantees that both bytes are there.
std::uint16_t be16(const CByteArray& b, std::size_t at)
{
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}

const QString kLineHungUp = QStringLiteral("line hung up");

// Why the socket port's connection ended, if it did.
std::optional<QString> connectionLost(const PortHandle* port)
{
    // The result nullopt means the connection has not ended, so callers go on with their own
    // failure code or keep waiting.
    int error = 0;
    switch (PortConnectionEnd(port, &error)) {
    case NetPortEnd::None: return std::nullopt;
    case NetPortEnd::ClosedByPeer: return QStringLiteral("connection closed by the relay");
    case NetPortEnd::Reset: return QStringLiteral("connection reset");
    case NetPortEnd::Failed: break;
    }
    // Without an error number strerror has nothing useful to add, so the plain text is used.
    if (error == 0)
        return QStringLiteral("connection lost");
    return QStringLiteral("connection lost: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// ReadTcpReply ends the exchange on Reply and Exception. After Invalid and Other it drops the
// frame and reads on, but remembers Invalid for the code it gives at the time-out.
enum class TcpMatch { Reply, Exception, Invalid, Other };

// Sorts a whole received MBAP frame against the request frame (MBAP header
// included): another transaction's frame is Other; this transaction's frame
// of another unit, function or length is Invalid.
TcpMatch matchTcpFrame(const CByteArray& request, const CByteArray& in, std::size_t length,
                       std::uint16_t expectedReplyLength)
{
    if (in[0] != request[0] || in[1] != request[1])
        return TcpMatch::Other;
    // Six header bytes come first, then the unit id at 6 and the function code at 7. The same
    // offsets hold for the received frame, which has at least 8 bytes because the caller refuses
    // lengths below 2.
    const std::uint8_t function = request[7];
    if (in[6] != request[6])
        return TcpMatch::Invalid;
    // An exception echoes the function with the top bit set, 0x83 for function 3. Its length of 3
    // covers unit id, function and exception code, so the caller may read in[8].
    if (in[7] == (function | 0x80))
        return length == 3 ? TcpMatch::Exception : TcpMatch::Invalid;
    // The length has to match exactly; 0 does not stand for "any length" here as it does on the
    // serial paths.
    if (in[7] != function || length != expectedReplyLength)
        return TcpMatch::Invalid;
    // Functions 1 to 4 carry a byte count at in[8] that must agree with the header: two registers
    // give length 7 and a count of 4. The test for length < 3 comes first because a shorter frame
    // may have no in[8].
    const bool read = function >= 1 && function <= 4;
    if (read && (length < 3 || in[8] != length - 3))
        return TcpMatch::Invalid;
    return TcpMatch::Reply;
}

// Holds the transaction lock for one scope.
struct TransactionGuard {
    TransactionGuard() { CModbus::LockTransaction(); }
    ~TransactionGuard() { CModbus::UnlockTransaction(); }
};

} // namespace

// The serial port is borrowed and may be null. It is not attached yet: the port kind stays None
// until SetSerialPortHandle.
CLocalModbus2::CLocalModbus2(CCommPort* serialPort) : m_pCommPort(serialPort), m_workBuffer(1024, 0) {}

CLocalModbus2::~CLocalModbus2() = default;

std::uint32_t CLocalModbus2::SetReplyTimeout(std::uint32_t ms)
{
    m_dwReplyTimeout.store(ms);
    return ms;
}

void CLocalModbus2::SetCharTimeout(std::uint32_t ms)
{
    // With 0, ReadAsciiSerial would take the second empty read after a character for the end of
    // the reply, so the previous value stays.
    if (ms != 0)
        m_dwCharTimeout.store(ms);
}

void CLocalModbus2::SetSerialPortHandle()
{
    // An exchange works with a raw pointer taken from m_pTcpPort, so the handle may be replaced
    // only under the transaction lock.
    TransactionGuard guard;
    m_pTcpPort.reset();
    m_portKind = m_pCommPort ? PortKind::Serial : PortKind::None;
    std::lock_guard g(m_lineErrorMutex);
    m_strLineError.clear();
}

void CLocalModbus2::SetTcpPortHandle(PortHandlePtr port)
{
    TransactionGuard guard;
    m_pTcpPort = std::move(port);
    m_portKind = m_pTcpPort ? PortKind::Tcp : PortKind::None;
    // Ids only need to tell apart the requests of one connection, so a new socket starts again at
    // 0.
    m_wTransactionId = 0;
    std::lock_guard g(m_lineErrorMutex);
    m_strLineError.clear();
}

void CLocalModbus2::ClearPortHandle()
{
    TransactionGuard guard;
    PortClose(m_pTcpPort);
    m_portKind = PortKind::None;
}

bool CLocalModbus2::IsActive() const
{
    // Reads the atomic without the transaction lock, so a caller does not wait for a running
    // exchange.
    return m_portKind.load() != PortKind::None;
}

QString CLocalModbus2::LastLineError() const
{
    // The text has a mutex of its own, so it can be read while a long exchange holds the
    // transaction lock.
    std::lock_guard g(m_lineErrorMutex);
    return m_strLineError;
}

// Runs inside an exchange, with the transaction lock already held by TxRxMessage, so it drops the
// port itself instead of calling ClearPortHandle, which takes that lock. Raw pointers to the TCP
// port are dead afterwards: callers must return the code at once.
ModbusResultCode CLocalModbus2::LineLost(const QString& reason)
{
    {
        // The reason is stored before the port kind changes, so a thread that sees IsActive() turn
        // false already finds the text.
        std::lock_guard g(m_lineErrorMutex);
        m_strLineError = reason;
    }
    m_portKind = PortKind::None;
    PortClose(m_pTcpPort);
    return modbus::kPortNotOpen;
}

ModbusResultCode CLocalModbus2::SerialFailure(ModbusResultCode code)
{
    return m_pCommPort && m_pCommPort->IsHungUp() ? LineLost(kLineHungUp) : code;
}

bool CLocalModbus2::PurgePort()
{
    return m_pCommPort && m_pCommPort->Purge();
}

// Compares the high byte of the computed value first, the order in which TxRxRtu appends it. An
// empty message, or one whose two CRC bytes would lie beyond the array, fails.
bool CLocalModbus2::CheckCrc(const CByteArray& frame, std::size_t n)
{
    if (n == 0 || n + 2 > frame.size())
        return false;
    const std::uint16_t crc = ModbusCrc16OfArray(frame, n);
    return frame[n] == (crc >> 8) && frame[n + 1] == (crc & 0xFF);
}

// The character count includes the ':' and the CR LF. The LRC is found from the end, at characters
// - 4, so at least five characters are needed.
bool CLocalModbus2::CheckLrc(const CByteArray& frame, std::size_t characters)
{
    if (characters < 5 || characters > frame.size())
        return false;
    CByteArray bytes;
    // Stops before the LRC: with 17 characters the data fills 1 to 12, i runs 1, 3 ... 11 and
    // gives six bytes, and the LRC stands at 13 and 14.
    for (std::size_t i = 1; i + 1 < characters - 4; i += 2)
        bytes.push_back(hexByte(frame, i));
    return hexByte(frame, characters - 4) == ModbusLrc(bytes.data(), bytes.size());
}

void CLocalModbus2::ErrorPause() const
{
    if (const std::uint32_t delay = GetErrorDelay(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

// The query holds queryLength bytes without CRC, LRC or MBAP header, and the reply comes back in
// the same bare form. On a serial line an expected length of 0 accepts a reply of any length.
ModbusResultCode CLocalModbus2::TxRxMessage(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                            std::uint16_t expectedReplyLength, std::uint16_t* receivedLength)
{
    if (reply.size() < expectedReplyLength)
        reply.resize(expectedReplyLength);
    if (query.size() < queryLength)
        query.resize(queryLength);
    // Nothing has been sent and no lock is held at this point, so this exit needs neither the
    // pause nor an unlock.
    if (!LockTransaction())
        return modbus::kLockFailed;

    // This code stands when mode and port do not fit together, for example RTU framing with a
    // socket attached.
    ModbusResultCode code = modbus::kPortNotOpen;
    const PortKind kind = m_portKind.load();
    const ModbusFramingMode mode = GetFramingMode();
    // The TCP path leaves here, before the error pause further down.
    if (mode == modbus::kTcp && kind == PortKind::Tcp) {
        code = TxRxTcp(query, queryLength, reply, expectedReplyLength);
        // A TCP reply is accepted only at exactly the expected length, so that length is also the
        // received one.
        if (code == modbus::kOk && receivedLength)
            *receivedLength = expectedReplyLength;
        UnlockTransaction();
        return code;
    }
    const bool serial = kind == PortKind::Serial && (mode == modbus::kAscii || mode == modbus::kRtu);
    // Asked before anything is sent, so a line that hung up between exchanges is reported as lost
    // and not as a write error or time-out. The Serial kind is set only with a non-null serial
    // port.
    if (serial && m_pCommPort->CheckHangUp()) {
        code = LineLost(kLineHungUp);
    } else if (serial && mode == modbus::kAscii) {
        // The ASCII path makes its own error pause, because a cancelled exchange must skip it;
        // returning here avoids a second one.
        code = TxRxAscii(query, queryLength, reply, expectedReplyLength, receivedLength);
        UnlockTransaction();
        return code;
    } else if (serial) {
        code = TxRxRtu(query, queryLength, reply, expectedReplyLength, receivedLength);
    }
    // The pause is made with the lock still held, so the next exchange of another thread waits it
    // out too.
    if (code != modbus::kOk)
        ErrorPause();
    UnlockTransaction();
    return code;
}

ModbusResultCode CLocalModbus2::TxRxRtu(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                        std::uint16_t expectedReplyLength, std::uint16_t* receivedLength)
{
    // The CRC goes into the caller's array behind the message, so the array may come back two
    // bytes longer; queryLength still counts only the message.
    if (query.size() < std::size_t(queryLength) + 2)
        query.resize(std::size_t(queryLength) + 2);
    const std::uint16_t crc = ModbusCrc16(query.data(), queryLength);
    query[queryLength] = std::uint8_t(crc >> 8);
    query[queryLength + 1] = std::uint8_t(crc & 0xFF);

    // The rest of a late reply left in the input would be read as the start of this one. A failed
    // purge is only logged and the exchange goes on.
    if (!PurgePort())
        ui::log(QStringLiteral("ClearBuffers Error"), true);
    if (!WriteSerial(query, std::size_t(queryLength) + 2))
        return SerialFailure(modbus::kWriteError);

    // Zeroing matters: when a single byte arrives, m_workBuffer[1] reads as 0 and not as a byte of
    // the previous frame.
    m_workBuffer.assign(512, 0);
    std::size_t count = 0;
    if (!ReadRtuSerial(m_workBuffer, count, expectedReplyLength ? std::size_t(expectedReplyLength) + 2 : 0))
        return SerialFailure(modbus::kReadError);
    if (count == 0) {
        ui::log(QStringLiteral("TIME OUT"), true);
        return modbus::kTimeOut;
    }
    // An exception frame has five bytes: unit, function with the top bit set, code and two CRC
    // bytes, so the CRC covers three. Code 2 is returned as kException + 2.
    if (m_workBuffer[1] > 0x80)
        return count >= 5 && CheckCrc(m_workBuffer, 3) ? ModbusResultCode(modbus::kException + m_workBuffer[2])
                                                       : modbus::kCrcError;
    // With no expected length the message is what came less the CRC: 8 bytes give n = 6. With two
    // bytes or fewer n stays 0, and the checks below refuse it.
    std::size_t n = expectedReplyLength;
    if (n == 0 && count > 2)
        n = count - 2;
    // A reply shorter than the frame it should be never passes on padding.
    if (count < n + 2 || !CheckCrc(m_workBuffer, n))
        return modbus::kCrcError;
    reply.assign(m_workBuffer.begin(), m_workBuffer.begin() + std::ptrdiff_t(n));
    if (receivedLength)
        *receivedLength = std::uint16_t(n);
    return modbus::kOk;
}

// Returns true only once the output queue has drained, so the wait for the reply does not begin
// while the request is still being sent. A partial write counts as failure.
bool CLocalModbus2::WriteSerial(const CByteArray& frame, std::size_t n)
{
    if (!m_pCommPort || n > frame.size())
        return false;
    const int written = m_pCommPort->WriteFile(frame.data(), int(n));
    if (written != int(n)) {
        m_pCommPort->ClearError();
        return false;
    }
    const std::uint64_t start = NowMs();
    const std::uint32_t timeout = GetReplyTimeout();
    for (;;) {
        // A count of -1, queue unknown, also ends the wait as sent; otherwise an unknown queue
        // would run into the time-out.
        if (m_pCommPort->OutputQueueCount() <= 0)
            return true;
        if (NowMs() - start > timeout)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The frame ends when the serial read time-outs say so (50 ms after the last
// byte), or as soon as a whole frame of the expected length, or a whole
// exception frame, is in: a complete reply waits for nothing.
bool CLocalModbus2::ReadRtuSerial(CByteArray& buffer, std::size_t& count, std::size_t expectedFrame)
{
    count = 0;
    // Four bytes are one less than the shortest exception frame and already hold the function
    // byte, which decides how much more to ask for. The buffer must have room for them.
    int r = m_pCommPort->ReadFile(buffer.data(), 4);
    if (r < 0) {
        m_pCommPort->ClearError();
        return false;
    }
    count = std::size_t(r);
    // The time-outs ended the frame early. That is no read failure: the caller judges the frame by
    // count and CRC.
    if (count < 4)
        return true;
    // With the length unknown the rest of the buffer is asked for, and the silence after the last
    // byte ends the read. An exception needs one byte more; an expected frame of 9 needs 5.
    std::size_t want = buffer.size() - 4;
    if (buffer[1] > 0x80)
        want = 1;
    else if (expectedFrame > 4 && expectedFrame <= buffer.size())
        want = expectedFrame - 4;
    else if (expectedFrame == 4)
        return true;
    r = m_pCommPort->ReadFile(buffer.data() + 4, int(want));
    if (r < 0) {
        m_pCommPort->ClearError();
        return false;
    }
    count += std::size_t(r);
    return true;
}

ModbusResultCode CLocalModbus2::TxRxAscii(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                          std::uint16_t expectedReplyLength, std::uint16_t* receivedLength)
{
    ModbusResultCode code = modbus::kOk;
    // The lambda lets each early exit end in the one place below that decides on the pause.
    [&] {
        // ':' plus two characters a byte, two for the LRC and CR LF: a query of 6 bytes takes 17.
        m_workBuffer.assign(std::size_t(queryLength) * 2 + 5, 0);
        std::size_t at = 0;
        m_workBuffer[at++] = ':';
        for (std::size_t i = 0; i < queryLength; ++i) {
            m_workBuffer[at++] = std::uint8_t(ModbusHexDigit(query[i] >> 4));
            m_workBuffer[at++] = std::uint8_t(ModbusHexDigit(query[i] & 0xF));
        }
        const std::uint8_t lrc = ModbusLrc(query.data(), queryLength);
        m_workBuffer[at++] = std::uint8_t(ModbusHexDigit(lrc >> 4));
        m_workBuffer[at++] = std::uint8_t(ModbusHexDigit(lrc & 0xF));
        m_workBuffer[at++] = '\r';
        m_workBuffer[at++] = '\n';

        if (!PurgePort())
            ui::log(QStringLiteral("ClearBuffers Error"), true);
        if (!WriteSerial(m_workBuffer, at)) {
            code = SerialFailure(modbus::kWriteError);
            return;
        }
        m_workBuffer.assign(1024, 0);
        std::size_t count = 0;
        // ':', two characters a byte, the LRC's two, CR LF.
        const std::size_t characters =
            expectedReplyLength ? 2 * std::size_t(expectedReplyLength) + 5 : m_workBuffer.size();
        // The expected number of characters only sets the deadline; it does not limit how many are
        // read.
        const AsciiRead end = ReadAsciiSerial(m_workBuffer, count, characters);
        if (end == AsciiRead::Failed) {
            code = SerialFailure(modbus::kReadError);
            return;
        }
        if (end == AsciiRead::Cancelled) {
            code = modbus::kCancelled;
            return;
        }
        // Silence without a single character ends as Done with count 0, so both cases are
        // time-outs. Characters received before a missed deadline are discarded.
        if (count == 0 || end == AsciiRead::Deadline) {
            ui::log(QStringLiteral("TIME OUT"), true);
            code = modbus::kTimeOut;
            return;
        }
        if (!CheckLrc(m_workBuffer, count)) {
            code = modbus::kCrcError;
            return;
        }
        // Behind the ':' the unit id takes characters 1 and 2, the function 3 and 4, and the
        // exception code 5 and 6.
        if (hexByte(m_workBuffer, 3) > 0x80) {
            code = ModbusResultCode(modbus::kException + hexByte(m_workBuffer, 5));
            return;
        }
        // Undoes the framing size: 17 characters carry (17 - 5) / 2 = 6 bytes.
        const std::size_t m = (count - 5) / 2;
        // A reply of another length than the one asked for is not taken.
        if (expectedReplyLength != 0 && m != expectedReplyLength) {
            code = modbus::kInvalidResponse;
            return;
        }
        reply.resize(m);
        for (std::size_t i = 0; i < m; ++i)
            reply[i] = hexByte(m_workBuffer, 1 + 2 * i);
        if (receivedLength)
            *receivedLength = std::uint16_t(m);
    }();
    // A cancelled exchange returns without the pause, so the caller's abort takes effect promptly.
    if (code != modbus::kOk && code != modbus::kCancelled)
        ErrorPause();
    return code;
}

// The reply ends with CR LF, or with a silence of the reply time-out before
// its first character or of the character time-out after one. Characters
// before the ':' are noise and skipped. The whole reply has a deadline, so
// that characters that keep coming, each inside the character time-out,
// never hold the line: the reply time-out, one character time-out, and twice
// the time the expected characters take at the line's speed.
CLocalModbus2::AsciiRead CLocalModbus2::ReadAsciiSerial(CByteArray& buffer, std::size_t& count,
                                                        std::size_t expectedCharacters)
{
    count = 0;
    // With the default time-outs, 17 characters of 10 bits at 1200 baud take 142 ms, so the
    // deadline is 1000 + 50 + 284 = 1334 ms from now.
    const std::uint64_t deadline = NowMs() + GetReplyTimeout() + GetCharTimeout() +
                                   2 * CommLineTimeMs(m_pCommPort->GetDcb(), expectedCharacters);
    std::uint64_t limit = GetReplyTimeout();
    std::optional<std::uint64_t> idleStart;
    std::optional<std::uint64_t> idleTime;
    for (;;) {
        // The buffer is full and no CR LF came; another read would write past its end.
        if (count > buffer.size() - 1)
            return AsciiRead::Failed;
        if (AbortRequested())
            return AsciiRead::Cancelled;
        const int r = m_pCommPort->ReadFileBefore(buffer.data() + count, 1, deadline);
        if (r < 0) {
            m_pCommPort->ClearError();
            return AsciiRead::Failed;
        }
        // Noise leaves count at 0, so the next character overwrites it. It does not restart the
        // silence either: only an accepted character does, and from then on the shorter character
        // time-out applies.
        if (r == 1 && (count > 0 || buffer[0] == ':')) {
            ++count;
            limit = GetCharTimeout();
            idleStart.reset();
            idleTime.reset();
        } else if (r == 0) {
            // Silence is measured from the first empty read to the latest one, so at least two are
            // needed before it can end the reply.
            if (!idleStart)
                idleStart = NowMs();
            else
                idleTime = NowMs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_pCommPort->ClearError();
        // A character that arrived after the empty read keeps the reply open even if the silence
        // has lasted long enough. An unknown count, -1, is taken as an empty queue.
        const int queued = m_pCommPort->InputQueueCount();
        // The test of count also keeps count - 2 from wrapping below zero.
        const bool complete = count > 5 && buffer[count - 2] == '\r' && buffer[count - 1] == '\n';
        if (queued <= 0 && idleStart && idleTime && *idleTime >= *idleStart + limit)
            return AsciiRead::Done;
        // Tested before the deadline, so a reply whose last character comes just in time is still
        // taken.
        if (complete)
            return AsciiRead::Done;
        if (NowMs() >= deadline)
            return AsciiRead::Deadline;
    }
}

ModbusResultCode CLocalModbus2::TxRxTcp(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                        std::uint16_t expectedReplyLength)
{
    PortHandle* port = m_pTcpPort.get();
    // The 16-bit counter wraps from 65535 to 0, which does no harm because only the current
    // request's id is compared.
    const std::uint16_t id = m_wTransactionId++;
    // Six header bytes precede the query, whose first byte is the unit id. Bytes 2 and 3, the
    // protocol id, stay 0, and the length counts only the query: 6 bytes give a frame of 12. TCP
    // framing has no CRC or LRC.
    CByteArray frame(std::size_t(queryLength) + 6, 0);
    frame[0] = std::uint8_t(id >> 8);
    frame[1] = std::uint8_t(id & 0xFF);
    frame[4] = std::uint8_t(queryLength >> 8);
    frame[5] = std::uint8_t(queryLength & 0xFF);
    std::copy(query.begin(), query.begin() + queryLength, frame.begin() + 6);

    // Draining also hears a connection the relay closed since the last exchange.
    std::uint8_t drain[100];
    while (PortRead(port, drain, sizeof drain) > 0) {
    }
    if (const auto lost = connectionLost(port))
        return LineLost(*lost);
    // A short write is a plain write error only while the connection still stands; otherwise the
    // port is given up.
    if (PortWrite(port, frame.data(), int(frame.size())) < int(frame.size())) {
        if (const auto lost = connectionLost(port))
            return LineLost(*lost);
        return modbus::kWriteError;
    }
    return ReadTcpReply(frame, reply, expectedReplyLength);
}

// Reads whole MBAP frames until the one answering this request or the reply
// time-out. Frames of other transactions (late replies) are dropped, and so
// are frames of this one that do not fit the request; the time-out then
// gives kInvalidResponse instead of kReadError.
ModbusResultCode CLocalModbus2::ReadTcpReply(const CByteArray& request, CByteArray& reply,
                                             std::uint16_t expectedReplyLength)
{
    PortHandle* port = m_pTcpPort.get();
    const std::uint64_t start = NowMs();
    const std::uint64_t timeout = GetReplyTimeout();
    // TCP delivers a stream: a frame may come in pieces, or several in one chunk. Bytes collect
    // here until a whole frame can be cut off the front.
    CByteArray in;
    bool invalid = false;
    std::uint8_t chunk[512];
    for (;;) {
        while (in.size() >= 7) {
            const std::size_t length = be16(in, 4);
            // The protocol id must be 0 and the length 2 to 254: unit id and function at least,
            // and at most what a 260-byte Modbus TCP frame leaves after its first six bytes.
            if (be16(in, 2) != 0 || length < 2 || length > 254) {
                // No header here: look for one a byte further on.
                in.erase(in.begin());
                continue;
            }
            // The header fits but the frame is not complete; leave the inner loop to read more.
            if (in.size() < 6 + length)
                break;
            switch (matchTcpFrame(request, in, length, expectedReplyLength)) {
            case TcpMatch::Reply:
                reply.assign(in.begin() + 6, in.begin() + std::ptrdiff_t(6 + length));
                return modbus::kOk;
            case TcpMatch::Exception:
                return ModbusResultCode(modbus::kException + in[8]);
            case TcpMatch::Invalid:
                invalid = true;
                break;
            case TcpMatch::Other:
                break;
            }
            // Only Invalid and Other get here. The whole frame is removed, so the next header is
            // expected right behind it.
            in.erase(in.begin(), in.begin() + std::ptrdiff_t(6 + length));
        }
        const std::uint64_t elapsed = NowMs() - start;
        // Checked after parsing, so a reply already received is taken even when late. Past this
        // point elapsed is at most timeout, so the wait below cannot wrap: with 1000 ms, 980
        // elapsed gives 21 ms and 100 elapsed gives 50. The added 1 carries the last wait beyond
        // the limit.
        if (elapsed > timeout)
            return invalid ? modbus::kInvalidResponse : modbus::kReadError;
        const int r = PortRead(port, chunk, sizeof chunk);
        if (r > 0) {
            in.insert(in.end(), chunk, chunk + r);
            // What was read is parsed before the connection is looked at, so a reply sent just
            // before the other end closed still counts.
            continue;
        }
        if (const auto lost = connectionLost(port))
            return LineLost(*lost);
        if (AbortRequested())
            return modbus::kCancelled;
        // Wait on the socket rather than in fixed steps: no added latency;
        // slices short enough to hear a cancel.
        PortWaitReadable(port, std::uint32_t(std::min<std::uint64_t>(timeout - elapsed + 1, 50)));
    }
}

// The new socket is tried out before the transport is touched. If it fails, the transport ends
// with no port at all, even if one was attached before.
bool ConnectTcpPort(CLocalModbus2& modbus, const std::string& address, std::uint16_t port,
                    std::uint32_t replyTimeoutMs, bool waitConnected)
{
    PortHandlePtr handle = PortCreateTcp(address, port);
    if (waitConnected)
        PortSetConnectTimeout(handle.get(), replyTimeoutMs);
    // One poll starts the connection attempt.
    std::uint8_t first[10];
    PortRead(handle.get(), first, sizeof first);
    const bool connected = handle && (waitConnected ? PortWaitConnected(handle.get(), replyTimeoutMs)
                                                    : PortIsConnected(handle.get()));
    if (!connected) {
        PortClose(handle);
        modbus.ClearPortHandle();
        return false;
    }
    // Mode and time-out are set before the port is attached, so an exchange that finds the new
    // port also finds TCP framing. The transport owns the handle afterwards.
    modbus.SetFramingMode(modbus::kTcp);
    modbus.SetReplyTimeout(replyTimeoutMs);
    modbus.SetTcpPortHandle(std::move(handle));
    return true;
}

// The port must already be configured, because the character time comes from its byte size and
// speed: 8 bits at 1200 baud give 12000 / 1200 = 10 ms.
void ApplyCommTimeouts(CCommPort& port, CLocalModbus2& modbus, const CommLineTimes& line, std::uint32_t timeoutMs)
{
    const std::uint32_t c = CommCharTimeMs(port.GetDcb());
    CommTimeouts t;
    if (line.rtu) {
        // The order is read interval, read multiplier, read constant, write multiplier, write
        // constant. With timeoutMs 1000 and a character time of 1 ms, the first read of 4 bytes
        // may take 4 * 1 + 1000 = 1004 ms, and a gap of 50 ms after a byte ends it sooner.
        t = {50, c, timeoutMs, 50, timeoutMs};
        modbus.SetCharTimeout(50);
        modbus.SetReplyTimeout(timeoutMs);
    } else {
        t = {line.charInterval, c, line.charTimeout, line.charInterval, line.charTimeout};
        // The names cross over here: charInterval becomes the transport's character time-out,
        // while charTimeout becomes its reply time-out, the wait for the first character.
        modbus.SetCharTimeout(line.charInterval);
        modbus.SetReplyTimeout(line.charTimeout);
    }
    port.SetTimeouts(t);
}
