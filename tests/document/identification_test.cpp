/*
 * Tests how a connected relay is identified: its type text, option code, firmware version and, on
 * some models, its CT secondary value are read over loopback Modbus TCP from a simulated relay. A
 * test writes an identity into the register image, runs the identification steps against it, and
 * then checks the model context, the host and what the recorder caught. Log lines and message
 * boxes are checked separately, because settings of the host can silence one without the other.
 * Faults and a cleared image stand in for registers that cannot be read.
 */
#include "document/DocTestSupport.h"
#include "document/TcpRelay.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "support/UiRecorder.h"
#include "sim/SimLinks.h"
#include "sim/SimModel.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A simulated relay on a loopback Modbus TCP link with a master connected.
class SimulatedRelay : public testing::Test {
protected:
    // The identity is in the registers before the link starts, so the master cannot meet an empty
    // image. Call it once per test; later identities go straight into the image.
    void start(const sim::Identity& id)
    {
        m_relay.withImage([&](sim::SimImage& image) { sim::setIdentity(image, id); });
        ASSERT_TRUE(m_link.start()) << m_link.errorString();
        m_master = std::make_unique<TcpRelay>(m_link.port());
        ASSERT_TRUE(m_master->isOpen());
    }
    RelayAccess& relay() { return *m_master; }

    // The order matters: the link is built on the relay and the master talks to the link, so they
    // are destroyed in the opposite order, master first.
    sim::SimRelay m_relay;
    sim::SimTcpLink m_link{m_relay};
    std::unique_ptr<TcpRelay> m_master;
    UiRecorder m_ui;
};

// Lines of the identification steps; the relay access adds its own failure
// line ("EXCEPTION ERROR : ...") for every failed read.
int identificationLines(const UiRecorder& ui)
{
    // Counts start lines ("=> ") and result lines ("<= "); each comparison adds 0 or 1.
    int n = 0;
    for (const auto& line : ui.lines())
        n += line.text.startsWith(QLatin1String("=> ")) || line.text.startsWith(QLatin1String("<= "));
    return n;
}

// The whole text must be equal; a line that merely contains it does not count.
bool logged(const UiRecorder& ui, const QString& text)
{
    for (const auto& line : ui.lines())
        if (line.text == text)
            return true;
    return false;
}

TEST(RegisterText, EndsAtZeroAndTrimsTheTail)
{
    // Builds registers as the relay holds text: one character per register in the low byte, with a
    // chosen high byte.
    auto words = [](const char* text, std::uint16_t high = 0) {
        CWordArray w;
        for (const char* p = text; *p; ++p)
            w.push_back(std::uint16_t(high << 8 | std::uint8_t(*p)));
        return w;
    };
    // The underscore inside the text stays; the one at the end goes.
    EXPECT_EQ(model::RegisterText(words("VQX-TOVA_1A_"), true), QStringLiteral("VQX-TOVA_1A"));
    EXPECT_EQ(model::RegisterText(words("VQX-VANTE \n_\r"), true), QStringLiteral("VQX-VANTE"));
    // A blank in front is kept, which is why a type text that starts with one is not recognised.
    EXPECT_EQ(model::RegisterText(words(" VQX-RUNA_"), true), QStringLiteral(" VQX-RUNA"));
    // Trimming stops at the last remaining character, so a text of underscores does not become
    // empty.
    EXPECT_EQ(model::RegisterText(words("____"), true), QStringLiteral("_"));
    // The high byte, here 0x41, has no part in the text.
    EXPECT_EQ(model::RegisterText(words("2.06", 0x41), false), QStringLiteral("2.06"));
    CWordArray withZero = words("L1E0xxP1O1");
    withZero[4] = 0x4100;   // low byte 0 ends the text, whatever the high byte
    EXPECT_EQ(model::RegisterText(withZero, true), QStringLiteral("L1E0"));
    EXPECT_EQ(model::RegisterText(words("2.0"), false), QStringLiteral("2.0"));
}

// What the simulated relay holds, followed by what the program must make of it.
struct Relay {
    const char* type;
    const char* option;
    const char* firmware;
    std::uint16_t ct;
    int code;
    const char* optionL;
    const char* optionE;
    const char* optionP;
    const char* optionO;
    bool rated5A;
};

