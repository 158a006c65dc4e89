/*
 * Tests dialling and hanging up against a scripted modem on a pseudo-terminal. ModemDial and
 * ModemHangUp write to a port opened on the slave side, the peer's handler answers from the texts
 * given to start(), and the UI recorder collects status lines and message boxes. The tests compare
 * the result, the texts shown and the bytes the modem heard. start() has to run before either
 * call, because it creates the peer, opens the port and sets the time-outs and phone number.
 */
#include "CommTestUtil.h"
#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/Modem.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace commtest;
using namespace std::chrono;

namespace {

CByteArray text(const std::string& s)
{
    return CByteArray(s.begin(), s.end());
}

// Where one burst ends and the next begins depends on timing, so the tests compare the joined
// text.
std::string joined(const std::vector<CByteArray>& bursts)
{
    std::string all;
    for (const CByteArray& b : bursts)
        all.append(b.begin(), b.end());
    return all;
}

// Waits until the peer has heard exactly `expected`, all bursts joined.
bool heardExactly(const ScriptedPeer& peer, const std::string& expected)
{
    const auto until = steady_clock::now() + milliseconds(2000);
    while (steady_clock::now() < until) {
        if (joined(peer.received()) == expected)
            return true;
        std::this_thread::sleep_for(milliseconds(2));
    }
    // A last look after the deadline, for bytes that came during the final sleep.
    return joined(peer.received()) == expected;
}

// The modem's waits shortened 25 times.
void fastSleep(int ms)
{
    // ms * 40 microseconds is ms / 25 milliseconds, so a wait of 1000 ms takes 40.
    std::this_thread::sleep_for(microseconds(ms * 40));
}

// A Hayes modem on the far end of a pseudo-terminal: answers the
// initialisation and the dial command with the texts the test chooses.
class Modem : public ::testing::Test {
protected:
    void start(std::string initAnswer, std::string dialAnswer)
    {
        // The two texts are captured by value because the handler is called on the peer's thread
        // after start() has returned.
        peer = ScriptedPeer::pty(
            [initAnswer, dialAnswer](const CByteArray& in) {
                const std::string s(in.begin(), in.end());
                if (s.rfind("ATD", 0) == 0)
                    return text(dialAnswer);
                // The initialisation ends in CR LF, while ATDT123 and ATH0 end in CR alone. Asking
                // for CR LF therefore leaves a hang-up command without an answer.
                if (s.rfind("AT", 0) == 0 && s.find("\r\n") != std::string::npos)
                    return text(initAnswer);
                return CByteArray{};
            },
            5);
        ASSERT_TRUE(peer);
        ASSERT_TRUE(port.Open(QString::fromStdString(peer->slavePath()), 19200, 'N', 8, 1));
        // With the flag false the line's own times apply: 20 ms between characters and 200 ms in
        // all. A read that gets no answer ends soon, and the closing 0 is not used.
        ApplyCommTimeouts(port, modbus, CommLineTimes{false, 20, 200}, 0);
        port.m_bHandshake = true;
        settings.phoneNumber = QStringLiteral("123");
    }
    void TearDown() override { port.Close(); }
    QStringList lineTexts() const
    {
        QStringList out;
        for (const auto& l : ui.lines())
            out << l.text;
        return out;
    }

    std::unique_ptr<ScriptedPeer> peer;
    CCommPort port;
    // Declared after port, whose address it is given, so it is destroyed before the port.
    CLocalModbus2 modbus{&port};
    ModemSettings settings;
    UiRecorder ui;
};

} // namespace

TEST_F(Modem, EchoAndOkInOneReadThenConnect)
{
    // The modem's echo stands before the OK in the same burst, so the answer has to be found
    // within the text read and cannot be matched as a whole.
    start("ATZ\r\r\nOK\r\n", "\r\nCONNECT 9600\r\n");
    EXPECT_TRUE(ModemDial(port, settings, fastSleep));
    EXPECT_EQ(lineTexts(), (QStringList{"=> Modem initialize..........", "=> ATZ", "Modem Response Time : Waiting......",
                                        "<= Response OK", "=> Dial Up  123......", "=> Ring : Waiting......",
                                        "CONNECT 9600"}));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, "CONNECT");
    EXPECT_EQ(ui.boxes()[0].icon, ui::Icon::Information);
    EXPECT_EQ(joined(peer->received()), "ATZ\r\nATDT123\r");
}

