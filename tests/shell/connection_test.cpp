/*
 * Tests the parts of connecting that need neither a window nor a relay: parsing of line options,
 * addresses and port names, the texts for panes and log, and the port search. The parsers are
 * checked against tables of inputs and expected values. The search gets its port lister, probe,
 * progress callback and cancel flag from the test, so the order of its attempts can be read from
 * what the probe recorded.
 */
#include "appcore/AutoPortSearch.h"
#include "appcore/Connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

TEST(ShellLineOptions, ParsesThreeNumbersOrFallsBack)
{
    struct Case {
        const char* text;
        int cts, dcd, delay;
    };
    // The fallback is all or nothing: a text with two good numbers gives 0, 0, 50 and does not
    // keep the two it has.
    const Case cases[] = {
        {"fCTSRTS=0 fDCD=0 delay=50", 0, 0, 50},
        {"fCTSRTS=1 fDCD=1 delay=120", 1, 1, 120},
        {"fCTSRTS=1fDCD=0delay=7", 1, 0, 7},         // blanks are optional
        {"  fCTSRTS= 1  fDCD= 0  delay= 9 tail", 1, 0, 9},
        {"fCTSRTS=1 fDCD=1", 0, 0, 50},               // two numbers only
        {"fCTSRTS=x fDCD=1 delay=3", 0, 0, 50},
        {"", 0, 0, 50},
        {"fctsrts=1 fDCD=1 delay=3", 0, 0, 50},       // keys are case-sensitive
    };
    for (const Case& c : cases) {
        const LineOptions o = ParseLineOptions(QString::fromLatin1(c.text));
        EXPECT_EQ(o.ctsRts, c.cts) << c.text;
        EXPECT_EQ(o.dcd, c.dcd) << c.text;
        EXPECT_EQ(o.delay, c.delay) << c.text;
    }
}

TEST(ShellTcpAddress, HostAloneUses502AndHostPortNamesThePort)
{
    // An empty expected value means that the address is refused.
    struct Case {
        const char* text;
        std::optional<std::pair<const char*, int>> expected;
    };
    // Ports 1 to 65535 are accepted, so 0 and 65536 lie just outside. A colon with nothing valid
    // after it is refused and does not fall back to 502.
    const Case cases[] = {
        {"192.168.0.10", std::make_pair("192.168.0.10", 502)},
        {" 10.0.0.1 ", std::make_pair("10.0.0.1", 502)},
        {"127.0.0.1:15020", std::make_pair("127.0.0.1", 15020)},
        {"127.0.0.1:65535", std::make_pair("127.0.0.1", 65535)},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:x", std::nullopt},
        {":502", std::nullopt},
        {"", std::nullopt},
        {"1234567890123456789012345678901234567890", std::nullopt},  // 40 characters
    };
    for (const Case& c : cases) {
        const std::optional<TcpAddress> a = ParseTcpAddress(QString::fromLatin1(c.text));
        // Must stop on a mismatch, because the expected pair is dereferenced below whenever a
        // result is present.
        ASSERT_EQ(a.has_value(), c.expected.has_value()) << c.text;
        if (a) {
            EXPECT_EQ(a->host, c.expected->first) << c.text;
            EXPECT_EQ(a->port, c.expected->second) << c.text;
        }
    }
}

TEST(ShellPortName, NumberOfStoredName)
{
    EXPECT_EQ(ComPortNumber("COM1"), 1);
    EXPECT_EQ(ComPortNumber("COM12x"), 12);  // read as scanf reads it
    EXPECT_EQ(ComPortNumber("COM"), std::nullopt);
    EXPECT_EQ(ComPortNumber("com3"), std::nullopt);
    EXPECT_EQ(ComPortNumber("/dev/pts/3"), std::nullopt);
    // A device path can be opened although it has no port number, so a missing number does not
    // rule a name out.
    EXPECT_TRUE(IsOpenablePortName("/dev/pts/3"));
    EXPECT_TRUE(IsOpenablePortName("COM4"));
    EXPECT_FALSE(IsOpenablePortName("tty"));
}

TEST(ShellConnectionText, PaneAndLogTexts)
{
    EXPECT_EQ(SerialConnectionText("COM3", 19200), "Connected  COM3,19200,N,8,1");
    EXPECT_EQ(ModemConnectionText("0123", "COM1", 9600), "Connected  MODEM : 0123 COM1,9600,N,8,1");
    // The port actually used is shown.
    EXPECT_EQ(TcpConnectionText(TcpAddress{"127.0.0.1", 15020}), "Connected  IP:127.0.0.1(15020)");
    EXPECT_EQ(TcpConnectionText(TcpAddress{"10.0.0.2", 502}), "Connected  IP:10.0.0.2(502)");
    EXPECT_EQ(SerialOpenedLogText("COM2", 38400), "=>Connected  COM2  BPS:38400 Parity Bit:N Data Bit:8 Stop Bit:1");
    // A port name that itself contains %1 must come through unchanged. Filling the text with one
    // arg() call after another would put the rate into it.
    EXPECT_EQ(SerialConnectionText("%1", 1200), "Connected  %1,1200,N,8,1");
    // The file's version comes first and the relay's second.
    EXPECT_EQ(FirmwareMismatchText(2.05, 2.06),
              "Unable to connect to the relay.\r\nMPUVer is different.\r\nFileMPUVer : 2.05, Current MPUVer : 2.06");
}

