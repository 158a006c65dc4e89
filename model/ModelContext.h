#pragma once

#include <QString>
#include <QStringList>

// The model state every register map and model question reads: device code,
// option code, firmware, layout flags and the setting group being built.
// The application object derives from it, so these are its fields at run
// time; tests and builders use a plain value.
struct ModelContext {
    int m_nDeviceCode = 0;
    int m_nCtSecondary = 0;        // I6 models: 0 means a 1 A input
    QString m_strOrderCode;
    QString m_strFamilyKey;
    QString m_strDeviceType;
    QString m_strFirmwareVersion;
    QString m_strOptionCode;
    QString m_strOptionL;
    QString m_strOptionE;
    QString m_strOptionP;
    QString m_strOptionO;
    int m_nFileYear = 0;
    // Setting-file layout flags.
    bool m_bHasTocrResetType = false;
    bool m_bHasDnpLinkSettings = true;
    bool m_bHasFrequencyTracking = false;
    bool m_bSgrCurrentAsDouble = true;
    int m_nCurrentGroup = 0;       // 0..3 while a protection group block is built
    QStringList m_arrProtectionElements;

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
    static int GetBit(unsigned word, int n) { return int((word >> (n % 32)) & 1u); }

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

} // namespace model
