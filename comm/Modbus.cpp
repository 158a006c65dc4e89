/*
 * Builds Modbus requests, checks and decodes their replies, and turns result codes into text. Each
 * request method lays out its bytes without a checksum and passes them to a shared retry loop,
 * which calls the subclass's transport and then a check suited to the function. The final code
 * goes through the optional throw before it is returned, so callers see either a code or an
 * exception. The transaction lock is one mutex for the whole process, while retries, throw flag,
 * error delay and abort check belong to each instance.
 */
#include "comm/Modbus.h"

#include "common/Archive.h"
#include "common/Numbers.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::mutex& transactionLock()
{
    static std::mutex m;
    return m;
}

// Registers travel high byte first: 0x1234 is sent as 0x12, then 0x34.
std::uint8_t hi(std::uint16_t v) { return std::uint8_t(v >> 8); }
std::uint8_t lo(std::uint16_t v) { return std::uint8_t(v & 0xFF); }

bool checkRead(const CByteArray& request, const CByteArray& reply)
{
    return reply.size() >= 2 && reply[0] == request[0] && reply[1] == 0x04;
}

bool checkEcho(const CByteArray& request, const CByteArray& reply)
{
    // Six bytes cover unit, function, register and one more word. That word is the value for
    // function 6 and the register count for function 16, so one check serves both.
    return reply.size() >= 6 && request.size() >= 6 && std::equal(request.begin(), request.begin() + 6, reply.begin());
}

} // namespace

QString ModbusShortText(ModbusResultCode code)
{
    // Exception codes form an open range from 0x8000 up, so they are handled before the switch
    // over single values.
    if (modbus::isException(code))
        return num::format("EXCEPTION ERROR : %x", unsigned(code));
    switch (code) {
    case modbus::kTimeOut: return QStringLiteral("TIME OUT");
    case modbus::kInvalidResponse: return QStringLiteral("Invalid Response");
    case modbus::kCrcError: return QStringLiteral("CRC Error");
    case modbus::kWriteError: return QStringLiteral("Write Query Error");
    case modbus::kReadError: return QStringLiteral("ReadResponse Failed");
    case modbus::kPortNotOpen: return QStringLiteral("Port Not opened");
    case modbus::kLockFailed: return QStringLiteral("Comm Device Lock Failed");
    case modbus::kCancelled: return QStringLiteral("CANCELLED");
    default: return QString();
    }
}

CModbusException::CModbusException(const QString& message, unsigned code)
    : m_nCode(code), m_strMessage(message), m_what(message.toStdString())
{
}

bool CModbusException::GetErrorMessage(char* buffer, unsigned maximum, unsigned*) const
{
    // With no room even for the terminator nothing is written. The test for 0 also keeps maximum -
    // 1 from wrapping round to a huge length.
    if (!buffer || maximum == 0)
        return true;
    const QByteArray text = (m_nCode != 0 ? num::format("%s error #%d", m_strMessage.toLocal8Bit().constData(),
                                                        int(m_nCode))
                                          : num::format("%s error", m_strMessage.toLocal8Bit().constData()))
                                .toLocal8Bit();
    // The cut counts bytes of the local 8-bit text: with maximum 8, "Comm error #3" becomes "Comm
    // er" plus the terminator.
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), maximum - 1);
    std::memcpy(buffer, text.constData(), n);
    buffer[n] = '\0';
    return true;
}

ModbusResultCode CModbus::Exchange(CByteArray& request, std::uint16_t requestLength, CByteArray& reply,
                                   std::uint16_t replyLength,
                                   bool (*check)(const CByteArray&, const CByteArray&))
{
    // m_wRetries is the total number of attempts, not the extra ones: 3 means at most three
    // exchanges, and 0 still makes one because the test comes last. A failed check and a relay
    // exception are repeated like a transport error, and the code of the last attempt is returned.
    ModbusResultCode code = modbus::kOk;
    unsigned attempts = 0;
    do {
        // Asked before each attempt, so a cancelled job does not start another exchange.
        if (AbortRequested())
            return modbus::kCancelled;
        code = TxRxMessage(request, requestLength, reply, replyLength, nullptr);
        if (code == modbus::kOk && !check(request, reply))
            code = modbus::kInvalidResponse;
        ++attempts;
    } while (code != modbus::kOk && attempts < m_wRetries);
    return code;
}