// A probe that answers on one port and rate and records every attempt.
struct FakeProbe {
    QString port;
    int baud = 0;
    std::vector<std::pair<QString, int>> tried;
    std::function<void()> during;  // runs inside each probe
    bool operator()(const QString& p, int b)
    {
        // Recorded before the hook runs, so the hook already sees the current attempt in
        // tried.size().
        tried.emplace_back(p, b);
        if (during)
            during();
        // Port and rate must both match, as with a relay that is set to another rate.
        return p == port && b == baud;
    }
};

TEST(ShellPortSearch, ConfiguredPortAnswersFirstWithoutListing)
{
    FakeProbe probe{"COM4", 9600};
    bool listed = false;
    std::atomic<bool> cancel{false};
    // std::ref keeps the record in the test's own probe; a copy would collect the attempts out of
    // sight. The lister sets a flag to show whether it was called.
    const PortSearchResult r = CPortSearch::Run(
        "COM4", 9600, [&] { listed = true; return QStringList{"COM1"}; }, std::ref(probe), {}, cancel);
    EXPECT_EQ(r.outcome, PortSearchResult::Found);
    EXPECT_FALSE(r.fromList);
    EXPECT_FALSE(listed);
    EXPECT_EQ(probe.tried.size(), 1u);
}

TEST(ShellPortSearch, ListedPortsTriedInOrderAtEachRate)
{
    FakeProbe probe{"COM7", 57600};
    std::atomic<bool> cancel{false};
    std::vector<std::pair<QString, int>> shown;
    const PortSearchResult r = CPortSearch::Run(
        "COM1", 19200, [] { return QStringList{"COM3", "COM7", "COM9"}; }, std::ref(probe),
        [&](const QString& p, int b) { shown.emplace_back(p, b); }, cancel);
    ASSERT_EQ(r.outcome, PortSearchResult::Found);
    EXPECT_TRUE(r.fromList);
    EXPECT_EQ(r.portName, "COM7");
    EXPECT_EQ(r.baud, 57600);
    // The configured port is tried at its own rate only, each listed port at four rising rates.
    // The hit ends the search after 1 + 4 + 3 = 8 attempts, before COM7 at 115200 and before COM9.
    const std::vector<std::pair<QString, int>> expected{
        {"COM1", 19200}, {"COM3", 19200}, {"COM3", 38400}, {"COM3", 57600},
        {"COM3", 115200}, {"COM7", 19200}, {"COM7", 38400}, {"COM7", 57600}};
    EXPECT_EQ(probe.tried, expected);
    // The callback reports every attempt, the successful one included.
    EXPECT_EQ(shown, expected);
}

TEST(ShellPortSearch, NothingAnsweringEndsAsNotFound)
{
    FakeProbe probe{"none", 0};
    std::atomic<bool> cancel{false};
    const PortSearchResult r = CPortSearch::Run("COM1", 19200, [] { return QStringList{}; }, std::ref(probe), {}, cancel);
    EXPECT_EQ(r.outcome, PortSearchResult::NotFound);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(probe.tried.size(), 1u);
}

TEST(ShellPortSearch, CancelTakesEffectAfterTheProbeInProgress)
{
    std::atomic<bool> cancel{false};
    FakeProbe probe{"none", 0};
    // Cancel arrives inside the first probe, which still finishes. COM2 and COM3 are then left
    // alone.
    probe.during = [&] { cancel = true; };
    const PortSearchResult r =
        CPortSearch::Run("COM1", 19200, [] { return QStringList{"COM2", "COM3"}; }, std::ref(probe), {}, cancel);
    EXPECT_EQ(r.outcome, PortSearchResult::Cancelled);
    EXPECT_EQ(probe.tried.size(), 1u);  // the configured port only
}

TEST(ShellPortSearch, HitOnListedPortOutweighsCancelPressedDuringIt)
{
    std::atomic<bool> cancel{false};
    FakeProbe probe{"COM2", 19200};
    // The second attempt is COM2 at 19200, the one that answers, so hit and cancel fall together.
    probe.during = [&] { if (probe.tried.size() == 2) cancel = true; };
    const PortSearchResult r =
        CPortSearch::Run("COM1", 19200, [] { return QStringList{"COM2"}; }, std::ref(probe), {}, cancel);
    EXPECT_EQ(r.outcome, PortSearchResult::Found);
    // The search takes the cancel back, so the flag does not contradict the result.
    EXPECT_FALSE(cancel.load());
}

TEST(ShellPortSearch, ListEntriesGiveNamesAndDevicePaths)
{
    EXPECT_EQ(CPortSearch::PortNameOfListEntry("COM12"), "COM12");
    EXPECT_EQ(CPortSearch::PortNameOfListEntry("/dev/pts/4"), "/dev/pts/4");
    // An entry without a readable number becomes port 0 here, whereas ComPortNumber gives no value
    // for such a name.
    EXPECT_EQ(CPortSearch::PortNameOfListEntry("COMx"), "COM0");
}

} // namespace
