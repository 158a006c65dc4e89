/*
 * Reads and writes relay setting files: a header whose parts depend on the tool version, then bare
 * values block by block. Read works on a copy of the caller's model, settles options and layout
 * flags from the header or, for older files, from the file length, and then builds the blocks for
 * that model. It loads values just when the length equals the header plus those blocks, since
 * nothing in the file marks where a value belongs. Write puts out the header parts in the order
 * Read takes them, so a change to one needs the matching change in the other.
 */
#include "model/SettingFile.h"

#include "common/Archive.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/ProtectionElements.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace settingfile {

namespace {

// Components of a dotted decimal number; nullopt for anything else.
std::optional<std::vector<quint64>> versionComponents(const QString& text)
{
    std::vector<quint64> parts;
    for (const QStringView part : QStringView(text).split(u'.')) {
        // 18 digits stay below 10^18 and fit 64 bits, so the loop cannot overflow. An empty text
        // or "1..3" yields an empty part and is refused.
        if (part.isEmpty() || part.size() > 18)
            return std::nullopt;
        quint64 value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + quint64(c.unicode() - u'0');
        }
        parts.push_back(value);
    }
    return parts;
}

// Bytes of a fixed field up to its first zero byte, as far as the data reaches.
QString fieldText(const QByteArray& data, qint64 pos, qint64 size)
{
    // A position beyond the data makes end smaller than pos, and the result is empty.
    const qint64 end = std::min<qint64>(data.size(), pos + size);
    QByteArray field;
    for (qint64 i = pos; i < end && data[i] != '\0'; ++i)
        field.append(data[i]);
    return QString::fromLatin1(field);
}

// Little-endian, built from the highest byte down: 2A 00 00 00 gives 42. The caller has to make
// sure that four bytes are there.
std::int32_t readI32(const QByteArray& data, qint64 pos)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[pos + i]);
    return static_cast<std::int32_t>(v);
}

// A text cut or padded with zero bytes to size.
QByteArray fixedField(const QByteArray& text, int size)
{
    // A text that fills the field has no zero after it; fieldText copes by stopping at the field
    // size.
    QByteArray field = text.left(size);
    field.append(QByteArray(size - field.size(), '\0'));
    return field;
}

bool isOneOf(qint64 n, std::initializer_list<qint64> values)
{
    return std::find(values.begin(), values.end(), n) != values.end();
}

bool printable(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c < u'\x7f'; });
}

QString layoutText(const ReadResult& r)
{
    const QString model = QString::fromLatin1(model::modelRow(r.model.m_nDeviceCode).orderCode);
    if (r.hasHeader)
        return QStringLiteral("a %1 setting file of version %2").arg(model, r.version);
    QString text = QStringLiteral("a %1 setting file of a version before 1.3.0").arg(model);
    // Without a header these bytes can be setting values, so they are quoted just when they happen
    // to be readable text.
    if (printable(r.version))
        text += QStringLiteral(" (version text \"%1\")").arg(r.version);
    return text;
}

QString truncatedText(qint64 n)
{
    return QStringLiteral("The file is too short to be a setting file (%1 bytes).").arg(n);
}

// Layout flags the older tool versions left out, recognised by file length.
void applyLengthFlags(ModelContext& m, qint64 n)
{
    // A length means something only together with its model: 884 bytes sets the flag on RUNA and
    // RUNAIR models and says nothing on a TOVL one. Flags without a matching rule keep what
    // ResetLayoutFlags gave them.
    const int code = m.m_nDeviceCode;
    if (((code == 0 || code == 1) && n == 716) || (code == 3 && isOneOf(n, {816, 784})) ||
        (m.IsRUNA() && isOneOf(n, {896, 884})) || (m.IsRUNAIR() && n == 884))
        m.m_bHasTocrResetType = true;
    if (m.IsTOVL() && n == 956) {
        m.m_bHasDnpLinkSettings = true;
        m.m_bHasFrequencyTracking = true;
    }
    if ((m.IsTOVL() && isOneOf(n, {968, 984, 988})) || ((code == 4 || code == 5) && n == 844))
        m.m_bHasFrequencyTracking = true;
}

// Where the values of a file without a version header start.
qint64 legacyValuesOffset(const ModelContext& m, qint64 n, bool hasOptionCode)
{
    // 4 is the device code alone; 16 adds the 12-byte option field. The listed lengths mark files
    // whose values start at 16 although no option text was found.
    const bool known = (m.IsNEVA() && n == 1084) || (m.IsRUNA() && n == 892) ||
                       (m.IsMIRA() && n == 1040) || (m.IsDARO() && n == 1000) ||
                       (m.m_nDeviceCode == 5 && n == 856);
    return hasOptionCode || known ? 16 : 4;
}

} // namespace

