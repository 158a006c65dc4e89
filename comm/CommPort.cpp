/*
 * Maps COM numbers and names to tty device paths and runs a raw, non-blocking, exclusively locked
 * serial port on top of termios. Opening sets the descriptor first, then applies the line settings
 * and the timeouts, which need it. The descriptor never blocks, so reads and writes loop over the
 * system call, their own deadlines and poll. Write and Read sit above that loop and add the RTS,
 * CTS and DCD handshake and the error box. Failed system calls in opening and transfers leave
 * their errno in m_nLastError, and a hang-up stays latched until the port is closed or opened
 * again.
 */
#include "comm/CommPort.h"

#include "common/Numbers.h"
#include "common/UserMessages.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

std::uint64_t NowMs()
{
    using namespace std::chrono;
    // The steady clock doesn't jump when the wall clock is set, so differences between two
    // readings are reliable. Deadlines given to ReadFileBefore must come from this same clock.
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

void sleepMs(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct DeviceRange {
    int first;
    const char* prefix;
};
// Each range covers 100 port numbers counted from its first: COM1 is /dev/ttyS0, COM104 is
// /dev/ttyUSB3 and COM201 is /dev/ttyACM0.
constexpr DeviceRange kDeviceRanges[] = {{1, "/dev/ttyS"}, {101, "/dev/ttyUSB"}, {201, "/dev/ttyACM"}};
constexpr int kPortsPerRange = 100;

// The real lines of a tty, through the modem-control ioctls.
class TtyLineState : public SerialLineState {
public:
    explicit TtyLineState(const int& fd) : m_fd(fd) {}
    bool SetRts(bool on) override
    {
        int bits = TIOCM_RTS;
        // TIOCMBIS and TIOCMBIC change just the bits passed in, so DTR keeps its state.
        return m_fd >= 0 && ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }
    std::optional<Status> GetStatus() override
    {
        int bits = 0;
        // No value means the lines can't be read, which WaitBeforeSend treats differently from
        // lines that are low.
        if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &bits) != 0)
            return std::nullopt;
        return Status{(bits & TIOCM_CTS) != 0, (bits & TIOCM_CAR) != 0};
    }

private:
    // A reference to the port's own descriptor, so this object follows every open and close
    // without being told. It must not outlive the port.
    const int& m_fd;
};

// termios takes coded constants rather than plain numbers; a rate not listed here makes Configure
// refuse the settings.
std::optional<speed_t> speedOf(int baud)
{
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return std::nullopt;
    }
}

// Waits for the fd to become ready; timeoutMs < 0 waits without limit.
// False when poll failed or the device hung up or went away.
bool waitFd(int fd, short events, long long timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        // Caps the wait so that it fits poll's int. Waking early is harmless because the callers
        // work out the remaining time again.
        const int wait = timeoutMs < 0 ? -1 : int(std::min<long long>(timeoutMs, 1 << 30));
        const int r = ::poll(&p, 1, wait);
        if (r >= 0) {
            // A hang-up with the wanted event also set still counts as ready, so bytes that
            // arrived before it can be read. A plain timeout (r == 0) returns true as well; the
            // callers check their own deadlines.
            if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & events)) {
                errno = EIO;
                return false;
            }
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}

// True when the tty reports a hang-up now.
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, 0);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLHUP | POLLNVAL));
}

} // namespace

// Numbers outside 1 to 300 give an empty string, which Open takes as failure.
QString ComPortDevicePath(int portNumber)
{
    for (const DeviceRange& r : kDeviceRanges)
        if (portNumber >= r.first && portNumber < r.first + kPortsPerRange)
            return QString::fromLatin1(r.prefix) + QString::number(portNumber - r.first);
    return QString();
}

