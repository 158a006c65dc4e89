/*
 * Turns the table rows of a system page into behaviour: whether the block has a setting, when it
 * can be edited, what its control shows and whether typed text is stored. The functions keep no
 * state of their own and work on the row, page spec, model context and block passed in.
 * displayText and takeText both go through editRange, so a CT ratio is shown and stored with the
 * same factor. Combos take a separate path, by index. Address ranges and enable rules read the
 * block as it stands, so a changed protocol or function must be stored before they are asked for.
 */
#include "settings/SystemPage.h"

#include "app/framework/RangeHelpers.h"
#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/ModelContext.h"
#include "model/SignalTables.h"
#include "model/maps/InfoSetting.h"

#include <climits>
#include <cstring>

namespace settings {

namespace {

QStringList listOf(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

// The result is an address inside the block passed in, for blockBinds to compare. A row without an
// accessor, such as the password or the clock, gives null.
const void* boundPointer(const SettingField& f, CInfoSetting& block)
{
    if (f.intField)
        return f.intField(block);
    if (f.doubleField)
        return f.doubleField(block);
    return nullptr;
}

// The match is by address, not by the row's key or register number, so the field must point into
// the same block object whose entries are searched.
bool blockBinds(const CInfoSetting& block, const void* field)
{
    // Without this test a row with no accessor would match an entry whose BoundField() is null.
    if (!field)
        return false;
    for (const auto& e : block.entries())
        if (e->BoundField() == field)
            return true;
    return false;
}

int comProtocolOf(const CInfoSetting& b, bool second)
{
    return second ? b.m_nCom2Protocol : b.m_nComProtocol;
}

// The framework's plain integer and real exchanges accept a whole number
// with blanks around it and nothing else.
std::optional<int> strictInt(const QString& text)
{
    const auto v = num::parseInt(text);
    // The limits are checked before the narrowing cast, so 3000000000 gives no value instead of a
    // wrapped one.
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return std::nullopt;
    return int(*v);
}

} // namespace

QStringList listEntries(ListId list, const ModelContext& ctx, int language, bool turkish,
                        const SignalTables* signalTables)
{
    // Turkish entries need both the row's flag and language 1; either alone leaves the English
    // ones. Both versions keep the same order, because the position is what gets stored.
    const bool tr = turkish && language == 1;
    switch (list) {
    case ListId::None:
        return {};
    case ListId::Function:
        return tr ? listOf({"PASIF", "AKTIF"}) : listOf({"DISABLE", "ENABLE"});
    case ListId::TripRelay:
        // The tables hold a fifth output that no page shows.
        return tr ? listOf({"CIKIS_KONTAK_1", "CIKIS_KONTAK_2", "CIKIS_KONTAK_3", "CIKIS_KONTAK_4"})
                  : listOf({"CONT_OUT_1", "CONT_OUT_2", "CONT_OUT_3", "CONT_OUT_4"});
    case ListId::Frequency:
        return listOf({"60", "50"});
    case ListId::BaudShort:
        // The three baud lists begin alike and the longer ones only append, so an index means the
        // same rate in each: 5 is 19200.
        return listOf({"300", "1200", "2400", "4800", "9600", "19200", "38400"});
    case ListId::BaudLong:
        return listOf({"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600"});
    case ListId::BaudVante:
        return listOf({"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    case ListId::ProtocolFull:
        return listOf({"DNP3.0", "MODBUS", "IEC870-5-103"});
    case ListId::ProtocolC2:
        return listOf({"DNP3.0", "MODBUS"});
    case ListId::ProtocolC3:
        // MODBUS is entry 0 here but entry 1 in ProtocolFull, so the same stored number needs a
        // listCoding of 1 with this list.
        return listOf({"MODBUS", "IEC870-5-103"});
    case ListId::ProtocolModbus:
        return listOf({"MODBUS"});
    case ListId::LinkConfirm:
        return listOf({"NEVER", "ALWAYS", "SOMETIMES"});
    case ListId::WaveformTOVK:
        return listOf({"16*50", "8*100", "4*200"});
    case ListId::WaveformTOVB:
        return listOf({"8*12", "16*6"});
    case ListId::WaveformOther:
        return listOf({"10*12", "20*6"});
    case ListId::TriggerSource:
        // Without signal tables the list is empty, and comboIndex with a count of 0 then selects
        // nothing.
        return signalTables ? signalTables->SignalComboNames(ctx, language) : QStringList();
    }
    return {};
}

bool isOffered(const SettingField& f, const CInfoSetting& block)
{
    switch (f.kind) {
    case FieldKind::Password:
        return true;
    case FieldKind::ClockDate:
    case FieldKind::ClockTime:
        // The clock rows have no accessor, so the year entry decides for both date and time.
        return blockBinds(block, &block.m_nYear);
    default:
        // The accessors take a non-const block; the pointer obtained here is only compared, never
        // written through.
        return blockBinds(block, boundPointer(f, const_cast<CInfoSetting&>(block)));
    }
}

// One offered field is enough, and a group without fields is not offered.
bool isOffered(const SettingGroup& g, const CInfoSetting& block)
{
    for (const auto& f : g.fields)
        if (isOffered(f, block))
            return true;
    return false;
}

bool ruleHolds(Rule rule, const ModelContext& ctx, const CInfoSetting& b)
{
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::Never:
        return false;
    case Rule::ComOn:
        return b.m_nComFunction != 0;
    case Rule::Com2On:
        return b.m_nCom2Function != 0;
    case Rule::TcsOn:
        return b.m_nTcsFunction != 0;
    case Rule::WearOn:
        return b.m_nCbWearFunction != 0;
    case Rule::DnpActive:
        // The protocol is looked at only while COM1 is on; a DNP protocol left stored with COM1
        // off does not activate the rule.
        return b.m_nComFunction != 0 && model::IsDnpProtocol(ctx, b.m_nComProtocol);
    }
    return false;
}

int comboIndex(const SettingField& f, CInfoSetting& block, int count)
{
    if (!f.intField)
        return -1;
    // With a coding of 1 and a one-entry list, stored 1 gives index 0, while stored 0 gives -1 and
    // so no selection.
    const int index = *f.intField(block) - f.listCoding;
    return index >= 0 && index < count ? index : -1;
}

// A negative index means nothing is selected and leaves the field alone, so a stored value outside
// the list survives. The upper end is not checked here.
void storeComboIndex(const SettingField& f, CInfoSetting& block, int index)
{
    if (f.intField && index >= 0)
        *f.intField(block) = index + f.listCoding;
}

// Starts from the row's own numbers and replaces them where the range depends on the model. A CT
// row on a page without a ctRule keeps the row's numbers and factor 1.
EditRange editRange(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                    CInfoSetting& block)
{
    EditRange r{f.min, f.max, f.step, f.scale, 1};
    switch (f.range) {
    case RangeKind::Fixed:
        break;
    case RangeKind::SlaveAddressCom1:
    case RangeKind::SlaveAddressCom2: {
        const auto a = model::SlaveAddressRange(ctx, comProtocolOf(block, f.range == RangeKind::SlaveAddressCom2));
        r.min = a.low;
        r.max = a.high;
        r.step = 1;
        r.scale = 1;
        break;
    }
    case RangeKind::CtRatio:
        if (page.ctRule) {
            const CtRule ct = page.ctRule(ctx);
            r.min = ct.min;
            r.max = ct.max;
            r.step = ct.step;
            r.scale = 1;
            // takeText divides by this factor, so zero or a negative value becomes 1.
            r.factor = ct.factor > 0 ? ct.factor : 1;
        }
        break;
    }
    return r;
}

QString rangeLabelText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                       CInfoSetting& block)
{
    // A fixed text wins over the computed one, so a row whose range follows the model must leave
    // rangeText null.
    if (f.rangeText)
        return QString::fromLatin1(f.rangeText);
    switch (f.range) {
    case RangeKind::SlaveAddressCom1:
    case RangeKind::SlaveAddressCom2:
        return model::AddressRangeText(ctx, comProtocolOf(block, f.range == RangeKind::SlaveAddressCom2));
    case RangeKind::CtRatio:
        return page.ctRule ? page.ctRule(ctx).rangeText : QString();
    case RangeKind::Fixed:
        break;
    }
    return {};
}

QString unitLabelText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx)
{
    // Here the rule wins over the row: a unit set on a CT row is ignored once the page has a
    // ctRule.
    if (f.range == RangeKind::CtRatio && page.ctRule)
        return page.ctRule(ctx).unit;
    return f.unit ? QString::fromLatin1(f.unit) : QString();
}

QString passwordText(const CInfoSetting& block)
{
    // The length is bounded because a four-character password need not be followed by a terminator
    // within those four bytes; a shorter one ends at its first null.
    return QString::fromLatin1(block.m_szPassword, int(strnlen(block.m_szPassword, 4)));
}

QString displayText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                    CInfoSetting& block)
{
    switch (f.kind) {
    case FieldKind::Password:
        return passwordText(block);
    case FieldKind::ClockDate:
        return QStringLiteral("%1/%2/%3").arg(block.m_nYear).arg(block.m_nMonth).arg(block.m_nDay);
    case FieldKind::ClockTime:
        // The parts are not zero-padded: 9 h, 5 min, 7 s and 30 ms read "9:5:7.30".
        return QStringLiteral("%1:%2:%3.%4")
            .arg(block.m_nHour)
            .arg(block.m_nMinute)
            .arg(block.m_nSecond)
            .arg(block.m_nMillisecond);
    case FieldKind::Int:
        return f.intField ? QString::number(*f.intField(block)) : QString();
    case FieldKind::SteppedInt: {
        if (!f.intField)
            return {};
        const EditRange r = editRange(f, page, ctx, block);
        // Widened before multiplying so that a large stored ratio cannot overflow int. Stored 120
        // with factor 5 shows 600.
        return QString::number(qint64(*f.intField(block)) * r.factor);
    }
    case FieldKind::Double:
        return f.doubleField ? fw::formatScaled(*f.doubleField(block), f.scale) : QString();
    case FieldKind::Combo:
    case FieldKind::EditCombo:
        return {};
    }
    return {};
}