QString ToolVersion()
{
    // The built-in text, never the language file's: the version decides the
    // file's layout, and a file must read back whatever language wrote it.
    return QString::fromLatin1(txt::ProgramVersion.english);
}

// True when version is at least minimum; mind the argument order. Components compare as numbers,
// so version "1.10.0" passes minimum "1.9.0". Unless both texts are equal, one that is not a
// dotted number gives false, which is how Read treats a file whose version bytes are really
// setting values.
bool CompareVersion(const QString& minimum, const QString& version)
{
    if (version.size() < 3)
        return false;
    if (version == minimum)
        return true;
    if (minimum.isEmpty() || !minimum.contains(u'.'))
        return false;
    const auto v = versionComponents(version);
    const auto m = versionComponents(minimum);
    if (!v || !m)
        return false;
    const size_t count = std::max(v->size(), m->size());
    for (size_t i = 0; i < count; ++i) {
        if (i >= v->size())
            return false;   // "1.3" is not yet "1.3.0"
        const quint64 a = (*v)[i];
        // A part the minimum lacks counts as 0: version "1.3.1" passes minimum "1.3".
        const quint64 b = i < m->size() ? (*m)[i] : 0;
        if (a != b)
            return a > b;
    }
    return true;
}

int YearOfEarliest(std::optional<qint64> birth, std::optional<qint64> modified,
                   std::optional<qint64> statusChanged)
{
    std::optional<qint64> earliest;
    for (const auto& t : {birth, modified, statusChanged})
        if (t && (!earliest || *t < *earliest))
            earliest = t;
    // Used as a file year, 0 lies below 2010 and so does not force "E1" in ApplyOptionCode.
    if (!earliest)
        return 0;
    // The year is that of local time, so a moment close to New Year can fall on either side
    // depending on the time zone.
    const QDate date = QDateTime::fromSecsSinceEpoch(*earliest).toLocalTime().date();
    return date.isValid() ? date.year() : 0;
}

int FileYear(const QString& path)
{
    // Linux has no creation time in the sense of the original platform: the
    // birth time (where statx gives one) is that of this copy of the file, so
    // a file copied with its times kept counts from its modification time.
    const QFileInfo info(path);
    // An invalid time, such as a birth time the file system does not keep, becomes nullopt so that
    // it cannot count as the earliest.
    auto secs = [](const QDateTime& t) -> std::optional<qint64> {
        if (!t.isValid())
            return std::nullopt;
        return t.toSecsSinceEpoch();
    };
    if (!info.exists())
        return 0;
    return YearOfEarliest(secs(info.birthTime()), secs(info.lastModified()),
                          secs(info.metadataChangeTime()));
}

void ResetLayoutFlags(ModelContext& ctx)
{
    // Read starts from a copy of the current model, whose flags may describe another file, so they
    // are set back before this file's own rules apply.
    ctx.m_bSgrCurrentAsDouble = true;
    ctx.m_bHasDnpLinkSettings = true;
    ctx.m_bHasFrequencyTracking = false;
    ctx.m_bHasTocrResetType = false;
}