QString ComPortDevicePath(const QString& portName)
{
    // An absolute path passes through unchecked, so devices outside the COM ranges can be opened
    // by path.
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    // At most nine digits, so toInt can't overflow.
    static const QRegularExpression com(QStringLiteral("^COM(\\d{1,9})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portName.trimmed());
    if (!m.hasMatch())
        return QString();
    return ComPortDevicePath(m.captured(1).toInt());
}

QString ComPortNameOfDevice(const QString& devicePath)
{
    for (const DeviceRange& r : kDeviceRanges) {
        const QString prefix = QString::fromLatin1(r.prefix);
        if (!devicePath.startsWith(prefix))
            continue;
        const auto n = num::parseInt(devicePath.mid(prefix.size()));
        // Comparing with the number written back rejects forms such as "05", which would name a
        // different device file. For /dev/ttyUSB3 the result is 101 + 3, COM104; a path that
        // doesn't fit is returned unchanged.
        if (n && *n >= 0 && *n < kPortsPerRange && devicePath.mid(prefix.size()) == QString::number(*n))
            return QStringLiteral("COM%1").arg(r.first + *n);
    }
    return devicePath;
}

CCommPort::CCommPort() : m_lines(std::make_unique<TtyLineState>(m_fd)) {}

CCommPort::~CCommPort() = default;

void CCommPort::SetLineState(std::unique_ptr<SerialLineState> lines)
{
    // Passing null goes back to the real lines of the tty.
    m_lines = lines ? std::move(lines) : std::make_unique<TtyLineState>(m_fd);
}

bool CCommPort::Open(int portNumber, int baud, char parity, int dataBits, int stopBits)
{
    if (m_fd >= 0)
        return false;
    const QString path = ComPortDevicePath(portNumber);
    return !path.isEmpty() && Open(path, baud, parity, dataBits, stopBits);
}

bool CCommPort::Open(const QString& portName, int baud, char parity, int dataBits, int stopBits)
{
    if (m_fd >= 0)
        return false;
    const QString path = ComPortDevicePath(portName);
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps open from waiting for carrier and makes reads and writes return at once,
    // which the timeout loops depend on. O_NOCTTY stops the port from becoming the controlling
    // terminal, and O_CLOEXEC keeps it out of programs started later.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_nLastError = errno;
        return false;
    }
    // Not shared: a second opener, in this process or another, is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_nLastError = errno;
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    m_fd = fd;
    m_bHungUp = false;

    termios tio{};
    // This fails for anything that isn't a tty, so such a path is refused here.
    const bool readable = ::tcgetattr(m_fd, &tio) == 0;
    ::tcflush(m_fd, TCIOFLUSH);
    bool ok = readable && Configure(baud, parity, dataBits, stopBits);
    if (ok) {
        CommTimeouts t;
        // The maximum interval switches off the gap timer in ReadWithin, leaving the total time as
        // the limit.
        t.readInterval = CommTimeouts::kMaxDword;
        t.readTotalConstant = 1000;
        t.writeTotalConstant = 1000;
        ok = SetTimeouts(t);
    }
    return ok;
}

bool CCommPort::Configure(int baud, char parity, int dataBits, int stopBits)
{
    const auto speed = speedOf(baud);
    if (!speed || dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2))
        return false;
    // Works on a copy that is stored only after tcsetattr succeeds, so a refused setting leaves
    // m_dcb as it was. WaitAfterSend takes its timing from m_dcb.
    CommDcb dcb = m_dcb;
    dcb.BaudRate = std::uint32_t(baud);
    dcb.ByteSize = std::uint8_t(dataBits);
    dcb.StopBits = stopBits == 2 ? CommDcb::TwoStopBits : CommDcb::OneStopBit;
    switch (parity) {
    case 'N': case 'n': dcb.Parity = CommDcb::NoParity; break;
    case 'O': case 'o': dcb.Parity = CommDcb::OddParity; break;
    case 'E': case 'e': dcb.Parity = CommDcb::EvenParity; break;
    case 'M': case 'm': dcb.Parity = CommDcb::MarkParity; break;
    case 'S': case 's': dcb.Parity = CommDcb::SpaceParity; break;
    default: return false;
    }
    if (dcb.Parity != CommDcb::NoParity)
        dcb.flags |= CommDcb::fParity;
    else
        dcb.flags &= ~CommDcb::fParity;
    // Binary, DTR up, no flow control or character replacement of any kind.
    dcb.flags = (dcb.flags & ~0x3F6Cu) | 0x11u;

    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // The old bits must go first: CSIZE is a field of several bits, and OR-ing a new size over the
    // old one would mix them.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    if (dcb.Parity != CommDcb::NoParity) {
        tio.c_cflag |= PARENB;
        // CMSPAR turns odd parity into mark and even into space, so mark needs PARODD and space
        // must leave it clear.
        if (dcb.Parity == CommDcb::OddParity || dcb.Parity == CommDcb::MarkParity)
            tio.c_cflag |= PARODD;
        if (dcb.Parity == CommDcb::MarkParity || dcb.Parity == CommDcb::SpaceParity)
            tio.c_cflag |= CMSPAR;
        tio.c_iflag |= INPCK;
    }
    if (dcb.StopBits == CommDcb::TwoStopBits)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero a read returns at once with whatever is queued, even 0 bytes; all waiting
    // is left to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, *speed);
    ::cfsetospeed(&tio, *speed);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return false;
    m_dcb = dcb;
    return true;
}

