#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// Milliseconds on the steady clock; only differences mean something.
std::uint64_t NowMs();

// Stored port names are "COM%d". On this system the number maps to a device
// by one rule:
//   COM1   .. COM100 -> /dev/ttyS0   .. /dev/ttyS99   (on-board ports)
//   COM101 .. COM200 -> /dev/ttyUSB0 .. /dev/ttyUSB99 (USB adapters)
//   COM201 .. COM300 -> /dev/ttyACM0 .. /dev/ttyACM99 (USB modems, CDC)
// Other numbers have no device. A name starting with '/' is a device path and
// is taken as it is.
QString ComPortDevicePath(int portNumber);
QString ComPortDevicePath(const QString& portName);
// The inverse for listed devices: "COM%d" when the path follows the rule,
// otherwise the path itself.
QString ComPortNameOfDevice(const QString& devicePath);

// Read and write time-outs as the port keeps them. kMaxDword in readInterval
// with both read totals 0 makes reads return at once with what is there.
struct CommTimeouts {
    static constexpr std::uint32_t kMaxDword = 0xFFFFFFFFu;
    std::uint32_t readInterval = kMaxDword;
    std::uint32_t readTotalMultiplier = 0;
    std::uint32_t readTotalConstant = 0;
    std::uint32_t writeTotalMultiplier = 0;
    std::uint32_t writeTotalConstant = 0;
};

// The device control block in its classic layout; the first seven 32-bit
// words are what GetDcbHead hands out.
struct CommDcb {
    // Bits of flags.
    static constexpr std::uint32_t fBinary = 0x0001;
    static constexpr std::uint32_t fParity = 0x0002;
    static constexpr std::uint32_t fOutxCtsFlow = 0x0004;
    static constexpr std::uint32_t fOutxDsrFlow = 0x0008;
    static constexpr std::uint32_t fDtrControlEnable = 0x0010;
    static constexpr std::uint32_t fDtrControlMask = 0x0030;
    static constexpr std::uint32_t fDsrSensitivity = 0x0040;
    static constexpr std::uint32_t fRtsControlMask = 0x3000;
    // Parity codes.
    enum { NoParity = 0, OddParity = 1, EvenParity = 2, MarkParity = 3, SpaceParity = 4 };
    // Stop-bit codes.
    enum { OneStopBit = 0, One5StopBits = 1, TwoStopBits = 2 };

    std::uint32_t DCBlength = 28;
    std::uint32_t BaudRate = 0;
    std::uint32_t flags = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = NoParity;
    std::uint8_t StopBits = OneStopBit;
    char XonChar = 0x11;
    char XoffChar = 0x13;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    std::uint16_t wReserved1 = 0;
};
static_assert(sizeof(CommDcb) == 28);

// The modem-control lines of an open port. On a pseudo-terminal the lines do
// not exist: every call then fails, which callers read as "lines not
// available".
class SerialLineState {
public:
    struct Status {
        bool cts = false;
        bool dcd = false;
    };
    virtual ~SerialLineState() = default;
    virtual bool SetRts(bool on) = 0;
    virtual std::optional<Status> GetStatus() = 0;
};

// The serial port: opens a device, configures it and moves raw bytes with
// the classic interval/total time-out rules, emulated with deadlines on the
// steady clock. Optionally waits for DCD and CTS around each write.
class CCommPort {
public:
    CCommPort();
    virtual ~CCommPort();  // does not close the port
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    // Port number as in "COM%d", or a name ("COM3" or a device path).
    bool Open(int portNumber, int baud, char parity, int dataBits, int stopBits);
    bool Open(const QString& portName, int baud, char parity, int dataBits, int stopBits);
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    int GetHandle() const { return m_fd; }

    void GetDcbHead(std::uint32_t head[7]) const;
    const CommDcb& GetDcb() const { return m_dcb; }
    bool SetTimeouts(const CommTimeouts& t);
    bool SetTimeouts();  // reads return at once
    CommTimeouts GetTimeouts() const { return m_timeouts; }
    void SetRtsControl(bool on);

    // Raw write with the optional handshake; returns the bytes written.
    int Write(const std::uint8_t* bytes, int n);
    // 0 without reading when nothing is waiting, else up to n bytes.
    int Read(std::uint8_t* buffer, int n);
    void WaitBeforeSend();
    void WaitAfterSend(int n);
    void ReportLastError(const char* call);

    // Low-level calls of the Modbus transport. ReadFile and WriteFile follow
    // the installed time-outs; both return -1 on failure, and at once once
    // the line has hung up.
    int ReadFile(std::uint8_t* buffer, int n);
    // ReadFile that also returns what has come once NowMs() reaches notAfterMs.
    int ReadFileBefore(std::uint8_t* buffer, int n, std::uint64_t notAfterMs);
    int WriteFile(const std::uint8_t* bytes, int n);
    bool Purge();
    void ClearError() {}
    // Bytes waiting in the input or output queue; -1 when unknown.
    int InputQueueCount() const;
    int OutputQueueCount() const;
    // The other end closed the line (hang-up on the tty); the port stays
    // unusable until it is closed and opened again.
    bool IsHungUp() const { return m_bHungUp; }
    // Asks the tty without waiting whether the line has hung up.
    bool CheckHangUp();

    // Replaces the modem-control lines (tests use a fake).
    void SetLineState(std::unique_ptr<SerialLineState> lines);
    SerialLineState& LineState() { return *m_lines; }

    bool m_bHandshake = false;  // wait for DCD and CTS around Write
    bool m_bDcdCheck = false;
    bool GetRtsControl() const { return m_bRtsControl; }

private:
    bool Configure(int baud, char parity, int dataBits, int stopBits);
    int ReadWithin(std::uint8_t* buffer, int n, std::optional<std::uint64_t> notAfterMs);

    CommDcb m_dcb;
    int m_fd = -1;
    bool m_bRtsControl = false;
    CommTimeouts m_timeouts;
    std::unique_ptr<SerialLineState> m_lines;
    int m_nLastError = 0;
    bool m_bHungUp = false;
};

// Character time of the open port: (byte size + 4) * 1000 / baud ms, at least 1.
std::uint32_t CommCharTimeMs(const CommDcb& dcb);
// Bits one character takes on the line: start, data, parity and stop bits.
std::uint32_t CommCharBits(const CommDcb& dcb);
// Milliseconds that n characters take on the line at its speed, rounded up;
// n ms when the speed is not known.
std::uint64_t CommLineTimeMs(const CommDcb& dcb, std::uint64_t n);