// Runs the three identification steps for relays one after another on the same connection.
// "L1E0T2D1P1O1" splits into L1, E0, P1 and O1; a text without an O part gives an empty option O.
// The row with code 25 expects E1 although its text says E0, so the result does not rest on the
// text alone. For codes 46 and 47 the rating follows the CT value: 0 is not 5 A, 7 is.
TEST_F(SimulatedRelay, IdentifiesSeveralModels)
{
    const Relay relays[] = {
        {"VQX-TOVA_1A", "L0E0T2D1P0O0", "1.50", 5, 0, "L0", "E0", "P0", "O0", false},
        {"VQX-RUNAI1C2", "L1E0T2D1P1O1", "2.06", 5, 6, "L1", "E0", "P1", "O1", false},
        {"VQX-NEVAI5C3", "L1E0T2D1P1O1", "2.10", 5, 25, "L1", "E1", "P1", "O1", true},
        {"VQX-RUNAI6C3", "L0E1T2D1P0O1", "3.00", 0, 46, "L0", "E1", "P0", "O1", false},
        {"VQX-TOVKI6C0", "L0E1T2D1P0O1", "1.2", 7, 47, "L0", "E1", "P0", "O1", true},
        {"VQX-DAROI1C2", "L0E1T2D1P2", "4.21", 5, 26, "L0", "E1", "P2", "", false},
    };
    for (const Relay& r : relays) {
        SCOPED_TRACE(r.type);
        // Emptied so that registers of the previous relay cannot leak into this one.
        m_relay.clearImage();
        // The first pass starts the link; later ones change the registers under the open
        // connection.
        if (!m_master)
            start({r.type, r.option, r.firmware, r.ct});
        else
            m_relay.withImage([&](sim::SimImage& image) {
                sim::setIdentity(image, {r.type, r.option, r.firmware, r.ct});
            });
        ModelContext ctx;
        TestHost host;
        host.m_bConnected = true;
        CKVZSetDoc doc(ctx, host);
        ASSERT_TRUE(doc.VerifyDeviceType(relay()));
        ASSERT_TRUE(doc.ReadOptionCode(relay()));
        ASSERT_TRUE(doc.ReadMpuVersion(relay()));
        EXPECT_EQ(ctx.m_nDeviceCode, r.code);
        EXPECT_EQ(ctx.m_strDeviceType, QString::fromLatin1(r.type));
        EXPECT_EQ(ctx.m_strOptionCode, QString::fromLatin1(r.option));
        EXPECT_EQ(ctx.m_strOptionL, QString::fromLatin1(r.optionL));
        EXPECT_EQ(ctx.m_strOptionE, QString::fromLatin1(r.optionE));
        EXPECT_EQ(ctx.m_strOptionP, QString::fromLatin1(r.optionP));
        EXPECT_EQ(ctx.m_strOptionO, QString::fromLatin1(r.optionO));
        EXPECT_EQ(ctx.m_strFirmwareVersion, QString::fromLatin1(r.firmware));
        EXPECT_DOUBLE_EQ(ctx.GetFirmwareVersionNumber(), QString::fromLatin1(r.firmware).toDouble());
        EXPECT_EQ(host.m_arrVersionTexts[1], QString::fromLatin1(r.firmware));
        EXPECT_EQ(host.m_arrVersionTexts[2], QString::fromLatin1(r.firmware));
        if (ctx.IsI6()) {
            EXPECT_EQ(ctx.m_nCtSecondary, r.ct);
        }
        EXPECT_EQ(ctx.IsRated5A(), r.rated5A);
        EXPECT_EQ(host.disconnects, 0);
        EXPECT_TRUE(m_ui.boxes().empty());
        EXPECT_TRUE(logged(m_ui, QStringLiteral("DeviceType : %1").arg(QLatin1String(r.type))));
        EXPECT_TRUE(logged(m_ui, QStringLiteral("MPUVer : %1").arg(QLatin1String(r.firmware))));
    }
}

TEST_F(SimulatedRelay, CtSecondaryIsReadOnlyOnI6Models)
{
    start({"VQX-RUNAI1C3", "L0E0T2D1P0O0", "2.06", 5});
    ModelContext ctx;
    TestHost host;
    ASSERT_TRUE(model::VerifyDeviceType(ctx, host, relay()));
    EXPECT_EQ(ctx.m_nDeviceCode, 7);
    // Looks at the requests the relay received, so a read whose result was ignored would be
    // noticed as well.
    for (const sim::Request& q : m_relay.requests())
        EXPECT_NE(q.start, sim::kCtSecondaryRegister);
}

