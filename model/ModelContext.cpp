/*
 * Holds the catalogue of relay models and derives from the device code what the rest of the
 * program needs: names, address ranges, rated current, variant and output counts. The table is
 * searched by type string to find a code and indexed by code to find a row. Some answers also
 * depend on the option fields or the CT secondary, so those must be filled in before they are
 * asked for.
 */
#include "model/ModelContext.h"

#include "common/Numbers.h"

#include <array>

namespace model {
namespace {

// Each row must stand at the index equal to its code, because lookups by code use the position
// while the search by type string returns the stored number. A null last column means that the
// table alone does not give the family key; SetModelNames deals with that.
const std::array<ModelRow, kDeviceCodeCount> kModels = {{
    {0, "VQX-TOVA-1A", "VQX-TOVA_1A", "TOVAOLD"},
    {1, "VQX-TOVA-5A", "VQX-TOVA_5A", "TOVAOLD"},
    {2, "VQX-NEVA-1A", "VQX-VQX_NEVA_1A", "NEVAOLD"},
    {3, "VQX-NEVA-5A", "VQX-NEVA_5A", "NEVAOLD"},
    {4, "VQX-DARO-1A", "VQX-DARO_1A", "DAROOLD"},
    {5, "VQX-DARO-5A", "VQX-DARO_5A", "DAROOLD"},
    {6, "VQX-RUNAI1C2", "VQX-RUNAI1C2", "RUNA"},
    {7, "VQX-RUNAI1C3", "VQX-RUNAI1C3", "RUNA"},
    {8, "VQX-RUNAI5C2", "VQX-RUNAI5C2", "RUNA"},
    {9, "VQX-RUNAI5C3", "VQX-RUNAI5C3", "RUNA"},
    {10, "VQX-RUNAIRC2", "VQX-RUNAIRC2", "RUNA"},
    {11, "VQX-RUNAIRC3", "VQX-RUNAIRC3", "RUNA"},
    {12, "VQX-RUNAIEC2", "VQX-RUNAIEC2", "RUNA"},
    {13, "VQX-RUNAIEC3", "VQX-RUNAIEC3", "RUNA"},
    {14, "VQX-MIRAI1C2", "VQX-MIRAI1C2", "MIRA"},
    {15, "VQX-MIRAI1C3", "VQX-MIRAI1C3", "MIRA"},
    {16, "VQX-MIRAI5C2", "VQX-MIRAI5C2", "MIRA"},
    {17, "VQX-MIRAI5C3", "VQX-MIRAI5C3", "MIRA"},
    {18, "VQX-TOVAI1C2", "VQX-TOVAI1C2", "RUNA"},
    {19, "VQX-TOVAI1C3", "VQX-TOVAI1C3", "RUNA"},
    {20, "VQX-TOVAI5C2", "VQX-TOVAI5C2", "RUNA"},
    {21, "VQX-TOVAI5C3", "VQX-TOVAI5C3", "RUNA"},
    {22, "VQX-NEVAI1C2", "VQX-NEVAI1C2", "NEVA"},
    {23, "VQX-NEVAI1C3", "VQX-NEVAI1C3", "NEVA"},
    {24, "VQX-NEVAI5C2", "VQX-NEVAI5C2", "NEVA"},
    {25, "VQX-NEVAI5C3", "VQX-NEVAI5C3", "NEVA"},
    {26, "VQX-DAROI1C2", "VQX-DAROI1C2", nullptr},
    {27, "VQX-DAROI1C3", "VQX-DAROI1C3", nullptr},
    {28, "VQX-DAROI5C2", "VQX-DAROI5C2", nullptr},
    {29, "VQX-DAROI5C3", "VQX-DAROI5C3", nullptr},
    {30, "VQX-TOVLI1C2", "VQX-TOVLI1C2", "RUNA"},
    {31, "VQX-TOVLI1C3", "VQX-TOVLI1C3", "RUNA"},
    {32, "VQX-TOVLI5C2", "VQX-TOVLI5C2", "RUNA"},
    {33, "VQX-TOVLI5C3", "VQX-TOVLI5C3", "RUNA"},
    {34, "VQX-TOVMI1C2", "VQX-TOVMI1C2", "RUNA"},
    {35, "VQX-TOVMI1C3", "VQX-TOVMI1C3", "RUNA"},
    {36, "VQX-TOVMI5C2", "VQX-TOVMI5C2", "RUNA"},
    {37, "VQX-TOVMI5C3", "VQX-TOVMI5C3", "RUNA"},
    {38, "VQX-TOVBI1C2", "VQX-TOVBI1C2", "TOVB"},
    {39, "VQX-TOVBI1C3", "VQX-TOVBI1C3", "TOVB"},
    {40, "VQX-TOVBI5C2", "VQX-TOVBI5C2", "TOVB"},
    {41, "VQX-TOVBI5C3", "VQX-TOVBI5C3", "TOVB"},
    {42, "VQX-TOVKI5C0", "VQX-TOVKI5C0", "TOVK"},
    {43, "VQX-TOVKIEC0", "VQX-TOVKIEC0", "TOVK"},
    {44, "VQX-VANTE", "VQX-VANTE", nullptr},
    {45, "VQX-RUNAI6C2", "VQX-RUNAI6C2", "RUNA"},
    {46, "VQX-RUNAI6C3", "VQX-RUNAI6C3", "RUNA"},
    {47, "VQX-TOVKI6C0", "VQX-TOVKI6C0", "TOVK"},
}};

} // namespace

bool isValidDeviceCode(int code)
{
    return code >= 0 && code < kDeviceCodeCount;
}

const ModelRow& modelRow(int code)
{
    // at() throws for a code outside the table, and -1 becomes a huge index and throws too.
    // Callers check with isValidDeviceCode first, as SetModelNames does.
    return kModels.at(static_cast<size_t>(code));
}

QString DeviceCodeToTypeString(int code)
{
    return isValidDeviceCode(code) ? QString::fromLatin1(kModels[size_t(code)].typeString) : QString();
}

// The comparison is exact, including case, so register text must have its padding trimmed first.
// An unknown string gives -1.
int deviceCodeOfTypeString(const QString& type)
{
    for (const ModelRow& r : kModels)
        if (type == QLatin1String(r.typeString))
            return r.code;
    return -1;
}

AddressRange SlaveAddressRange(const ModelContext& ctx, int protocol)
{
    constexpr AddressRange k0To255{0, 255}, k1To255{1, 255}, k1To65534{1, 65534};
    const int code = ctx.m_nDeviceCode;
    const bool zeroBased = ctx.IsRUNA() || ctx.IsRUNAIE();
    // Codes 0 to 5 must be settled before the variant tests, because IsVariantC2 is also true for
    // them. Code 1 with protocol 2 gives 1 to 255, code 3 with protocol 2 gives 0 to 255, and both
    // give 1 to 65534 with protocol 0.
    if (code == 0 || code == 1)
        return protocol == 1 || protocol == 2 ? k1To255 : k1To65534;
    if (code >= 2 && code <= 5)
        return protocol == 1 || protocol == 2 ? k0To255 : k1To65534;
    if (ctx.IsVariantC2()) {
        if (protocol == 1)
            return zeroBased ? k0To255 : k1To255;
        return k1To65534;
    }
    // The protocol plays no part for the C3 variants.
    if (ctx.IsVariantC3())
        return zeroBased ? k0To255 : k1To255;
    if (ctx.IsTOVK())
        return protocol == 1 || protocol == 2 ? k0To255 : k1To65534;
    // Models that match none of the tests above, such as VANTE, get this range whatever the
    // protocol.
    return k0To255;
}

QString AddressRangeText(const ModelContext& ctx, int protocol)
{
    const AddressRange r = SlaveAddressRange(ctx, protocol);
    return QStringLiteral("(%1~%2)").arg(r.low).arg(r.high);
}

bool IsDnpProtocol(const ModelContext& ctx, int protocol)
{
    // Protocol 0 alone doesn't decide it: on a C3 variant such as code 7 the result is false.
    // Where it is true, SlaveAddressRange gives 1 to 65534.
    return protocol == 0 && (ctx.IsFirstGeneration() || ctx.IsVariantC2() || ctx.IsTOVK());
}

} // namespace model

