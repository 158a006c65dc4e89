#include "comm/LocalModbus2.h"

#include "comm/CommPort.h"
#include "comm/ModbusFrame.h"
#include "common/UserMessages.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

void sleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint8_t hexByte(const CByteArray& frame, std::size_t at)
{
    return std::uint8_t(ModbusHexValue(char(frame[at])) << 4 | ModbusHexValue(char(frame[at + 1])));
}

// Holds the transaction lock for one scope.
struct TransactionGuard {
    TransactionGuard() { CModbus::LockTransaction(); }
    ~TransactionGuard() { CModbus::UnlockTransaction(); }
};

} // namespace

CLocalModbus2::CLocalModbus2(CCommPort* serialPort) : m_pCommPort(serialPort), m_workBuffer(1024, 0) {}

CLocalModbus2::~CLocalModbus2() = default;

std::uint32_t CLocalModbus2::SetReplyTimeout(std::uint32_t ms)
{
    m_dwReplyTimeout.store(ms);
    return ms;
}

void CLocalModbus2::SetCharTimeout(std::uint32_t ms)
{
    if (ms != 0)
        m_dwCharTimeout.store(ms);
}

void CLocalModbus2::SetSerialPortHandle()
{
    TransactionGuard guard;
    m_pTcpPort.reset();
    m_portKind = m_pCommPort ? PortKind::Serial : PortKind::None;
}

void CLocalModbus2::SetTcpPortHandle(PortHandlePtr port)
{
    TransactionGuard guard;
    m_pTcpPort = std::move(port);
    m_portKind = m_pTcpPort ? PortKind::Tcp : PortKind::None;
}

void CLocalModbus2::ClearPortHandle()
{
    TransactionGuard guard;
    PortClose(m_pTcpPort);
    m_portKind = PortKind::None;
}

bool CLocalModbus2::IsActive() const
{
    return m_portKind.load() != PortKind::None;
}

bool CLocalModbus2::PurgePort()
{
    return m_pCommPort && m_pCommPort->Purge();
}

bool CLocalModbus2::CheckCrc(const CByteArray& frame, std::size_t n)
{
    if (n == 0 || n + 2 > frame.size())
        return false;
    const std::uint16_t crc = ModbusCrc16OfArray(frame, n);
    return frame[n] == (crc >> 8) && frame[n + 1] == (crc & 0xFF);
}

bool CLocalModbus2::CheckLrc(const CByteArray& frame, std::size_t characters)
{
    if (characters < 5 || characters > frame.size())
        return false;
    CByteArray bytes;
    for (std::size_t i = 1; i + 1 < characters - 4; i += 2)
        bytes.push_back(hexByte(frame, i));
    return hexByte(frame, characters - 4) == ModbusLrc(bytes.data(), bytes.size());
}

void CLocalModbus2::ErrorPause() const
{
    if (const std::uint32_t delay = GetErrorDelay(); delay > 0)
        sleepMs(delay);
}

ModbusResultCode CLocalModbus2::TxRxMessage(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                            std::uint16_t expectedReplyLength, std::uint16_t* receivedLength)
{
    if (reply.size() < expectedReplyLength)
        reply.resize(expectedReplyLength);
    if (query.size() < queryLength)
        query.resize(queryLength);
    if (!LockTransaction())
        return modbus::kLockFailed;

    ModbusResultCode code = modbus::kPortNotOpen;
    const PortKind kind = m_portKind.load();
    const ModbusFramingMode mode = GetFramingMode();
    if (mode == modbus::kTcp && kind == PortKind::Tcp) {
        code = TxRxTcp(query, queryLength, reply, expectedReplyLength);
        if (code == modbus::kOk && receivedLength)
            *receivedLength = expectedReplyLength;
        UnlockTransaction();
        return code;
    }
    if (mode == modbus::kAscii && kind == PortKind::Serial) {
        code = TxRxAscii(query, queryLength, reply, expectedReplyLength, receivedLength);
        UnlockTransaction();
        return code;
    }
    if (mode == modbus::kRtu && kind == PortKind::Serial)
        code = TxRxRtu(query, queryLength, reply, expectedReplyLength, receivedLength);
    if (code != modbus::kOk)
        ErrorPause();
    UnlockTransaction();
    return code;
}

ModbusResultCode CLocalModbus2::TxRxRtu(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                        std::uint16_t expectedReplyLength, std::uint16_t* receivedLength)
{
    if (query.size() < std::size_t(queryLength) + 2)
        query.resize(std::size_t(queryLength) + 2);
    const std::uint16_t crc = ModbusCrc16(query.data(), queryLength);
    query[queryLength] = std::uint8_t(crc >> 8);
    query[queryLength + 1] = std::uint8_t(crc & 0xFF);

    if (!PurgePort())
        ui::log(QStringLiteral("ClearBuffers Error"), true);
    if (!WriteSerial(query, std::size_t(queryLength) + 2))
        return modbus::kWriteError;

    m_workBuffer.assign(512, 0);
    std::size_t count = 0;
    if (!ReadRtuSerial(m_workBuffer, count, expectedReplyLength ? std::size_t(expectedReplyLength) + 2 : 0))
        return modbus::kReadError;
    if (count == 0) {
        ui::log(QStringLiteral("TIME OUT"), true);
        return modbus::kTimeOut;
    }
    if (m_workBuffer[1] > 0x80)
        return count >= 5 && CheckCrc(m_workBuffer, 3) ? ModbusResultCode(modbus::kException + m_workBuffer[2])
                                                       : modbus::kCrcError;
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
        if (m_pCommPort->OutputQueueCount() <= 0)
            return true;
        if (NowMs() - start > timeout)
            return false;
        sleepMs(1);
    }
}

