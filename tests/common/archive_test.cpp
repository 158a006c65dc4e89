/*
 * Checks the byte layout that Archive writes, and that reading refuses input that ends too soon.
 * Bytes are collected in a QBuffer opened for Store, compared as hex in file order, and for
 * strings read back through a second Archive opened for Load.
 */
#include "common/Archive.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray stored(const std::function<void(Archive&)>& body)
{
    // The bytes are copied out while ar still exists, so writes have to reach the buffer without
    // waiting for its destructor.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    Archive ar(&buf, Archive::Store);
    body(ar);
    return buf.data();
}

} // namespace

TEST(Archive, ScalarsAreLittleEndian)
{
    const QByteArray b = stored([](Archive& ar) {
        ar.writeI32(-2);
        ar.writeU16(0x1234);
        ar.writeDouble(1.0);
    });
    EXPECT_EQ(b.toHex(), QByteArray("feffffff3412000000000000f03f"));
}

TEST(Archive, StringAndCountPrefixes)
{
    struct Case {
        int length;
        QByteArray prefix;
    } cases[] = {
        {0, "00"}, {254, "fe"}, {255, "ffff00"}, {0xFFFD, "fffdff"}, {0xFFFE, "ffffffeff0000"},
    };
    // From 0xFFFE up both marks are used: ff, then ffff, then the length in 32 bits as feff0000,
    // seven bytes in all.
    cases[4].prefix = "ffffff" "feff0000";
    for (const Case& c : cases) {
        const QByteArray s(c.length, 'x');
        const QByteArray b = stored([&](Archive& ar) { ar.writeString(s); });
        EXPECT_EQ(b.left(c.prefix.size() / 2).toHex(), c.prefix) << c.length;
        QBuffer in;
        in.setData(b);
        in.open(QIODevice::ReadOnly);
        Archive ar(&in, Archive::Load);
        EXPECT_EQ(ar.readString(), s);
    }
    // Counts have no one-byte form: 3 takes 16 bits, and 0x10000 takes the mark ffff followed by
    // 32 bits.
    const QByteArray counts = stored([](Archive& ar) {
        ar.writeCount(3);
        ar.writeCount(0x10000);
    });
    EXPECT_EQ(counts.toHex(), QByteArray("0300ffff00000100"));
}

TEST(Archive, ShortInputThrowsEndOfFile)
{
    QBuffer in;
    in.setData(QByteArray("\x01\x02", 2));
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    try {
        ar.readI32();
        FAIL() << "no exception";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::EndOfFile);
    }
    // A string announcing more bytes than the file holds is refused before allocation.
    QBuffer in2;
    // ff, ffff and ffffff7f together announce 2147483647 bytes, and none follow.
    in2.setData(QByteArray("\xff\xff\xff\xff\xff\xff\x7f", 7));
    in2.open(QIODevice::ReadOnly);
    Archive ar2(&in2, Archive::Load);
    EXPECT_THROW(ar2.readString(), ArchiveError);
}