namespace {

bool oneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

bool ModelContext::IsRated1A() const
{
    // The I6 models carry no rating in their code, so the CT secondary word decides: 0 means 1 A,
    // anything else 5 A. It must have been read from the relay or set otherwise beforehand.
    if (IsI6())
        return m_nCtSecondary == 0;
    return oneOf(m_nDeviceCode, {0, 2, 4, 6, 7, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31, 34, 35, 38, 39});
}

bool ModelContext::IsRated5A() const
{
    if (IsI6())
        return m_nCtSecondary != 0;
    // Not the opposite of IsRated1A: codes 10 to 13, 43 and 44 are in neither list, so both
    // methods return false for them.
    return oneOf(m_nDeviceCode,
                 {1, 3, 5, 8, 9, 16, 17, 20, 21, 24, 25, 28, 29, 32, 33, 36, 37, 40, 41, 42});
}

bool ModelContext::IsVariantC2() const
{
    // The six oldest codes carry no C2 suffix but count as this variant, odd ones included. From 8
    // to 40 the even codes are C2; 45 is odd and has to be named separately.
    if (inRange(0, 6))
        return true;
    return (inRange(8, 40) && m_nDeviceCode % 2 == 0) || m_nDeviceCode == 45;
}

bool ModelContext::IsVariantC3() const
{
    // Mirrors the C2 rule with odd codes from 7 to 41; 46 is the even exception. The C0 models and
    // VANTE belong to neither variant.
    return (inRange(7, 41) && m_nDeviceCode % 2 == 1) || m_nDeviceCode == 46;
}

bool ModelContext::IsRunaGroup() const
{
    // These ranges are exactly the rows whose last table column is "RUNA", so a new row with that
    // key needs a change here too.
    return inRange(6, 13) || inRange(18, 21) || inRange(30, 37) || inRange(45, 46);
}

// An invalid code leaves both names as they were.
void ModelContext::SetModelNames()
{
    if (!model::isValidDeviceCode(m_nDeviceCode))
        return;
    const model::ModelRow& row = model::modelRow(m_nDeviceCode);
    m_strOrderCode = QString::fromLatin1(row.orderCode);
    if (row.familyKey) {
        // DARO rows without a key take it from option P, so the option code must be split before
        // this runs. With any other P value, and on VANTE, the previous family key stays.
        m_strFamilyKey = QString::fromLatin1(row.familyKey);
    } else if (IsDARO()) {
        if (m_strOptionP == QLatin1String("P0"))
            m_strFamilyKey = QStringLiteral("DARO");
        else if (m_strOptionP == QLatin1String("P1"))
            m_strFamilyKey = QStringLiteral("DARO_P1");
        else if (m_strOptionP == QLatin1String("P2"))
            m_strFamilyKey = QStringLiteral("DARO_P2");
    }
}

int ModelContext::GetContactOutputCount() const
{
    // Option O comes from characters 10 and 11 of the option code and raises the count to 5 on
    // models that otherwise have 4.
    if (IsTOVK() || IsTOVB() || IsTOVL() || IsTOVM() || m_strOptionO == QLatin1String("O1"))
        return 5;
    return 4;
}

// TOVK gives 5 + 6 = 11, TOVB just its 5 contacts, TOVL 5 + 4 = 9, and a model with 4 contacts 4 +
// 4 = 8.
int ModelContext::GetOutputCount() const
{
    const int contacts = GetContactOutputCount();
    if (IsTOVK())
        return contacts + 6;
    if (IsTOVB())
        return contacts;
    return contacts + 4;
}

double ModelContext::GetFirmwareVersionNumber() const
{
    // The bytes need a named variable, since the view passed on below only points into them.
    const QByteArray b = m_strFirmwareVersion.toLatin1();
    return num::leadingDouble(std::string_view(b.constData(), size_t(b.size())));
}
