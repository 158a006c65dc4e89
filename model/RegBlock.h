#pragma once

#include "common/Types.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class ArchiveError;
class RelayAccess;

// Text of the message that reports an archive failure to the user.
QString ArchiveErrorText(const ArchiveError& error, const Archive& ar);

// Rounds half away from zero at n decimals.
double RoundToDecimals(double x, int n);

// Defined for every input: truncates toward zero in 64 bits (NaN gives 0,
// values beyond the range saturate) and keeps the low 16 bits.
std::uint16_t lowWordOf(double x);
// Truncates toward zero to an int, saturating; NaN gives 0.
int truncToInt(double x);

// One relay value: the register that carries it, how a word converts into
// the value, and the field of the owning block that holds it.
class CRegEntry {
public:
    CRegEntry(const QString& name, int address, double scale, double offset)
        : m_strName(name), m_nAddress(address), m_dScale(scale), m_dOffset(offset) {}
    virtual ~CRegEntry() = default;
    CRegEntry(const CRegEntry&) = delete;
    CRegEntry& operator=(const CRegEntry&) = delete;

    // Loading: a value that cannot be read is reported and keeps its old
    // value. Storing: a failure propagates (ArchiveError), so the caller
    // never takes a half-written file for a good one.
    virtual void Serialize(Archive&) {}
    virtual std::uint16_t ToRegister() const { return 0; }
    virtual void FromRegister(const std::uint16_t*) {}
    // The bound field, for checks that each entry binds what it should.
    virtual const void* BoundField() const = 0;
    virtual bool IsDouble() const = 0;

    bool IsTransfer() const { return (m_nFlags & 1) != 0; }

    QString m_strName;
    int m_nAddress;
    int m_nFlags = 3;
    double m_dScale;
    double m_dOffset;
};

class CRegInt : public CRegEntry {
public:
    CRegInt(const QString& name, int* value, int address, double scale = 1.0, double offset = 0.0)
        : CRegEntry(name, address, scale, offset), m_pValue(value) {}
    void Serialize(Archive& ar) override;
    std::uint16_t ToRegister() const override;
    void FromRegister(const std::uint16_t* w) override;
    const void* BoundField() const override { return m_pValue; }
    bool IsDouble() const override { return false; }

    int* m_pValue;
};

class CRegDouble : public CRegEntry {
public:
    CRegDouble(const QString& name, double* value, int address, double scale = 1.0, double offset = 0.0)
        : CRegEntry(name, address, scale, offset), m_pValue(value) {}
    void Serialize(Archive& ar) override;
    std::uint16_t ToRegister() const override;
    void FromRegister(const std::uint16_t* w) override;
    const void* BoundField() const override { return m_pValue; }
    bool IsDouble() const override { return true; }

    double* m_pValue;
};

// An ordered list of register entries bound to the fields of the derived
// block. The entry order is the transfer order and the setting-file order.
// Entries point into the block, so blocks are neither copied nor moved.
class CRegBlock {
public:
    static constexpr int kMaxRun = 125;

    CRegBlock() = default;
    virtual ~CRegBlock() = default;
    CRegBlock(const CRegBlock&) = delete;
    CRegBlock& operator=(const CRegBlock&) = delete;

    // Every entry's value in order, nothing else. Loading reports each value
    // it cannot read and goes on; storing throws ArchiveError on the first
    // failed write.
    virtual void Serialize(Archive& ar);
    bool WriteToRelay(RelayAccess& relay) { return WriteRegisterRange(0, 65535, relay); }
    bool ReadFromRelay(RelayAccess& relay)
    {
        if (!ReadRegisterRange(0, 65535, relay))
            return false;
        AfterRead();
        return true;
    }
    virtual int GetCount() const { return static_cast<int>(m_arrEntries.size()); }

    CRegEntry* GetNextTransferEntry(int& pos) const;
    bool FindRegisterRun(int& first, int& count, int& pos, int low, int high) const;
    bool WriteRegisterRange(int low, int high, RelayAccess& relay);
    bool ReadRegisterRange(int low, int high, RelayAccess& relay);

    const std::vector<std::unique_ptr<CRegEntry>>& entries() const { return m_arrEntries; }
    // Bytes the block takes in a setting file.
    int SerializedSize() const;

protected:
    // After a whole successful read: blocks whose relay packs flags into
    // words fill the flags here, so no reader sees them stale.
    virtual void AfterRead() {}

    CRegInt* AddInt(const QString& name, int& field, int address, double scale = 1.0,
                    double offset = 0.0);
    CRegDouble* AddDouble(const QString& name, double& field, int address, double scale = 1.0,
                          double offset = 0.0);

    std::vector<std::unique_ptr<CRegEntry>> m_arrEntries;
};