// Each edit kind parses, checks the range and writes last, so every failure returns before the
// field is touched. Entering the value already held succeeds with changed false, and so does a row
// without an accessor.
TakeResult takeText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                    CInfoSetting& block, const QString& text)
{
    TakeResult r;
    switch (f.kind) {
    case FieldKind::Int: {
        if (!f.intField)
            return r;
        const auto v = strictInt(text);
        if (!v) {
            r.ok = false;
            r.message = ui::str(txt::EnterInteger);
            return r;
        }
        // Worked out at the time of the exchange, so a slave address is checked against the
        // protocol now in the block.
        const EditRange range = editRange(f, page, ctx, block);
        if (*v < range.min || *v > range.max) {
            r.ok = false;
            r.message = fw::intRangeMessage(int(range.min), int(range.max));
            return r;
        }
        int& field = *f.intField(block);
        r.changed = field != *v;
        field = *v;
        return r;
    }
    case FieldKind::SteppedInt: {
        if (!f.intField)
            return r;
        // Checked first so that text which is no whole number gets the integer message; the number
        // itself is taken from saveScaledInt below.
        if (!strictInt(text)) {
            r.ok = false;
            r.message = ui::str(txt::EnterInteger);
            return r;
        }
        const EditRange range = editRange(f, page, ctx, block);
        // Limits and step are in shown units, while the field holds the shown value divided by the
        // factor: with factor 5 an accepted 600 is stored as 120.
        const fw::ScaledInt s =
            fw::saveScaledInt(text, int(range.min), int(range.max), range.step, range.scale);
        if (!s.ok) {
            r.ok = false;
            r.message = s.message;
            return r;
        }
        // The relay holds the ratio on its own base: shown = stored x factor.
        const int stored = s.value / range.factor;
        int& field = *f.intField(block);
        r.changed = field != stored;
        field = stored;
        return r;
    }
    case FieldKind::Double: {
        if (!f.doubleField)
            return r;
        if (!num::parseDouble(text)) {
            r.ok = false;
            r.message = ui::str(txt::EnterNumber);
            return r;
        }
        const EditRange range = editRange(f, page, ctx, block);
        const fw::ScaledDouble s = fw::saveScaledDouble(text, range.min, range.max, range.step, range.scale);
        if (!s.ok) {
            r.ok = false;
            r.message = s.message;
            return r;
        }
        double& field = *f.doubleField(block);
        // Compared after saveScaledDouble has processed the text, so different spellings of one
        // number do not count as a change.
        r.changed = field != s.value;
        field = s.value;
        return r;
    }
    case FieldKind::Password:
    case FieldKind::ClockDate:
    case FieldKind::ClockTime:
    case FieldKind::Combo:
    case FieldKind::EditCombo:
        // Read-only displays; combos store their index on selection.
        return r;
    }
    return r;
}

} // namespace settings
