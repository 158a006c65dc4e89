#pragma once

#include "common/Types.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

class Archive;

// Result of one Modbus request: 0 success, a transport failure below 0x8000,
// or 0x8000 + n when the relay answered with exception code n.
using ModbusResultCode = std::uint16_t;

namespace modbus {
constexpr ModbusResultCode kOk = 0;
constexpr ModbusResultCode kTimeOut = 1;          // no reply byte (serial, modem)
constexpr ModbusResultCode kInvalidResponse = 2;  // address, function or echo differs
constexpr ModbusResultCode kCrcError = 3;         // CRC or LRC wrong
constexpr ModbusResultCode kWriteError = 8;
constexpr ModbusResultCode kReadError = 9;        // also the TCP reply time-out
constexpr ModbusResultCode kPortNotOpen = 10;
constexpr ModbusResultCode kLockFailed = 11;
constexpr ModbusResultCode kCancelled = 12;       // the job that asked was cancelled
constexpr ModbusResultCode kException = 0x8000;   // + relay exception code

inline bool isException(ModbusResultCode code) { return code >= kException; }
} // namespace modbus

// Short text of a result code, as the read call logs it ("TIME OUT",
// "EXCEPTION ERROR : 8002", ...); empty for success and unknown codes.
QString ModbusShortText(ModbusResultCode code);

// Thrown by a request builder when throw-on-error is set (never by default).
class CModbusException : public std::exception {
public:
    CModbusException(const QString& message, unsigned code);
    const char* what() const noexcept override { return m_what.c_str(); }
    unsigned GetCode() const { return m_nCode; }
    const QString& GetMessage() const { return m_strMessage; }
    // "%s error #%d", or "%s error" for code 0, cut to maximum - 1 characters.
    bool GetErrorMessage(char* buffer, unsigned maximum, unsigned* helpContext = nullptr) const;

private:
    unsigned m_nCode;
    QString m_strMessage;
    std::string m_what;
};

// The Modbus master: builds requests for functions 4, 16 and 6, hands them to
// the transport's exchange, checks the reply and retries. The exchange itself
// belongs to the one concrete subclass, CLocalModbus2.
class CModbus {
public:
    CModbus() = default;
    virtual ~CModbus() = default;
    CModbus(const CModbus&) = delete;
    CModbus& operator=(const CModbus&) = delete;

    // Function 4. out is sized by the caller (it is enlarged when shorter than
    // count) and left unchanged when the request fails.
    ModbusResultCode ReadInputRegisters(std::uint8_t unit, std::uint16_t start, std::uint16_t count,
                                        CWordArray& out);
    // Function 16; missing words of values are sent as 0.
    ModbusResultCode WriteMultipleRegisters(std::uint8_t unit, std::uint16_t start, std::uint16_t count,
                                            const CWordArray& values);
    // Function 6.
    ModbusResultCode WriteSingleRegister(std::uint8_t unit, std::uint16_t reg, std::uint16_t value);

    // One exchange: query holds queryLength bytes (unit address first, no
    // checksum or header); on success reply starts with the reply's unit
    // address, function code and data.
    virtual ModbusResultCode TxRxMessage(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                         std::uint16_t expectedReplyLength, std::uint16_t* receivedLength) = 0;
    virtual QString ErrorMessage(ModbusResultCode code) const;
    virtual bool IsActive() const = 0;
    // Why the line failed (closed by the peer, reset, hung up); empty when it
    // did not.
    virtual QString LineError() const { return {}; }
    virtual void Serialize(Archive& ar);

    void SetRetries(std::uint16_t n) { m_wRetries = n; }
    std::uint16_t GetRetries() const { return m_wRetries; }
    std::uint32_t GetErrorDelay() const { return m_dwErrorDelay.load(); }
    void SetErrorDelay(std::uint32_t ms) { m_dwErrorDelay.store(ms); }
    void SetThrowOnError(bool on) { m_bThrowOnError = on; }
    // Asked before every attempt and while a reply is awaited: true ends the
    // request with kCancelled.
    void SetAbortCheck(std::function<bool()> check) { m_abort = std::move(check); }
    bool AbortRequested() const { return m_abort && m_abort(); }

    // The one process-wide transaction lock, shared by every instance; held
    // across one exchange only.
    static bool LockTransaction();
    static bool UnlockTransaction();

    void ThrowIfEnabled(ModbusResultCode code) const;

private:
    ModbusResultCode Exchange(CByteArray& request, std::uint16_t requestLength, CByteArray& reply,
                              std::uint16_t replyLength, bool (*check)(const CByteArray&, const CByteArray&));

    std::uint16_t m_wRetries = 1;
    bool m_bThrowOnError = false;
    std::atomic<std::uint32_t> m_dwErrorDelay{0};
    std::function<bool()> m_abort;
};