bool CCommPort::Close()
{
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    // Cleared before the close, so the port and its line state count as closed even if ::close
    // reports an error.
    m_fd = -1;
    m_bHungUp = false;
    // The exclusive flag belongs to the tty, not to this descriptor.
    ::ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0;
}

void CCommPort::GetDcbHead(std::uint32_t head[7]) const
{
    // Copies 28 raw bytes, so the order and size of the leading CommDcb fields matter to callers.
    std::memcpy(head, &m_dcb, 7 * sizeof(std::uint32_t));
}

bool CCommPort::SetTimeouts(const CommTimeouts& t)
{
    if (m_fd < 0)
        return false;
    // Only stored here; ReadWithin and WriteFile apply the values themselves.
    m_timeouts = t;
    return true;
}

bool CCommPort::SetTimeouts()
{
    return SetTimeouts(CommTimeouts{});
}

void CCommPort::SetRtsControl(bool on)
{
    // With RTS control on, the line rests low and is raised for a send; with it off, the line is
    // held high.
    m_lines->SetRts(!on);
    m_bRtsControl = on;
}

bool CCommPort::CheckHangUp()
{
    // Once seen, a hang-up sticks, and later reads and writes fail without touching the device.
    if (m_fd >= 0 && !m_bHungUp && hungUp(m_fd)) {
        m_bHungUp = true;
        m_nLastError = EIO;
    }
    return m_bHungUp;
}

int CCommPort::ReadFile(std::uint8_t* buffer, int n)
{
    return ReadWithin(buffer, n, std::nullopt);
}

int CCommPort::ReadFileBefore(std::uint8_t* buffer, int n, std::uint64_t notAfterMs)
{
    return ReadWithin(buffer, n, notAfterMs);
}

