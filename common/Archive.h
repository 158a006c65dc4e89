#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

class QIODevice;

// Error raised while storing or loading; mirrors the framework's archive exception.
class ArchiveError : public std::runtime_error {
public:
    enum Cause { EndOfFile, BadFormat, WriteFailed, BadSchema, BadClass };
    ArchiveError(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// Binary archive compatible with the original program's files: little-endian
// integers, IEEE 754 doubles, length-prefixed 8-bit strings, 16/32-bit counts.
// Reads and writes through a QIODevice that the caller opened.
class Archive {
public:
    enum Mode { Store, Load };
    Archive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode) {}

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }
    QIODevice* device() const { return m_device; }

    void writeBytes(const void* data, qint64 size);
    void readBytes(void* data, qint64 size);   // throws EndOfFile when short
    qint64 readSome(void* data, qint64 size);  // returns what was there

    void writeU8(std::uint8_t v) { writeBytes(&v, 1); }
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);
    void writeI32(std::int32_t v) { writeU32(static_cast<std::uint32_t>(v)); }
    void writeDouble(double v);

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readI32() { return static_cast<std::int32_t>(readU32()); }
    double readDouble();

    // 8-bit string with the framework's length prefix: one byte below 255,
    // else 0xFF and a 16-bit length below 0xFFFE, else 0xFF 0xFFFF and a 32-bit length.
    void writeString(const QByteArray& bytes);
    QByteArray readString(quint32 maxLength = 64u * 1024u * 1024u);

    // Element count: 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
    void writeCount(quint32 n);
    quint32 readCount();

    bool atEnd() const;

private:
    QIODevice* m_device;
    Mode m_mode;
};

// Load-mode operators for terse Serialize bodies.
inline Archive& operator<<(Archive& ar, std::int32_t v) { ar.writeI32(v); return ar; }
inline Archive& operator<<(Archive& ar, double v) { ar.writeDouble(v); return ar; }
inline Archive& operator>>(Archive& ar, std::int32_t& v) { v = ar.readI32(); return ar; }
inline Archive& operator>>(Archive& ar, double& v) { v = ar.readDouble(); return ar; }
