/*
 * Converts integers, doubles, strings and counts to bytes and back over a device the caller
 * opened. Every store ends in writeBytes and every load in readBytes, so a short transfer surfaces
 * as an ArchiveError rather than a partial value. Values are split and joined with shifts, which
 * keeps the stored order low byte first on any host.
 */
#include "common/Archive.h"

#include <QIODevice>

#include <cstring>

void Archive::writeBytes(const void* data, qint64 size)
{
    if (size <= 0)
        return;
    if (!m_device || m_device->write(static_cast<const char*>(data), size) != size)
        throw ArchiveError(ArchiveError::WriteFailed, "write failed");
}

qint64 Archive::readSome(void* data, qint64 size)
{
    if (!m_device || size <= 0)
        return 0;
    const qint64 n = m_device->read(static_cast<char*>(data), size);
    // A device error counts as zero bytes read, so readBytes reports it as EndOfFile.
    return n < 0 ? 0 : n;
}

void Archive::readBytes(void* data, qint64 size)
{
    if (readSome(data, size) != size && size > 0)
        throw ArchiveError(ArchiveError::EndOfFile, "unexpected end of file");
}

void Archive::writeU16(std::uint16_t v)
{
    const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    writeBytes(b, 2);
}

void Archive::writeU32(std::uint32_t v)
{
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                               std::uint8_t(v >> 24)};
    writeBytes(b, 4);
}

void Archive::writeDouble(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = std::uint8_t(bits >> (8 * i));
    writeBytes(b, 8);
}

std::uint8_t Archive::readU8()
{
    std::uint8_t b;
    readBytes(&b, 1);
    return b;
}

std::uint16_t Archive::readU16()
{
    std::uint8_t b[2];
    readBytes(b, 2);
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t Archive::readU32()
{
    std::uint8_t b[4];
    readBytes(b, 4);
    // Widening before the shift matters: a top byte of 0x80 or more would overflow a signed int at
    // << 24.
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

double Archive::readDouble()
{
    std::uint8_t b[8];
    readBytes(b, 8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(b[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void Archive::writeString(const QByteArray& bytes)
{
    const auto n = static_cast<quint32>(bytes.size());
    // 254 bytes give the prefix FE, 255 give FF FF 00, and 65534 give FF FF FF FE FF 00 00,
    // because readString rejects 0xFFFE as a 16-bit length.
    if (n < 0xFF) {
        writeU8(std::uint8_t(n));
    } else if (n < 0xFFFE) {
        writeU8(0xFF);
        writeU16(std::uint16_t(n));
    } else {
        writeU8(0xFF);
        writeU16(0xFFFF);
        writeU32(n);
    }
    writeBytes(bytes.constData(), bytes.size());
}

QByteArray Archive::readString(quint32 maxLength)
{
    quint32 n = readU8();
    if (n == 0xFF) {
        n = readU16();
        if (n == 0xFFFE)
            throw ArchiveError(ArchiveError::BadFormat, "wide strings are not supported");
        if (n == 0xFFFF)
            n = readU32();
    }
    if (n > maxLength)
        throw ArchiveError(ArchiveError::BadFormat, "string length out of range");
    // Checked before allocating, so a damaged prefix fails without a huge buffer; a sequential
    // device can't tell its remaining size, and there readBytes finds the shortage.
    if (m_device && !m_device->isSequential() && n > m_device->bytesAvailable())
        throw ArchiveError(ArchiveError::EndOfFile, "unexpected end of file");
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    readBytes(bytes.data(), n);
    return bytes;
}

void Archive::writeCount(quint32 n)
{
    // 65535 itself takes the long form, since 0xFFFF is the marker readCount looks for.
    if (n < 0xFFFF) {
        writeU16(std::uint16_t(n));
    } else {
        writeU16(0xFFFF);
        writeU32(n);
    }
}

quint32 Archive::readCount()
{
    quint32 n = readU16();
    if (n == 0xFFFF)
        n = readU32();
    return n;
}

bool Archive::atEnd() const
{
    return !m_device || m_device->atEnd();
}