// The frame ends when the serial read time-outs say so (50 ms after the last
// byte), or as soon as a whole frame of the expected length, or a whole
// exception frame, is in: a complete reply waits for nothing.
bool CLocalModbus2::ReadRtuSerial(CByteArray& buffer, std::size_t& count, std::size_t expectedFrame)
{
    count = 0;
    int r = m_pCommPort->ReadFile(buffer.data(), 4);
    if (r < 0) {
        m_pCommPort->ClearError();
        return false;
    }
    count = std::size_t(r);
    if (count < 4)
        return true;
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
    [&] {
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
            code = modbus::kWriteError;
            return;
        }
        m_workBuffer.assign(1024, 0);
        std::size_t count = 0;
        if (!ReadAsciiSerial(m_workBuffer, count)) {
            code = modbus::kReadError;
            return;
        }
        if (count == 0) {
            ui::log(QStringLiteral("TIME OUT"), true);
            code = modbus::kTimeOut;
            return;
        }
        if (!CheckLrc(m_workBuffer, count)) {
            code = modbus::kCrcError;
            return;
        }
        if (hexByte(m_workBuffer, 3) > 0x80) {
            code = ModbusResultCode(modbus::kException + hexByte(m_workBuffer, 5));
            return;
        }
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
    if (code != modbus::kOk)
        ErrorPause();
    return code;
}

bool CLocalModbus2::ReadAsciiSerial(CByteArray& buffer, std::size_t& count)
{
    count = 0;
    std::uint64_t limit = GetReplyTimeout();
    std::optional<std::uint64_t> idleStart;
    std::optional<std::uint64_t> idleTime;
    for (;;) {
        if (count > buffer.size() - 1)
            return false;
        const int r = m_pCommPort->ReadFile(buffer.data() + count, 1);
        if (r < 0) {
            m_pCommPort->ClearError();
            return false;
        }
        if (r == 1) {
            ++count;
            limit = GetCharTimeout();
            idleStart.reset();
            idleTime.reset();
        } else {
            if (!idleStart)
                idleStart = NowMs();
            else
                idleTime = NowMs();
            if (AbortRequested())
                return true;  // counts as silence
            sleepMs(1);
        }
        m_pCommPort->ClearError();
        const int queued = m_pCommPort->InputQueueCount();
        const bool complete = count > 5 && buffer[count - 2] == '\r' && buffer[count - 1] == '\n';
        if (queued <= 0 && idleStart && idleTime && *idleTime >= *idleStart + limit)
            return true;
        if (complete)
            return true;
    }
}

ModbusResultCode CLocalModbus2::TxRxTcp(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                        std::uint16_t expectedReplyLength)
{
    PortHandle* port = m_pTcpPort.get();
    CByteArray frame(std::size_t(queryLength) + 6, 0);
    frame[4] = std::uint8_t(queryLength >> 8);
    frame[5] = std::uint8_t(queryLength & 0xFF);
    std::copy(query.begin(), query.begin() + queryLength, frame.begin() + 6);

    std::uint8_t drain[100];
    while (PortRead(port, drain, sizeof drain) > 0) {
    }
    if (PortWrite(port, frame.data(), int(frame.size())) < int(frame.size()))
        return modbus::kWriteError;

    const std::size_t expected = std::size_t(expectedReplyLength) + 6;
    reply.assign(std::max<std::size_t>(expected, 9), 0);
    std::size_t count = 0;
    if (!ReadSocket(reply, expected, count))
        return AbortRequested() ? modbus::kCancelled : modbus::kReadError;
    if (reply[7] > 0x80)
        return ModbusResultCode(modbus::kException + reply[8]);
    reply.erase(reply.begin(), reply.begin() + 6);
    reply.resize(expectedReplyLength);
    if (expectedReplyLength < 2 || queryLength < 2 || reply[0] != query[0] || reply[1] != query[1])
        return modbus::kInvalidResponse;
    return modbus::kOk;
}

bool CLocalModbus2::ReadSocket(CByteArray& reply, std::size_t expected, std::size_t& count)
{
    PortHandle* port = m_pTcpPort.get();
    count = 0;
    const std::uint64_t start = NowMs();
    const std::uint64_t timeout = GetReplyTimeout();
    std::uint8_t chunk[2048];
    while (count < 1025) {
        const std::uint64_t elapsed = NowMs() - start;
        if (elapsed > timeout)
            return false;
        const int r = PortRead(port, chunk, sizeof chunk);
        if (r < 1) {
            // Wait on the socket rather than in fixed steps: no added
            // latency; slices short enough to hear a cancel.
            if (AbortRequested())
                return false;
            PortWaitReadable(port, std::uint32_t(std::min<std::uint64_t>(timeout - elapsed + 1, 50)));
            continue;
        }
        for (int i = 0; i < r; ++i) {
            if (count >= reply.size())
                return false;
            reply[count++] = chunk[i];
            if (count == 8 && reply[7] > 0x80)
                expected = 9;
            if (count == expected)
                return true;
        }
    }
    return false;
}

bool ConnectTcpPort(CLocalModbus2& modbus, const std::string& address, std::uint16_t port,
                    std::uint32_t replyTimeoutMs)
{
    PortHandlePtr handle = PortCreateTcp(address, port);
    PortSetConnectTimeout(handle.get(), replyTimeoutMs);
    std::uint8_t first[10];
    PortRead(handle.get(), first, sizeof first);
    const bool connected = PortWaitConnected(handle.get(), replyTimeoutMs);
    if (!connected) {
        PortClose(handle);
        modbus.ClearPortHandle();
        return false;
    }
    modbus.SetFramingMode(modbus::kTcp);
    modbus.SetReplyTimeout(replyTimeoutMs);
    modbus.SetTcpPortHandle(std::move(handle));
    return true;
}