ModbusResultCode CModbus::ReadInputRegisters(std::uint8_t unit, std::uint16_t start, std::uint16_t count,
                                             CWordArray& out)
{
    CByteArray request{unit, 0x04, hi(start), lo(start), hi(count), lo(count)};
    // Three bytes precede the data: unit, function and byte count. Two registers thus need a reply
    // of 7 bytes.
    const std::uint16_t replyLength = std::uint16_t(count * 2 + 3);
    CByteArray reply(replyLength, 0);
    const ModbusResultCode code = Exchange(request, 6, reply, replyLength, checkRead);
    if (code == modbus::kOk) {
        // The array grows when too short but is never shrunk, so entries past count keep their
        // values.
        if (out.size() < count)
            out.resize(count);
        // Register i sits in bytes 3 + 2i and 4 + 2i. The reply's real size is tested too, because
        // the transport gets the vector by reference and can resize it.
        for (std::size_t i = 0; 3 + 2 * i < replyLength && i < count && 4 + 2 * i < reply.size(); ++i)
            out[i] = std::uint16_t(reply[3 + 2 * i] << 8 | reply[4 + 2 * i]);
    }
    ThrowIfEnabled(code);
    return code;
}

ModbusResultCode CModbus::WriteMultipleRegisters(std::uint8_t unit, std::uint16_t start, std::uint16_t count,
                                                 const CWordArray& values)
{
    // Seven bytes come before the data: unit, function, start, count and the byte count. For 21
    // registers the byte count is 42 and the request is 49 bytes long.
    const std::uint16_t requestLength = std::uint16_t(count * 2 + 7);
    CByteArray request{unit, 0x10, hi(start), lo(start), hi(count), lo(count), std::uint8_t(count * 2)};
    request.reserve(requestLength);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t v = i < values.size() ? values[i] : 0;
        request.push_back(hi(v));
        request.push_back(lo(v));
    }
    // The reply carries no data, just unit, function, start and count, which are compared with the
    // request.
    CByteArray reply(6, 0);
    const ModbusResultCode code = Exchange(request, requestLength, reply, 6, checkEcho);
    ThrowIfEnabled(code);
    return code;
}

ModbusResultCode CModbus::WriteSingleRegister(std::uint8_t unit, std::uint16_t reg, std::uint16_t value)
{
    CByteArray request{unit, 0x06, hi(reg), lo(reg), hi(value), lo(value)};
    CByteArray reply(6, 0);
    const ModbusResultCode code = Exchange(request, 6, reply, 6, checkEcho);
    ThrowIfEnabled(code);
    return code;
}

QString CModbus::ErrorMessage(ModbusResultCode code) const
{
    if (!modbus::isException(code)) {
        switch (code) {
        case modbus::kOk: return QStringLiteral("Ok");
        case modbus::kTimeOut: return QStringLiteral("Time Out Error");
        case modbus::kInvalidResponse: return QStringLiteral("invalid returned device response");
        case modbus::kCrcError: return QStringLiteral("crc error");
        case modbus::kWriteError: return QStringLiteral("Write communication error");
        case modbus::kReadError: return QStringLiteral("Read communication error");
        case modbus::kPortNotOpen: return QStringLiteral("Comm port not opened");
        case modbus::kLockFailed: return QStringLiteral("Critical section lock time-out error");
        case modbus::kCancelled: return QStringLiteral("Cancelled");
        default: return QString();
        }
    }
    // Code 0x8002 gives 2 and so the text "... exception code 2:Illegal Register Address". The
    // empty entry 0 lets n index the table directly; numbers outside 1 to 8 get no explanation.
    const int n = code - modbus::kException;
    static const char* const meaning[] = {
        "",
        " -Illegal Function",
        ":Illegal Register Address",
        ":Illegal Data Value",
        ":Slave Device Failure",
        ":Acknowledge Long Duration Command",
        ":Busy Servicing another long duration command",
        ":Negative Acknowledge",
        ":Invalid Report Index",
    };
    QString text = QStringLiteral("Modbus device return an exception code") + num::format(" %d", n);
    if (n >= 1 && n <= 8)
        text += QString::fromLatin1(meaning[n]);
    return text;
}

void CModbus::Serialize(Archive& ar)
{
    // Both branches must keep the same fields, widths and order, or stored settings are read back
    // shifted. The abort check is not stored.
    if (ar.IsStoring()) {
        ar.writeU16(m_wRetries);
        ar.writeI32(m_bThrowOnError ? 1 : 0);
        ar.writeU32(m_dwErrorDelay.load());
    } else {
        m_wRetries = ar.readU16();
        m_bThrowOnError = ar.readI32() != 0;
        m_dwErrorDelay.store(ar.readU32());
    }
}

bool CModbus::LockTransaction()
{
    // The mutex is not recursive, so a thread that already holds it must not call this again.
    // False means that the lock was not obtained and must not be released.
    try {
        transactionLock().lock();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool CModbus::UnlockTransaction()
{
    // Must run on the thread that locked, once for each successful LockTransaction.
    transactionLock().unlock();
    return true;
}

void CModbus::ThrowIfEnabled(ModbusResultCode code) const
{
    // Called after the output has been filled, and it treats a cancel like any other failure. The
    // text comes from the virtual ErrorMessage, so a subclass can change it.
    if (code != modbus::kOk && m_bThrowOnError)
        throw CModbusException(ErrorMessage(code), code);
}
