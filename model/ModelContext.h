#pragma once

#include <QString>
#include <QStringList>

// The model state every register map and model question reads: device code,
// option code, firmware, layout flags and the setting group being built.
// The application object derives from it, so these are its fields at run
// time; tests and builders use a plain value. The defaults are the
// application's initial values.
struct ModelContext {
    int m_nDeviceCode = 0;
    int m_nCtSecondary = 0;        // I6 models: 0 means a 1 A input
    QString m_strOrderCode;
    QString m_strFamilyKey;
    QString m_strDeviceType;       // type string the relay reported
    QString m_strFirmwareVersion = QStringLiteral("2.0");
    QString m_strOptionCode = QStringLiteral("L0E1T2D1P0O1");
    QString m_strOptionL = QStringLiteral("L0");
    QString m_strOptionE = QStringLiteral("E0");
    QString m_strOptionP = QStringLiteral("P0");
    QString m_strOptionO;
    int m_nFileYear = 2010;        // year of a loaded setting file
    // Setting-file layout flags.
    bool m_bHasTocrResetType = false;
    bool m_bHasDnpLinkSettings = true;
    bool m_bHasFrequencyTracking = false;
    bool m_bSgrCurrentAsDouble = true;
    int m_nCurrentGroup = 0;       // 0..3 while a protection group block is built
    QStringList m_arrProtectionElements;  // element keys in tab order

    // Position of a key in the element list (exact, case-sensitive); -1 when absent.
    int IndexOfProtectionElement(const QString& key) const
    {
        return int(m_arrProtectionElements.indexOf(key));
    }

    // Model predicates; all but the rated-input ones read the device code only.
    bool IsRated1A() const;
    bool IsRated5A() const;
    bool IsVariantC2() const;
    bool IsVariantC3() const;
    bool IsRUNA() const { return inRange(6, 9) || m_nDeviceCode == 45 || m_nDeviceCode == 46; }
    bool IsRUNAIR() const { return inRange(10, 11); }
    bool IsRUNAIE() const { return inRange(12, 13); }
    bool IsRUNAI6() const { return inRange(45, 46); }
    bool IsTOVANew() const { return inRange(18, 21); }
    bool IsMIRA() const { return inRange(14, 17); }
    bool IsNEVA() const { return inRange(22, 25); }
    bool IsDARO() const { return inRange(26, 29); }
    bool IsTOVL() const { return inRange(30, 33); }
    bool IsTOVM() const { return inRange(34, 37); }
    bool IsTOVB() const { return inRange(38, 41); }
    bool IsTOVKI5() const { return m_nDeviceCode == 42; }
    bool IsTOVKIE() const { return m_nDeviceCode == 43; }
    bool IsVANTE() const { return m_nDeviceCode == 44; }
    bool IsTOVKI6() const { return m_nDeviceCode == 47; }
    bool IsTOVK() const { return inRange(42, 43) || m_nDeviceCode == 47; }
    bool IsFirstGeneration() const { return inRange(0, 5); }
    bool IsRunaGroup() const;      // family key "RUNA"
    bool IsI6() const { return inRange(45, 47); }

    // Order code and family key of the current code; a code outside 0..47
    // changes neither, nor does code 44 or a DARO code with an unknown option P
    // change the family key.
    void SetModelNames();
    int GetContactOutputCount() const;
    int GetOutputCount() const;
    int GetLogicElementCount() const { return GetOutputCount() + 4; }
    // Leading number of the firmware text ("2.06" -> 2.06, "x" -> 0.0).
    double GetFirmwareVersionNumber() const;
    // Bit n of a status word; n counts modulo 32, so bits 16..31 of a word are 0.
    static int GetBit(unsigned word, int n) { return int((word >> (unsigned(n) & 31u)) & 1u); }

private:
    bool inRange(int lo, int hi) const { return m_nDeviceCode >= lo && m_nDeviceCode <= hi; }
};

namespace model {

constexpr int kDeviceCodeCount = 48;

struct ModelRow {
    int code;
    const char* orderCode;
    const char* typeString;   // what the relay reports
    const char* familyKey;    // nullptr: chosen by option P (DARO) or unchanged (code 44)
};

// The 48 rows, indexed by device code.
const ModelRow& modelRow(int code);
bool isValidDeviceCode(int code);
// Type string of a code; empty for a code outside 0..47.
QString DeviceCodeToTypeString(int code);
// Device code whose type string equals the text exactly; -1 when none.
int deviceCodeOfTypeString(const QString& type);

// Lowest and highest slave address for a rear-port protocol value
// (on DNP models 0 DNP3.0, 1 MODBUS, 2 IEC870-5-103).
struct AddressRange {
    int low;
    int high;
};
AddressRange SlaveAddressRange(const ModelContext& ctx, int protocol);
// "(low~high)" of SlaveAddressRange.
QString AddressRangeText(const ModelContext& ctx, int protocol);
// The model offers DNP (first generation, C2 variant or four-group model)
// and the protocol value is 0.
bool IsDnpProtocol(const ModelContext& ctx, int protocol);

} // namespace model
