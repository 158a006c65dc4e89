/*
 * Plays the master's side of the relay's file transfer and checks both what the master gets and
 * what the relay stores. Master turns open, size, read, write and close into register requests and
 * passes them through one exchange function, so the same steps run directly on a SimRelay or over
 * a TCP, RTU or ASCII link. A transfer has to open a file by name and mode first, then move chunks
 * of up to 248 bytes through the registers at 60600, then close. An upload reaches the relay's
 * store only at the close.
 */
#include "SimTestUtil.h"
#include "sim/SimFrames.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sim;
using namespace simtest;

namespace {

// What the master writes to open a file: 20 name words, low byte first, and the mode.
CWordArray openWords(const std::string& name, std::uint16_t mode)
{
    CWordArray words(21, 0);
    // Even positions fill the low byte and odd ones the high byte, so "ev" becomes 0x7665.
    // Characters past the 40th are dropped, and a shorter name is followed by zeros.
    for (std::size_t i = 0; i < name.size() && i < 40; ++i)
        words[i / 2] |= std::uint16_t(std::uint8_t(name[i]) << (i % 2 ? 8 : 0));
    words[20] = mode;
    return words;
}

CWordArray chunkWords(const CByteArray& data)
{
    // One length word and 124 data words, which hold 248 bytes. The block keeps this size for a
    // short chunk too, with zeros after the data. The caller must not pass more than 248 bytes, as
    // the words would run out.
    CWordArray words(125, 0);
    words[0] = std::uint16_t(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        words[1 + i / 2] |= std::uint16_t(data[i] << (i % 2 ? 8 : 0));
    return words;
}

CByteArray pattern(std::size_t n)
{
    CByteArray out(n);
    // Bytes 248 positions apart differ by 200 modulo 256, so a chunk that is repeated, lost or
    // swapped with its neighbour shows up in the comparison.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::uint8_t(i * 7 + 3);
    return out;
}

// The window's side of a transfer, spoken as PDUs through one exchange function.
class Master {
public:
    using Exchange = std::function<CByteArray(const CByteArray&)>;
    explicit Master(Exchange x) : m_x(std::move(x)) {}

    CByteArray write(std::uint16_t start, const CWordArray& v) { return m_x(writePdu(1, start, v)); }
    bool ok(const CByteArray& reply, std::uint8_t function) const
    {
        // A refusal has the high bit set in the function byte, 0x90 instead of 16, and therefore
        // does not match.
        return reply.size() >= 2 && reply[1] == function;
    }
    // The tests use mode 0 for reading and 1 for writing. The name and mode words fill registers
    // 60500 to 60520, just below the close register.
    bool open(const std::string& name, std::uint16_t mode) { return ok(write(60500, openWords(name, mode)), 16); }
    bool close() { return ok(m_x(write6Pdu(1, 60521, 0)), 6); }
    std::optional<std::uint32_t> size()
    {
        const CByteArray r = m_x(readPdu(1, 60526, 2));
        if (r.size() != 7 || r[1] != 4)
            return std::nullopt;
        // The low word comes first, though each word has its high byte first. A size of 70000 is
        // 0x11170: 0x1170 in register 60526 and 1 in 60527.
        return std::uint32_t((r[3] << 8) | r[4]) | (std::uint32_t((r[5] << 8) | r[6]) << 16);
    }
    // One chunk; nullopt when the read failed.
    std::optional<CByteArray> read()
    {
        const CByteArray r = m_x(readPdu(1, 60600, 125));
        // 3 header bytes and 125 registers of 2 bytes make 253; a refusal is shorter and gives
        // nullopt.
        if (r.size() != 253 || r[1] != 4)
            return std::nullopt;
        auto word = [&](std::size_t k) { return std::uint16_t((r[3 + 2 * k] << 8) | r[4 + 2 * k]); };
        // The length is capped at the 248 bytes a chunk can hold, so a wrong length word cannot
        // lead past the end of the reply.
        const std::size_t n = std::min<std::size_t>(word(0), 248);
        CByteArray data(n);
        for (std::size_t i = 0; i < n; ++i)
            data[i] = std::uint8_t(i % 2 ? word(1 + i / 2) >> 8 : word(1 + i / 2) & 0xFF);
        return data;
    }
    CByteArray download(const std::string& name)
    {
        CByteArray all;
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(open(name, 0));
        const auto total = size();
        EXPECT_TRUE(total.has_value());
        while (all.size() < total.value_or(0)) {
            const auto chunk = read();
            // Stops on a failed or empty read, since the loop would otherwise not end when the
            // file gives fewer bytes than its size promises. The caller's comparison then fails.
            if (!chunk || chunk->empty())
                break;
            all.insert(all.end(), chunk->begin(), chunk->end());
        }
        EXPECT_TRUE(close());
        return all;
    }
    void upload(const std::string& name, const CByteArray& data)
    {
        ASSERT_TRUE(open(name, 1));
        // Empty data sends no chunk at all; opening and closing alone then store an empty file.
        for (std::size_t pos = 0; pos < data.size(); pos += 248) {
            const CByteArray piece(data.begin() + pos, data.begin() + std::min(data.size(), pos + 248));
            ASSERT_TRUE(ok(write(60600, chunkWords(piece)), 16));
        }
        ASSERT_TRUE(close());
    }

private:
    Exchange m_x;
};

class FileWindow : public ::testing::Test {
protected:
    SimRelay relay;
    Master master{[this](const CByteArray& pdu) { return relay.process(pdu).pdu; }};
};

} // namespace

TEST_F(FileWindow, NameTravelsTwoCharactersPerRegisterLowByteFirst)
{
    relay.putFile("event.log", pattern(3));
    ASSERT_TRUE(master.open("event.log", 0));
    // Nine characters take five words; the last holds only "g", 0x67, with a zero high byte that
    // ends the name.
    EXPECT_EQ(relay.registers(60500, 6), (CWordArray{0x7665, 0x6E65, 0x2E74, 0x6F6C, 0x0067, 0}));
    EXPECT_EQ(relay.openFileName(), "event.log");
    EXPECT_EQ(master.size(), 3u);
    EXPECT_TRUE(master.close());
    EXPECT_EQ(relay.openFileName(), "");
    EXPECT_EQ(master.size(), 0u);

    // A name of 40 characters fills the window without a terminator.
    const std::string longName(40, 'n');
    relay.putFile(longName, pattern(1));
    EXPECT_TRUE(master.open(longName, 0));
    EXPECT_EQ(relay.openFileName(), longName);
}

TEST_F(FileWindow, DownloadsInPiecesOf248Bytes)
{
    struct Case {
        std::size_t size;
        std::vector<std::size_t> pieces;
    };
    // The pieces are the lengths of successive reads, ending with the empty one that marks the
    // end: 249 bytes come as 248, 1 and 0. The row without pieces skips this part and is only
    // downloaded.
    const Case cases[] = {
        {0, {0}},
        {1, {1, 0}},
        {248, {248, 0}},
        {249, {248, 1, 0}},
        {70000, {}},   // size needs the high word
    };
    for (const Case& c : cases) {
        const CByteArray data = pattern(c.size);
        relay.putFile("rec.dat", data);
        if (!c.pieces.empty()) {
            ASSERT_TRUE(master.open("rec.dat", 0));
            EXPECT_EQ(master.size(), c.size);
            // A failed read counts as 999 bytes, a length no row expects, so it cannot be mistaken
            // for an empty chunk.
            for (const std::size_t n : c.pieces)
                EXPECT_EQ(master.read().value_or(CByteArray(999)).size(), n) << c.size;
            EXPECT_TRUE(master.close());
        }
        EXPECT_EQ(master.download("rec.dat"), data) << c.size;
    }
}

TEST_F(FileWindow, UploadIsStoredWhenClosed)
{
    // These sizes need no chunk, one chunk, two full ones (496 is 2 * 248), and four full ones
    // plus 8 bytes. Each upload replaces the last under the same name, so 1000 bytes are left for
    // the check below.
    for (const std::size_t size : {std::size_t(0), std::size_t(10), std::size_t(496), std::size_t(1000)}) {
        const CByteArray data = pattern(size);
        master.upload("up.bin", data);
        EXPECT_EQ(relay.file("up.bin"), data) << size;
    }
    // Until the close, the store keeps the old contents.
    ASSERT_TRUE(master.open("up.bin", 1));
    ASSERT_TRUE(master.ok(master.write(60600, chunkWords(pattern(5))), 16));
    // The size registers already count the 5 bytes just written, while the store still holds the
    // earlier 1000.
    EXPECT_EQ(master.size(), 5u);
    EXPECT_EQ(relay.file("up.bin")->size(), 1000u);
    EXPECT_TRUE(master.close());
    EXPECT_EQ(relay.file("up.bin"), pattern(5));
    EXPECT_EQ(relay.fileNames(), std::vector<std::string>{"up.bin"});
}

TEST_F(FileWindow, RefusedRequests)
{
    relay.putFile("a", pattern(4));
    // A missing file cannot be opened for reading, and the window keeps its old name.
    ASSERT_TRUE(master.open("a", 0));
    EXPECT_EQ(master.write(60500, openWords("missing", 0)), bytes({1, 0x90, 4}));
    EXPECT_EQ(relay.openFileName(), "a");
    // The refused open has to leave the name registers as they were, not only the open file.
    EXPECT_EQ(relay.registerValue(60500), 'a');
    EXPECT_EQ(master.write(60500, openWords("b", 2)), bytes({1, 0x90, 3})) << "mode";
    EXPECT_EQ(master.write(60500, openWords("", 1)), bytes({1, 0x90, 3})) << "no name";
    // Chunks are written only into a file opened for writing, at most 248 bytes.
    EXPECT_EQ(master.write(60600, chunkWords(pattern(4))), bytes({1, 0x90, 4}));
    ASSERT_TRUE(master.close());
    EXPECT_TRUE(master.close()) << "closing twice is harmless";
    EXPECT_EQ(master.write(60600, chunkWords(pattern(4))), bytes({1, 0x90, 4}));
    ASSERT_TRUE(master.open("c", 1));
    CWordArray tooMany = chunkWords(pattern(248));
    // Only the length word is changed, so the refusal comes from the limit of 248 and not from the
    // shape of the request.
    tooMany[0] = 249;
    EXPECT_EQ(master.write(60600, tooMany), bytes({1, 0x90, 3}));
    // Reading from a file open for writing gives nothing.
    EXPECT_EQ(master.read(), CByteArray{});
    // The size registers are read-only; the gap between them and the close register is unmapped.
    EXPECT_EQ(relay.process(write6Pdu(1, 60526, 1)).pdu, bytes({1, 0x86, 2}));
    EXPECT_EQ(relay.process(readPdu(1, 60522, 1)).pdu, bytes({1, 0x84, 2}));
}

TEST_F(FileWindow, FaultCanTargetOneChunk)
{
    // The second chunk write of an upload fails; the others go through.
    Fault f;
    f.kind = FaultKind::Exception;
    f.function = 16;
    // The range is the whole chunk block of 125 registers, so the open at 60500 and the close at
    // 60521 do not match and do not use up the skip.
    f.first = 60600;
    f.last = 60724;
    f.skip = 1;
    f.count = 1;
    relay.addFault(f);
    ASSERT_TRUE(master.open("x", 1));
    EXPECT_TRUE(master.ok(master.write(60600, chunkWords(pattern(248))), 16));
    EXPECT_EQ(master.write(60600, chunkWords(pattern(3))), bytes({1, 0x90, 4}));
    EXPECT_TRUE(master.ok(master.write(60600, chunkWords(pattern(3))), 16));
    EXPECT_TRUE(master.close());
    // 248 and 3 bytes: the refused chunk added nothing, and sending it again stored it once.
    EXPECT_EQ(relay.file("x")->size(), 251u);
}

TEST(FileWindowOverLinks, DownloadAndUploadOnEachLink)
{
    // Declared before the links that refer to it, so it is destroyed after them.
    SimRelay relay;
    SimTcpLink tcp(relay);
    SimSerialLink rtu(relay, SerialFraming::Rtu);
    SimSerialLink ascii(relay, SerialFraming::Ascii);
    ASSERT_TRUE(tcp.start(0));
    ASSERT_TRUE(rtu.start());
    ASSERT_TRUE(ascii.start());
    RawLine t = RawLine::tcp(tcp.port());
    RawLine r = RawLine::tty(rtu.devicePath());
    RawLine a = RawLine::tty(ascii.devicePath());

    // Each exchange knows its reply's length from the request, as a master does.
    auto replyLength = [](const CByteArray& pdu) -> std::size_t { return pdu[1] == 4 ? 3 + 2 * pdu[5] : 6; };
    const Master::Exchange overTcp = [&](const CByteArray& pdu) {
        t.send(tcpFrame(0, pdu));
        // The frame puts 6 bytes in front of the PDU, and these are cut off again below. A reply
        // shorter than expected, such as a refusal, is returned once the time-out has passed.
        const CByteArray got = t.receive(6 + replyLength(pdu));
        return got.size() > 6 ? CByteArray(got.begin() + 6, got.end()) : CByteArray{};
    };
    const Master::Exchange overRtu = [&](const CByteArray& pdu) {
        r.send(rtuFrame(pdu));
        // Two checksum bytes follow the PDU. If they do not match, an empty array goes back, which
        // Master treats as a failure.
        const CByteArray got = r.receive(replyLength(pdu) + 2);
        return rtuCrcOk(got.data(), got.size()) ? CByteArray(got.begin(), got.end() - 2) : CByteArray{};
    };
    const Master::Exchange overAscii = [&](const CByteArray& pdu) {
        a.send(asciiFrame(pdu));
        // Each byte travels as two characters, with 5 more for the colon, the two checksum
        // characters, CR and LF. A full chunk read of 253 bytes therefore takes 511.
        const std::string got = a.receiveText(replyLength(pdu) * 2 + 5);
        if (got.size() < 5)
            return CByteArray{};
        // Leaves out the colon in front and the CR and LF behind; the checksum characters stay in
        // for asciiDecode.
        return asciiDecode(got.data() + 1, got.size() - 3).value_or(CByteArray{});
    };
    const CByteArray data = pattern(777);
    int i = 0;
    // Each link gets its own file name, so a file stored over one link cannot make the check for
    // another pass. The 777 bytes take four chunks, the last with 33 bytes.
    for (const Master::Exchange& x : {overTcp, overRtu, overAscii}) {
        Master m(x);
        const std::string name = "f" + std::to_string(i++);
        m.upload(name, data);
        EXPECT_EQ(relay.file(name), data) << name;
        EXPECT_EQ(m.download(name), data) << name;
    }
}