TEST_F(SimulatedRelay, RelayOfAnotherModelThanTheLoadedFileIsRefused)
{
    start({"VQX-NEVAI1C3", "L0E1T2D1P0O1", "2.06", 5});
    ModelContext ctx = modelOf(22);
    TestHost host;
    // With a file loaded, the relay has to match the model of that file, here code 22; the refusal
    // must leave that code untouched.
    host.m_bDocumentLoaded = true;
    host.m_bConnected = true;
    CKVZSetDoc doc(ctx, host);
    EXPECT_FALSE(doc.VerifyDeviceType(relay()));
    EXPECT_EQ(ctx.m_nDeviceCode, 22);
    const QString text = QStringLiteral("Unable to connect because it does not match the Device ID");
    EXPECT_TRUE(logged(m_ui, text));
    ASSERT_EQ(m_ui.boxes().size(), 1u);
    EXPECT_EQ(m_ui.boxes()[0].text, text);

    // The file's own model passes.
    m_ui.clearBoxes();
    // The box was cleared above, so the second half can show that a matching relay raises none.
    m_relay.withImage([](sim::SimImage& image) {
        sim::setIdentity(image, {"VQX-NEVAI1C2", "L0E1T2D1P0O1", "2.06", 5});
    });
    EXPECT_TRUE(doc.VerifyDeviceType(relay()));
    EXPECT_TRUE(m_ui.boxes().empty());
}

TEST_F(SimulatedRelay, UnknownTypeStringIsRefused)
{
    start({" VQX-RUNAI1C", "L0E1T2D1P0O1", "2.06", 5});
    ModelContext ctx = modelOf(3);
    TestHost host;
    // -2 means the text was read but names no known model; a failed read gives -1. The leading
    // blank alone keeps it from matching a name.
    EXPECT_EQ(model::DetectDeviceType(ctx, host, relay()), -2);
    EXPECT_FALSE(model::VerifyDeviceType(ctx, host, relay()));
    EXPECT_EQ(ctx.m_nDeviceCode, 3);
    // Two calls were made but one box is expected, so just one of them shows the refusal.
    ASSERT_EQ(m_ui.boxes().size(), 1u);
    EXPECT_EQ(m_ui.boxes()[0].text,
              QStringLiteral("Unable to connect because it does not match the Device ID"));
}

TEST_F(SimulatedRelay, TrailingBlankAndLineFeedAreIgnored)
{
    start({"VQX-VANTE \n", "L0E1T2D1P0O1", "1.00", 5});
    ModelContext ctx;
    TestHost host;
    EXPECT_EQ(model::DetectDeviceType(ctx, host, relay()), 44);
    EXPECT_EQ(ctx.m_strDeviceType, QStringLiteral("VQX-VANTE"));
}

TEST_F(SimulatedRelay, FailedCtReadDropsTheConnection)
{
    start({"VQX-RUNAI6C2", "L0E1T2D1P0O1", "2.06", 5});
    sim::Fault fault;
    fault.kind = sim::FaultKind::Exception;
    // Just the CT register fails. The type is still read and recognised, so the refusal comes from
    // the later step.
    fault.first = fault.last = sim::kCtSecondaryRegister;
    m_relay.addFault(fault);

    for (bool factory : {false, true}) {
        SCOPED_TRACE(factory);
        m_ui.clearLines();
        m_ui.clearBoxes();
        ModelContext ctx;
        TestHost host;
        host.m_bConnected = true;
        host.m_bProductionMode = factory;
        EXPECT_FALSE(model::VerifyDeviceType(ctx, host, relay()));
        // In production mode the failure is logged, but the connection is kept and no box appears;
        // otherwise the host disconnects once and one box is shown.
        EXPECT_EQ(host.disconnects, factory ? 0 : 1);
        EXPECT_EQ(m_ui.boxes().size(), factory ? 0u : 1u);
        EXPECT_TRUE(logged(m_ui, QStringLiteral("CT Secondary read failed!!")));
        EXPECT_EQ(logged(m_ui, QStringLiteral("Disconnect!!")), !factory);
    }
}