// Reads until n bytes are in or the first limit expires, then returns the count so far, which may
// be 0; -1 means an error or a hang-up. The read comes before any clock check, so bytes already
// queued are delivered even when the deadline has passed.
int CCommPort::ReadWithin(std::uint8_t* buffer, int n, std::optional<std::uint64_t> notAfterMs)
{
    if (m_fd < 0 || m_bHungUp)
        return -1;
    if (n <= 0)
        return 0;
    const CommTimeouts& t = m_timeouts;
    constexpr std::uint32_t kMax = CommTimeouts::kMaxDword;
    const bool immediate = t.readInterval == kMax && t.readTotalMultiplier == 0 && t.readTotalConstant == 0;
    // In this mode the first chunk to arrive ends the read, whatever its size.
    const bool firstBytes = t.readInterval == kMax && t.readTotalMultiplier == kMax && t.readTotalConstant > 0 &&
                            t.readTotalConstant < kMax;
    // Here the maximum multiplier is only a marker, so the constant alone counts. Otherwise a
    // multiplier of 2, a constant of 1000 and n = 100 give 1200 ms. A total of 0 means no total
    // limit.
    const std::uint64_t total =
        firstBytes ? t.readTotalConstant : std::uint64_t(t.readTotalMultiplier) * std::uint64_t(n) + t.readTotalConstant;
    const bool useTotal = total > 0;
    const bool useInterval = !firstBytes && t.readInterval != kMax && t.readInterval > 0;
    const std::uint64_t start = NowMs();
    std::uint64_t lastByte = start;
    int got = 0;
    for (;;) {
        const ssize_t r = ::read(m_fd, buffer + got, std::size_t(n - got));
        if (r > 0) {
            got += int(r);
            lastByte = NowMs();
            if (got == n || firstBytes)
                return got;
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_nLastError = errno;
            CheckHangUp();
            return -1;
        }
        // A tty that hung up reads as empty (0 bytes) for ever: it must not
        // pass for a quiet line.
        if (CheckHangUp())
            return -1;
        if (immediate)
            return got;
        const std::uint64_t now = NowMs();
        // -1 means no limit; each active limit can only shorten the wait. With 800 ms of total
        // time, a 20 ms gap and 300 ms to the deadline, poll waits 20 ms.
        long long wait = -1;
        if (useTotal) {
            if (now >= start + total)
                return got;
            wait = (long long)(start + total - now);
        }
        // The gap between bytes is timed only after the first byte, so a silent line isn't ended
        // by it.
        if (useInterval && got > 0) {
            if (now >= lastByte + t.readInterval)
                return got;
            const long long gap = (long long)(lastByte + t.readInterval - now);
            wait = wait < 0 ? gap : std::min(wait, gap);
        }
        if (notAfterMs) {
            if (now >= *notAfterMs)
                return got;
            const long long left = (long long)(*notAfterMs - now);
            wait = wait < 0 ? left : std::min(wait, left);
        }
        if (!waitFd(m_fd, POLLIN, wait)) {
            m_nLastError = errno;
            CheckHangUp();
            return -1;
        }
    }
}

// Returns how many bytes the driver accepted, fewer than n if the total time runs out, or -1 on
// failure. Accepted bytes may still be waiting to go out on the wire.
int CCommPort::WriteFile(const std::uint8_t* bytes, int n)
{
    if (m_fd < 0 || m_bHungUp)
        return -1;
    const std::uint64_t total = std::uint64_t(m_timeouts.writeTotalMultiplier) * std::uint64_t(std::max(n, 0)) +
                                m_timeouts.writeTotalConstant;
    const std::uint64_t start = NowMs();
    int done = 0;
    while (done < n) {
        const ssize_t r = ::write(m_fd, bytes + done, std::size_t(n - done));
        if (r > 0) {
            done += int(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_nLastError = errno;
            CheckHangUp();
            return -1;
        }
        long long wait = -1;
        if (total > 0) {
            const std::uint64_t now = NowMs();
            if (now >= start + total)
                break;
            wait = (long long)(start + total - now);
        }
        if (!waitFd(m_fd, POLLOUT, wait)) {
            m_nLastError = errno;
            CheckHangUp();
            return -1;
        }
    }
    return done;
}

bool CCommPort::Purge()
{
    return m_fd >= 0 && ::tcflush(m_fd, TCIOFLUSH) == 0;
}

// Returns -1 when the port is closed or the query fails, so 0 really means an empty queue.
int CCommPort::InputQueueCount() const
{
    int n = 0;
    return m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &n) == 0 ? n : -1;
}

int CCommPort::OutputQueueCount() const
{
    int n = 0;
    return m_fd >= 0 && ::ioctl(m_fd, TIOCOUTQ, &n) == 0 ? n : -1;
}

int CCommPort::Write(const std::uint8_t* bytes, int n)
{
    if (m_fd < 0)
        return 0;
    m_lines->SetRts(true);
    if (m_bHandshake)
        WaitBeforeSend();
    const int written = WriteFile(bytes, n);
    if (m_bHandshake)
        WaitAfterSend(n);
    // A failed write is reported as 0 bytes.
    return std::max(written, 0);
}