TEST_F(Modem, DialOutcomes)
{
    struct Case {
        std::string initCommand;
        std::string initAnswer;
        std::string dialAnswer;
        bool connected;
        const char* lastLine;
        bool lastLineIsError;
        const char* box;  // nullptr: none
        const char* sent;
    };
    // An ERROR answer ends the call with a status line and no box, while silence gives an error
    // line and a box; neither goes on to dial. RING is passed over and the line after it decides.
    // CONNECTED? only begins like a known result, so it does not count and the wait runs out.
    const Case cases[] = {
        {"ATZ", "\r\nERROR\r\n", "", false, "<= Response Error!", false, nullptr, "ATZ\r\n"},
        {"ATZ", "", "", false, "Modem Initialize Fail.", true, "Modem Initialize Fail.", "ATZ\r\n"},
        {"", "", "\r\nCONNECT\r\n", true, "CONNECT", false, "CONNECT", "ATDT123\r"},
        {"AT&F", "\r\nOK\r\n", "\r\nBUSY\r\n", false, "BUSY", false, "BUSY", "AT&F\r\nATDT123\r"},
        {"ATZ", "OK", "NO CARRIER\r\n", false, "NO CARRIER", false, "NO CARRIER", "ATZ\r\nATDT123\r"},
        {"ATZ", "OK\r\n", "NO DIAL TONE\r\n", false, "NO DIAL TONE", false, "NO DIAL TONE", "ATZ\r\nATDT123\r"},
        {"ATZ", "OK\r\n", "RING\r\nNO ANSWER\r\n", false, "NO ANSWER", false, "NO ANSWER", "ATZ\r\nATDT123\r"},
        {"ATZ", "OK\r\n", "CONNECTED?\r\n", false, "<= Response Time Over", false, "<= Response Time Over",
         "ATZ\r\nATDT123\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialAnswer + "/" + c.initAnswer);
        start(c.initAnswer, c.dialAnswer);
        settings.initCommand = QString::fromStdString(c.initCommand);
        // Limits the wait for a dial result, which the CONNECTED? case has to sit through to its
        // end.
        settings.responseTime = 5;
        EXPECT_EQ(ModemDial(port, settings, fastSleep), c.connected);
        const auto lines = ui.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, c.lastLine);
        EXPECT_EQ(lines.back().error, c.lastLineIsError);
        if (c.box) {
            ASSERT_EQ(ui.boxes().size(), 1u);
            EXPECT_EQ(ui.boxes()[0].text, c.box);
            EXPECT_EQ(ui.boxes()[0].icon, c.connected ? ui::Icon::Information : ui::Icon::Stop);
        } else {
            EXPECT_TRUE(ui.boxes().empty());
        }
        EXPECT_EQ(joined(peer->received()), c.sent);
        if (c.initCommand.empty()) {
            EXPECT_EQ(lines.front().text, "=> Dial Up  123......") << "no initialisation";
        }
        // All cases share one fixture, so each has to clean up: Open fails on a port that is still
        // open, and boxes left from an earlier case would spoil the count.
        port.Close();
        peer.reset();
        ui.clear();
    }
}

TEST_F(Modem, AnswerCutBetweenTwoReadsIsSeenWhole)
{
    start("OK\r\n", "\r\nCONN");
    // Waits for two bursts, the initialisation and the dial command, then leaves 80 ms in which
    // CONN can be read alone before the rest of the line follows.
    std::thread late([this] {
        ASSERT_TRUE(peer->waitReceived(2));
        std::this_thread::sleep_for(milliseconds(80));
        peer->send(text("ECT 2400\r\n"));
    });
    // A failed EXPECT lets the test go on to join(). Leaving here with the thread still joinable
    // would end the whole program.
    EXPECT_TRUE(ModemDial(port, settings, fastSleep));
    late.join();
    EXPECT_EQ(ui.lines().back().text, "CONNECT 2400");
}

TEST_F(Modem, LineBreaksInCommandsAreRefused)
{
    start("OK\r\n", "CONNECT\r\n");
    // A modem takes a line break as the end of a command, so 123, CR, ATH would dial 123 and then
    // run ATH as a second command.
    const QString bad[] = {QStringLiteral("123\rATH"), QStringLiteral("123\n")};
    for (const QString& number : bad) {
        settings.phoneNumber = number;
        EXPECT_FALSE(ModemDial(port, settings, fastSleep));
    }
    settings.phoneNumber = QStringLiteral("123");
    settings.initCommand = QStringLiteral("ATZ\r\nATD999");
    EXPECT_FALSE(ModemDial(port, settings, fastSleep));
    settings.initCommand = QStringLiteral("ATZ");
    settings.dialCommand = QStringLiteral("ATDT\n");
    EXPECT_FALSE(ModemDial(port, settings, fastSleep));
    // Nothing reached the modem: the hang-up below is the first it hears.
    EXPECT_TRUE(peer->received().empty());
    // Two numbers, one initialisation command and one dial command were refused, and each left one
    // line and one box.
    ASSERT_EQ(ui.lines().size(), 4u);
    EXPECT_TRUE(ui.lines()[0].error);
    EXPECT_EQ(ui.boxes().size(), 4u);

    settings.dialCommand = QStringLiteral("ATDT");
    // The escape +++ still goes out, but the command with a break inside is not sent, not even the
    // part before the break.
    settings.hangUpCommand = QStringLiteral("ATH0\rATD1");
    // The handshake purges before each write, which on a pseudo-terminal can
    // drop a byte the peer has not read yet.
    port.m_bHandshake = false;
    ui.clear();
    ModemHangUp(port, settings, true, fastSleep);
    EXPECT_TRUE(heardExactly(*peer, "+++")) << joined(peer->received());
}

TEST_F(Modem, HangUp)
{
    start("", "");
    port.m_bHandshake = false;  // see above: no purge between the bytes
    ModemHangUp(port, settings, false, fastSleep);
    EXPECT_EQ(lineTexts(), (QStringList{"=> +++", "=> ATH0"}));
    // The escape has no line end, while ATH0 is closed by a CR.
    EXPECT_TRUE(heardExactly(*peer, "+++ATH0\r")) << joined(peer->received());

    ui.clear();
    ModemHangUp(port, settings, true, fastSleep);
    EXPECT_TRUE(ui.lines().empty()) << "quiet";

    port.Close();
    ModemHangUp(port, settings, true, fastSleep);  // a closed port: no effect
}