TEST_F(SimulatedRelay, WithBoxesOffARefusalIsALogLineOnly)
{
    start({"VQX-NEVAI1C3", "L0E1T2D1P0O1", "2.06", 5});
    sim::Fault fault;
    fault.kind = sim::FaultKind::Exception;
    fault.first = fault.last = sim::kCtSecondaryRegister;
    // The fault stays in place for the three cases but matters to the last one, whose type is the
    // one that has its CT value read.
    m_relay.addFault(fault);
    const QString mismatch = QStringLiteral("Unable to connect because it does not match the Device ID");
    struct Case {
        const char* type;
        bool fileLoaded;
        int code;   // the file's model, or the one before
        QString line;
    };
    const Case cases[] = {
        {"VQX-NEVAI1C3", true, 22, mismatch},    // another model than the file's
        {" VQX-RUNAI1C", false, 3, mismatch},    // no model at all
        {"VQX-RUNAI6C2", false, 3, QStringLiteral("CT Secondary read failed!!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_relay.withImage([&](sim::SimImage& image) {
            sim::setIdentity(image, {c.type, "L0E1T2D1P0O1", "2.06", 5});
        });
        m_ui.clearLines();
        m_ui.clearBoxes();
        ModelContext ctx = modelOf(c.code);
        TestHost host;
        host.m_bShowMessageBoxes = false;
        host.m_bDocumentLoaded = c.fileLoaded;
        host.m_bConnected = true;
        EXPECT_FALSE(model::VerifyDeviceType(ctx, host, relay()));
        // With boxes off, the log line is the one trace of the refusal, so its exact text is
        // checked for each case.
        EXPECT_TRUE(logged(m_ui, c.line));
        EXPECT_TRUE(m_ui.boxes().empty());
    }
}

TEST_F(SimulatedRelay, UnreadableRegistersReportPerStep)
{
    start({"VQX-RUNAI1C2", "L0E1T2D1P0O1", "2.06", 5});
    m_relay.clearImage();   // every read now answers with an exception
    ModelContext ctx = modelOf(6);
    // Taken before the failing reads, to prove below that they change nothing in the context.
    const QString before = describe(ctx);
    TestHost host;

    EXPECT_EQ(model::DetectDeviceType(ctx, host, relay()), -1);
    EXPECT_TRUE(logged(m_ui, QStringLiteral("<= Read Relay Device Type Fail")));
    ASSERT_EQ(m_ui.boxes().size(), 1u);
    EXPECT_EQ(m_ui.boxes()[0].text, QStringLiteral("Communication Error!"));
    EXPECT_EQ(m_ui.boxes()[0].icon, ui::Icon::Stop);

    EXPECT_FALSE(model::ReadOptionCode(ctx, host, relay()));
    EXPECT_TRUE(logged(m_ui, QStringLiteral("<= Read Relay Device ID Fail")));
    EXPECT_EQ(m_ui.boxes().size(), 2u);
    EXPECT_FALSE(model::ReadMpuVersion(ctx, host, relay()));
    EXPECT_TRUE(logged(m_ui, QStringLiteral("<= Read Relay S/W Version Fail")));
    // A failed version read is logged but adds no box: the count stays at the two from the type
    // and option reads.
    EXPECT_EQ(m_ui.boxes().size(), 2u);
    EXPECT_EQ(describe(ctx), before);

    // Message boxes off: lines only; the search setting on, outside a probe
    // of the search: no start line, but the failure is logged and shown; a
    // probe of the search: nothing.
    m_ui.clearLines();
    m_ui.clearBoxes();
    host.m_bShowMessageBoxes = false;
    EXPECT_EQ(model::DetectDeviceType(ctx, host, relay()), -1);
    EXPECT_TRUE(m_ui.boxes().empty());
    // The start line and the failure line are both there; turning boxes off does not silence the
    // log.
    EXPECT_EQ(identificationLines(m_ui), 2);
    m_ui.clearLines();
    host.m_bShowMessageBoxes = true;
    host.m_bAutoConnect = true;
    EXPECT_EQ(model::DetectDeviceType(ctx, host, relay()), -1);
    EXPECT_EQ(identificationLines(m_ui), 1);
    EXPECT_TRUE(logged(m_ui, QStringLiteral("<= Read Relay Device Type Fail")));
    ASSERT_EQ(m_ui.boxes().size(), 1u);
    EXPECT_EQ(m_ui.boxes()[0].text, QStringLiteral("Communication Error!"));
    m_ui.clearLines();
    m_ui.clearBoxes();
    // During a probe an absent relay is an expected answer, so the same failure returns -1 without
    // a line or a box.
    host.m_bProbing = true;
    EXPECT_EQ(model::DetectDeviceType(ctx, host, relay()), -1);
    EXPECT_EQ(identificationLines(m_ui), 0);
    EXPECT_TRUE(m_ui.boxes().empty());
}

} // namespace