ReadResult Read(const QByteArray& bytes, int fileYear, const ModelContext& current,
                bool connected)
{
    // Each failure returns early with r.error set. The model in r may then be half settled, so the
    // error has to be looked at first; the caller's own model stays untouched.
    ReadResult r;
    r.model = current;
    ModelContext& m = r.model;
    const qint64 n = bytes.size();
    if (n == 0) {
        r.error = QStringLiteral("The file is empty.");
        return r;
    }
    if (n > kMaxFileBytes) {
        r.error = QStringLiteral("The file is too long to be a setting file (%1 bytes).").arg(n);
        return r;
    }
    if (n < 4) {
        r.error = truncatedText(n);
        return r;
    }
    ResetLayoutFlags(m);

    const int code = readI32(bytes, 0);
    if (!model::isValidDeviceCode(code)) {
        r.error = QStringLiteral("The file names device code %1, which is no relay model "
                                 "(codes 0 to 47).")
                      .arg(code);
        return r;
    }
    // Reading goes on; the flag tells the caller that the file belongs to another model than the
    // connected one.
    if (connected && code != current.m_nDeviceCode)
        r.disconnect = true;

    QString option;
    // An option code is recognised by its first letter. Its field takes bytes 4 to 15, hence the
    // 16 bytes asked for.
    if (n > 4 && bytes[4] == 'L') {
        if (n < 16) {
            r.error = truncatedText(n);
            return r;
        }
        option = fieldText(bytes, 4, 12);
        r.hasOptionCode = true;
    }
    // Assigned even when empty, so the current model's option code does not carry over.
    m.m_strOptionCode = option;
    m.m_nDeviceCode = code;
    r.deviceText = model::DeviceCodeToTypeString(code);
    // Option P has to be known before SetModelNames runs, because it picks the family key of a
    // DARO model.
    model::ApplyOptionCode(m);
    m.SetModelNames();
    m.m_nFileYear = fileYear;

    r.version = fieldText(bytes, 16, 8);
    // Files from 1.3.3 on state their layout flags; the rules by file length
    // describe what earlier versions wrote and would misread a newer file
    // that happens to have one of those lengths.
    const bool byLength = !CompareVersion(QStringLiteral("1.3.3"), r.version);
    qint64 pos = 0;
    // A 1.3.0 header has 4 bytes of device code, 12 of option, 8 of version and 8 of date, 32 in
    // all. From 1.3.3 on, 4 bytes of firmware and 16 of flags make it 52, and an I6 model adds one
    // more.
    if (CompareVersion(QStringLiteral("1.3.0"), r.version)) {
        r.hasHeader = true;
        auto need = [&](qint64 size) { return pos + size <= n; };
        pos = 24;
        // One earlier NEVA version wrote no date.
        if (!(byLength && m.IsNEVA() && n == 1092))
            pos += 8;
        if (CompareVersion(QStringLiteral("1.3.2"), r.version)) {
            if (!need(4)) {
                r.error = truncatedText(n);
                return r;
            }
            r.fileFirmware = fieldText(bytes, pos, 4);
            m.m_strFirmwareVersion = *r.fileFirmware;
            pos += 4;
        } else if (CompareVersion(QStringLiteral("1.3.1"), r.version)) {
            // Version 1.3.1 files store no firmware, so a fixed one is assumed. For 1.3.0 neither
            // branch runs and the current model's firmware stays in force.
            r.fileFirmware = QStringLiteral("1.09");
            m.m_strFirmwareVersion = *r.fileFirmware;
            if (connected)
                r.disconnect = true;
        }
        if (CompareVersion(QStringLiteral("1.3.3"), r.version)) {
            if (!need(16)) {
                r.error = truncatedText(n);
                return r;
            }
            m.m_bHasTocrResetType = readI32(bytes, pos) != 0;
            m.m_bHasDnpLinkSettings = readI32(bytes, pos + 4) != 0;
            m.m_bHasFrequencyTracking = readI32(bytes, pos + 8) != 0;
            m.m_bSgrCurrentAsDouble = readI32(bytes, pos + 12) != 0;
            pos += 16;
        }
        if (m.IsI6()) {
            if (!need(1)) {
                r.error = truncatedText(n);
                return r;
            }
            m.m_nCtSecondary = static_cast<unsigned char>(bytes[pos]);
            pos += 1;
        }
    } else {
        pos = legacyValuesOffset(m, n, r.hasOptionCode);
    }
    r.valuesOffset = pos;

    // Flags and options have to be final before CreateInfoBlocks, since the register maps are
    // built from them.
    if (byLength)
        applyLengthFlags(m, n);
    model::ApplyOptionCode(m);   // now with the file's year
    if (byLength && !connected &&
        ((m.IsNEVA() && isOneOf(n, {1072, 1084, 1092})) || (code == 3 && n == 784)))
        m.m_bSgrCurrentAsDouble = false;
    // Set after ApplyOptionCode, which would otherwise replace it with the E of the option code.
    if (byLength && m.IsNEVA() && n == 1072)
        m.m_strOptionE = QStringLiteral("E1");

    r.blocks = model::CreateInfoBlocks(m);

    // The oldest DARO files lack the IP settings at the head of the system map.
    std::unique_ptr<CInfoSetting> oldSystem;
    if (byLength && m.IsDARO() && n == 1000) {
        r.daroOldSystem = true;
        // A second system block, built for "E0", has the map these files were written with. Its
        // size also replaces that of the normal block in the length sum below.
        ModelContext e0 = m;
        e0.m_strOptionE = QStringLiteral("E0");
        oldSystem = std::make_unique<CInfoSetting>(e0);
    }
    // The sum must match to the byte. Values are found by position alone, so with a wrong block
    // size the values after it would be read from the wrong place.
    qint64 expected = pos;
    for (CRegBlock* block : r.blocks.SettingFileBlocks())
        expected += (block == r.blocks.m_pInfoSetting.get() && oldSystem)
                        ? oldSystem->SerializedSize()
                        : block->SerializedSize();
    r.expectedLength = expected;
    if (n != expected) {
        r.error = QStringLiteral("%1: it has %2 bytes where %3 has %4.")
                      .arg(n < expected ? QStringLiteral("The file ends early")
                                        : QStringLiteral("The file is too long"))
                      .arg(n)
                      .arg(layoutText(r))
                      .arg(expected);
        return r;
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(pos);
    Archive ar(&buffer, Archive::Load);
    CInfoSetting& system = *r.blocks.m_pInfoSetting;
    if (oldSystem) {
        oldSystem->Serialize(ar);
        // The additional entries stand at the head, so old entry i belongs to new entry i + shift:
        // with 3 more entries, old 0 goes to new 3. A negative shift would index before the start.
        const int shift = system.GetCount() - oldSystem->GetCount();
        if (shift < 0) {
            r.error = QStringLiteral("The file's system settings do not fit this model.");
            return r;
        }
        // The values go over as register words: the old entry's word into
        // the entry that now carries it.
        const auto& from = oldSystem->entries();
        const auto& to = system.entries();
        for (size_t i = 0; i < from.size(); ++i) {
            const std::uint16_t word = from[i]->ToRegister();
            to[i + size_t(shift)]->FromRegister(&word);
        }
        m.m_strOptionE = QStringLiteral("E1");
    } else {
        system.Serialize(ar);
        if (r.blocks.m_pInfoEasylogic)
            r.blocks.m_pInfoEasylogic->Serialize(ar);
    }
    // A TOVK file holds one protection block per group, in group order; other models have one at
    // most.
    if (m.IsTOVK()) {
        for (int g = 0; g < CInfoProtection::kGroupCount; ++g) {
            m.m_nCurrentGroup = g;
            r.blocks.m_apInfoProtectionGroup[size_t(g)]->Serialize(ar);
        }
    } else if (r.blocks.m_pInfoProtection) {
        m.m_nCurrentGroup = 0;
        r.blocks.m_pInfoProtection->Serialize(ar);
    }
    return r;
}

void Write(Archive& ar, const ModelContext& ctx, const InfoBlocks& blocks,
           const QString& toolVersion, const QDate& date)
{
    // A failed write throws ArchiveError through this function and can leave a partial output
    // behind.
    ar.writeI32(ctx.m_nDeviceCode);
    if (CompareVersion(QStringLiteral("1.2.19"), toolVersion)) {
        // Without an option code the field is filled with the digit 0. It then does not start with
        // 'L', so Read finds no option code, and the version still begins at byte 16.
        const QByteArray option = ctx.m_strOptionCode.isEmpty()
                                      ? QByteArray("000000000000")
                                      : fixedField(ctx.m_strOptionCode.toLatin1(), 12);
        ar.writeBytes(option.constData(), option.size());
    }
    if (CompareVersion(QStringLiteral("1.3.0"), toolVersion)) {
        const QByteArray version = fixedField(toolVersion.toLatin1(), 8);
        ar.writeBytes(version.constData(), version.size());
        // The field is eight characters in either case: 5 March 2024 gives "20240305", an invalid
        // date or a year outside 0..9999 gives zeros. Read steps over it without using it.
        const QByteArray day =
            date.isValid() && date.year() >= 0 && date.year() <= 9999
                ? QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day())
                      .toLatin1()
                : QByteArray("00000000");
        ar.writeBytes(day.constData(), 8);
    }
    if (CompareVersion(QStringLiteral("1.3.2"), toolVersion)) {
        // Four bytes hold "2.06" exactly; a longer text loses its end.
        const QByteArray firmware = fixedField(ctx.m_strFirmwareVersion.toLatin1(), 4);
        ar.writeBytes(firmware.constData(), firmware.size());
    }
    if (CompareVersion(QStringLiteral("1.3.3"), toolVersion)) {
        // Read expects the four flags in this order, at offsets 0, 4, 8 and 12 of the flag area.
        ar.writeI32(ctx.m_bHasTocrResetType ? 1 : 0);
        ar.writeI32(ctx.m_bHasDnpLinkSettings ? 1 : 0);
        ar.writeI32(ctx.m_bHasFrequencyTracking ? 1 : 0);
        ar.writeI32(ctx.m_bSgrCurrentAsDouble ? 1 : 0);
    }
    if (ctx.IsI6())
        ar.writeU8(ctx.m_nCtSecondary != 0 ? 1 : 0);
    // Nothing is written between the blocks; Read finds them by order and size.
    for (CRegBlock* block : blocks.SettingFileBlocks())
        block->Serialize(ar);
}

} // namespace settingfile