int CCommPort::Read(std::uint8_t* buffer, int n)
{
    // An empty queue returns at once, but with some bytes queued ReadFile may still wait for the
    // rest of n under the current timeouts.
    if (m_fd < 0 || InputQueueCount() <= 0)
        return 0;
    const int r = ReadFile(buffer, n);
    if (r < 0) {
        ReportLastError("ReadFile()");
        return 0;
    }
    return r;
}

// Waits for DCD to drop, then raises RTS and waits for CTS, each with its own limit. Giving up
// only ends the waiting: Write sends afterwards either way.
void CCommPort::WaitBeforeSend()
{
    if (m_bDcdCheck) {
        auto status = m_lines->GetStatus();
        if (!status)
            return;  // lines not available
        const std::uint64_t start = NowMs();
        while (status && status->dcd) {
            sleepMs(1);
            status = m_lines->GetStatus();
            if (NowMs() - start > 1000) {
                ui::log(QStringLiteral("<= An Timeout Error occurred while DCD setting."));
                return;
            }
        }
    }
    if (m_bRtsControl) {
        sleepMs(50);
        m_lines->SetRts(true);
        auto status = m_lines->GetStatus();
        const std::uint64_t start = NowMs();
        // Without readable lines there is no CTS to wait for.
        while (status && !status->cts) {
            sleepMs(1);
            status = m_lines->GetStatus();
            if (NowMs() - start > 500) {
                m_lines->SetRts(false);
                return;
            }
        }
    }
    // Drops stale input and output just before the new bytes are written; the early returns above
    // skip this.
    Purge();
}

void CCommPort::WaitAfterSend(int n)
{
    if (!m_bRtsControl)
        return;
    const std::uint64_t start = NowMs();
    if (m_dcb.BaudRate > 0) {
        // Transmission time plus one spare bit: 100 characters of 10 bits at 9600 baud give 1001 *
        // 1000 / 9600 = 104 ms. RTS must stay up that long, because the write returns before the
        // last bits have left.
        const std::uint64_t ms = (CommCharBits(m_dcb) * std::uint64_t(std::max(n, 0)) + 1) * 1000 / m_dcb.BaudRate;
        while (NowMs() - start < ms)
            sleepMs(1);
    }
    m_lines->SetRts(false);
}

void CCommPort::ReportLastError(const char* call)
{
    // Uses the saved code, since errno may have been changed by later calls.
    const QString text = QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\n")
                             .arg(QString::fromLatin1(call), QString::fromLocal8Bit(std::strerror(m_nLastError)));
    ui::messageBox(text, ui::Icon::Stop);
}

std::uint32_t CommCharTimeMs(const CommDcb& dcb)
{
    if (dcb.BaudRate == 0)
        return 1;
    // Allows four bits beyond the data bits and never returns 0: 8 data bits give 40 ms at 300
    // baud, and 1 ms at 9600.
    return std::max<std::uint32_t>(1, (dcb.ByteSize + 4u) * 1000u / dcb.BaudRate);
}

// Counts start, data, parity and stop bits, so 8 data bits without parity and with one stop bit
// make 10.
std::uint32_t CommCharBits(const CommDcb& dcb)
{
    // 1.5 stop bits count as one.
    return 1u + dcb.ByteSize + (dcb.Parity != CommDcb::NoParity ? 1u : 0u) + (dcb.StopBits + 2u) / 2u;
}

std::uint64_t CommLineTimeMs(const CommDcb& dcb, std::uint64_t n)
{
    if (dcb.BaudRate == 0)
        return n;
    // Rounds up so that the time is never too short: 10 characters of 10 bits at 9600 baud take
    // 10.4 ms and give 11. Without a baud rate, each character counts as 1 ms.
    return (n * CommCharBits(dcb) * 1000 + dcb.BaudRate - 1) / dcb.BaudRate;
}

