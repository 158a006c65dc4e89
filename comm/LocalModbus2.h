#pragma once

#include "comm/Modbus.h"
#include "comm/NetPort.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class CCommPort;

// 0 ASCII with LRC (modem line), 1 RTU with CRC-16 (serial cable), 2 Modbus TCP.
using ModbusFramingMode = std::uint16_t;
namespace modbus {
constexpr ModbusFramingMode kAscii = 0;
constexpr ModbusFramingMode kRtu = 1;
constexpr ModbusFramingMode kTcp = 2;
} // namespace modbus

// The Modbus transport: frames each request for the connected line, sends it
// under the transaction lock, receives and checks the reply, and pauses after
// a failure. It does not open or close lines; connect attaches the open
// serial port or a TCP socket port to its port handle. A line that the other
// end closed (TCP connection closed or reset, serial hang-up) ends the
// exchange with kPortNotOpen and leaves no port: IsActive() turns false and
// LastLineError() says why.
class CLocalModbus2 : public CModbus {
public:
    explicit CLocalModbus2(CCommPort* serialPort);
    ~CLocalModbus2() override;

    std::uint32_t SetReplyTimeout(std::uint32_t ms);
    std::uint32_t GetReplyTimeout() const { return m_dwReplyTimeout.load(); }
    void SetCharTimeout(std::uint32_t ms);  // 0 is ignored
    std::uint32_t GetCharTimeout() const { return m_dwCharTimeout.load(); }
    void SetFramingMode(ModbusFramingMode mode) { m_wFramingMode.store(mode); }
    ModbusFramingMode GetFramingMode() const { return m_wFramingMode.load(); }

    // The port handle: the serial port given to the constructor (modes 0 and
    // 1), a TCP socket port that the transport then owns (mode 2), or none.
    // Each call waits for an exchange in progress to end. Attaching a port
    // clears LastLineError(); clearing keeps it.
    void SetSerialPortHandle();
    void SetTcpPortHandle(PortHandlePtr port);
    // No port; a TCP socket port is closed and freed.
    void ClearPortHandle();
    PortHandle* GetTcpPortHandle() const { return m_pTcpPort.get(); }
    CCommPort* GetSerialPort() const { return m_pCommPort; }

    bool PurgePort();

    ModbusResultCode TxRxMessage(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                 std::uint16_t expectedReplyLength, std::uint16_t* receivedLength) override;
    QString ErrorMessage(ModbusResultCode code) const override { return CModbus::ErrorMessage(code); }
    bool IsActive() const override;
    // Why the line was lost ("connection closed by the relay", "connection
    // reset", "line hung up", ...); empty when it was not.
    QString LastLineError() const;
    QString LineError() const override { return LastLineError(); }
    void Serialize(Archive& ar) override { CModbus::Serialize(ar); }

    // The two CRC bytes after the first n bytes of frame match them.
    static bool CheckCrc(const CByteArray& frame, std::size_t n);
    // The LRC characters of an ASCII frame of the given length match its bytes.
    static bool CheckLrc(const CByteArray& frame, std::size_t characters);

private:
    enum class PortKind { None, Serial, Tcp };

    ModbusResultCode TxRxRtu(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                             std::uint16_t expectedReplyLength, std::uint16_t* receivedLength);
    ModbusResultCode TxRxAscii(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                               std::uint16_t expectedReplyLength, std::uint16_t* receivedLength);
    ModbusResultCode TxRxTcp(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                             std::uint16_t expectedReplyLength);
    bool WriteSerial(const CByteArray& frame, std::size_t n);
    bool ReadRtuSerial(CByteArray& buffer, std::size_t& count, std::size_t expectedFrame);
    enum class AsciiRead { Done, Failed, Deadline, Cancelled };
    AsciiRead ReadAsciiSerial(CByteArray& buffer, std::size_t& count, std::size_t expectedCharacters);
    ModbusResultCode ReadTcpReply(const CByteArray& request, CByteArray& reply, std::uint16_t expectedReplyLength);
    // Serial failure code: kPortNotOpen when the line hung up, else code.
    ModbusResultCode SerialFailure(ModbusResultCode code);
    // Ends the use of a line the other end closed; gives kPortNotOpen.
    ModbusResultCode LineLost(const QString& reason);
    void ErrorPause() const;

    std::atomic<PortKind> m_portKind{PortKind::None};
    PortHandlePtr m_pTcpPort;
    CCommPort* m_pCommPort;
    std::atomic<std::uint32_t> m_dwReplyTimeout{1000};
    std::atomic<std::uint32_t> m_dwCharTimeout{50};
    std::atomic<ModbusFramingMode> m_wFramingMode{modbus::kAscii};
    CByteArray m_workBuffer;
    std::uint16_t m_wTransactionId = 0;  // MBAP id of the next TCP request
    mutable std::mutex m_lineErrorMutex;
    QString m_strLineError;
};

// The TCP steps of connect: create the socket port for the address, start
// the connection and attach it with TCP framing and the reply time-out. With
// waitConnected the connection must be made within the reply time-out;
// without, the one poll that starts it must find it made or under way, and
// the first exchange completes it. A connection given up frees the port and
// returns false.
bool ConnectTcpPort(CLocalModbus2& modbus, const std::string& address, std::uint16_t port,
                    std::uint32_t replyTimeoutMs, bool waitConnected = true);

// Line settings a connection's time-outs come from.
struct CommLineTimes {
    bool rtu = true;                  // serial cable; false: modem line
    std::uint32_t charInterval = 1000;  // modem line
    std::uint32_t charTimeout = 5000;   // modem line
};

// Installs the serial time-outs of the current connection on the port and the
// matching time-outs of the transport. timeoutMs is used on a serial cable.
void ApplyCommTimeouts(CCommPort& port, CLocalModbus2& modbus, const CommLineTimes& line, std::uint32_t timeoutMs);
