/*
 * Turns table-driven descriptions of settings rows into what a page shows and stores. A row names
 * a register; entryOf or rowEntry finds its entry in the current block or stage, and values are
 * read and written through the entry's pointer. Rules decide visibility, enabling, lists and
 * limits, often from the same registers. shownText and takeText are opposites for edit fields, as
 * comboIndex and storeComboIndex are for combos, so a change to the factor, octet order or list
 * coding must be made on both sides.
 */
#include "settings/Binder.h"
#include "settings/protect/CurveLists.h"

#include "framework/RangeHelpers.h"
#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/TimeText.h"
#include "model/ModelContext.h"
#include "model/SignalTables.h"
#include "model/maps/InfoSetting.h"
#include "settings/ContactLogic.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace settings {

namespace {

// A null entry and an entry of another type both give null, so callers need one test for a
// register that is missing or not an integer. The pointer leads straight to the stored value.
int* intFieldOf(CRegEntry* e)
{
    auto* i = dynamic_cast<CRegInt*>(e);
    return i ? i->m_pValue : nullptr;
}

double* doubleFieldOf(CRegEntry* e)
{
    auto* d = dynamic_cast<CRegDouble*>(e);
    return d ? d->m_pValue : nullptr;
}

// Decimals of a register's resolution: 0.1 gives 1, 0.01 gives 2.
int decimalsOfScale(double scale)
{
    if (!(scale > 0) || scale >= 1)
        return 0;
    // Rounded, because the logarithm of a value such as 0.001 can land just under a whole number
    // and a plain cast would drop one decimal.
    return int(std::lround(-std::log10(scale)));
}

int scaleOfDecimals(int decimals)
{
    int scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return scale;
}

// The framework's plain integer exchange accepts a whole number with blanks
// around it and nothing else.
std::optional<int> strictInt(const QString& text)
{
    const auto v = num::parseInt(text);
    // Tested before the narrowing, so 3000000000 is refused instead of turning into another
    // number.
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return std::nullopt;
    return int(*v);
}

Reg shifted(Reg reg, int by)
{
    Reg r = reg;
    r.value += by;
    return r;
}

// A register that cannot be found reads as 0, so NonZero fails on it and Equals with value 0
// holds. Negate is applied last: a negated Never is true in every case.
bool condHolds(const Cond& c, const PageEnv& env)
{
    bool v = false;
    switch (c.op) {
    case Cond::Op::Never:
        v = false;
        break;
    case Cond::Op::NonZero:
        v = registerValue(c.reg, env) != 0;
        break;
    case Cond::Op::Equals:
        v = registerValue(c.reg, env) == c.value;
        break;
    case Cond::Op::DnpProtocol:
        v = model::IsDnpProtocol(env.ctx, int(registerValue(c.reg, env)));
        break;
    case Cond::Op::Model:
        // The member function takes precedence over test; with neither set the condition is false
        // before negation.
        v = c.member ? (env.ctx.*c.member)() : (c.test && c.test(env.ctx));
        break;
    case Cond::Op::FirmwareAtLeast:
        v = env.ctx.GetFirmwareVersionNumber() >= c.value;
        break;
    }
    return c.negate ? !v : v;
}

} // namespace

QString passwordText(const CInfoSetting& block)
{
    // At most four characters are read, so a password that fills them needs no terminator, and a
    // shorter one ends at its null.
    return QString::fromLatin1(block.m_szPassword, int(strnlen(block.m_szPassword, 4)));
}

// Null when there is no block, when the register is unnamed, or when a stage register is asked for
// and env has no stage.
CRegEntry* entryOf(Reg reg, const PageEnv& env)
{
    if (!env.block || !reg.named())
        return nullptr;
    if (!reg.inStage)
        return env.block->EntryAt(reg.value);
    return env.stage ? env.block->StageEntry(*env.stage, reg.value) : nullptr;
}

CRegEntry* rowEntry(const Row& row, const PageEnv& env)
{
    if (CRegEntry* e = entryOf(row.reg, env))
        return e;
    // A staged row marked keepsLocal falls back to the entry the block holds for it when the
    // normal lookup finds none, so the row can stay bound.
    if (row.keepsLocal && row.reg.inStage && env.block && env.stage)
        return env.block->HeldStageEntry(*env.stage, row.reg.value);
    return nullptr;
}

// Uses entryOf and not rowEntry, so rules never see a held entry: such a register counts as 0 here
// although its row can show a value.
double registerValue(Reg reg, const PageEnv& env)
{
    CRegEntry* e = entryOf(reg, env);
    if (int* i = intFieldOf(e))
        return *i;
    if (double* d = doubleFieldOf(e))
        return *d;
    return 0;
}

bool holds(const Rule& rule, const PageEnv& env)
{
    if (rule.count == 0)
        return true;
    for (int i = 0; i < rule.count; ++i) {
        const bool v = condHolds(rule.conds[size_t(i)], env);
        if (rule.any && v)
            return true;
        if (!rule.any && !v)
            return false;
    }
    // Reached when no condition settled it: with any set, none held, so the rule is false;
    // otherwise none failed, so it is true.
    return !rule.any;
}

bool isBound(const Row& row, const PageEnv& env)
{
    switch (row.kind) {
    case Kind::Password:
    case Kind::Label:
        return true;
    case Kind::ClockDate:
    case Kind::ClockTime:
    case Kind::IpAddress: {
        // A date takes 3 registers in a row, a clock time or an address 4. One missing register
        // leaves the whole row unbound.
        const int n = row.kind == Kind::ClockDate ? 3 : 4;
        for (int i = 0; i < n; ++i)
            if (!entryOf(shifted(row.reg, i), env))
                return false;
        return true;
    }
    default:
        return rowEntry(row, env) != nullptr;
    }
}

// Looks at binding only, not at the rows' own visible rules. A single label or password row is
// enough, as those count as bound without a register.
bool isOffered(const Group& group, const PageEnv& env)
{
    if (!holds(group.visible, env))
        return false;
    for (const Row& r : group.rows)
        if (isBound(r, env))
            return true;
    return false;
}

// Three answers: false when the row is unbound, no value when visibleKnown does not hold,
// otherwise the visible rule. Binding is tested first, so an unbound row is never reported as
// undecided.
std::optional<bool> visibility(const Row& row, const PageEnv& env)
{
    if (!isBound(row, env))
        return false;
    if (row.visibleKnown.count > 0 && !holds(row.visibleKnown, env))
        return std::nullopt;
    return holds(row.visible, env);
}

bool isEnabled(const Row& row, const PageEnv& env)
{
    return holds(row.enable, env);
}

bool isEditKind(Kind kind)
{
    return kind == Kind::Int || kind == Kind::SteppedInt || kind == Kind::Double || kind == Kind::IpAddress;
}

bool isComboKind(Kind kind)
{
    return kind == Kind::Combo || kind == Kind::EditCombo;
}

QString captionText(const Row& row)
{
    QString text = row.caption.id != 0 ? ui::str(row.caption) : QString::fromUtf8(row.caption.english);
    if (row.suffix)
        text += QString::fromLatin1(row.suffix);
    return text;
}

QString captionText(const Group& group)
{
    return group.caption.id != 0 ? ui::str(group.caption) : QString::fromUtf8(group.caption.english);
}

// For combos the position of an entry, offset by the row's listCoding, is what gets stored, so
// inserting or reordering entries changes the meaning of saved values.
QStringList listEntries(ListId list, const PageEnv& env, bool turkish)
{
    const bool tr = turkish && env.language == 1;
    switch (list) {
    case ListId::None:
        return {};
    case ListId::Function:
        return tr ? listOf({"PASIF", "AKTIF"}) : listOf({"DISABLE", "ENABLE"});
    case ListId::TripRelay:
        // The relay knows a fifth output that no page offers.
        return tr ? listOf({"CIKIS_KONTAK_1", "CIKIS_KONTAK_2", "CIKIS_KONTAK_3", "CIKIS_KONTAK_4"})
                  : listOf({"CONT_OUT_1", "CONT_OUT_2", "CONT_OUT_3", "CONT_OUT_4"});
    case ListId::Frequency:
        return listOf({"60", "50"});
    case ListId::BaudShort:
        return listOf({"300", "1200", "2400", "4800", "9600", "19200", "38400"});
    case ListId::BaudLong:
        return listOf({"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600"});
    case ListId::BaudVante:
        return listOf({"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    case ListId::NoYes:
        return listOf({"NO", "YES"});
    case ListId::ContactFunction:
        return listOf({"LIVE_S1", "LIVE_S2", "VOLT_BLK", "FREQ_BLK", "ASYNC_BLK", "VI_ERR", "SYS_ERR"});
    case ListId::ProtocolFull:
        return listOf({"DNP3.0", "MODBUS", "IEC870-5-103"});
    case ListId::ProtocolC2:
        return listOf({"DNP3.0", "MODBUS"});
    case ListId::ProtocolC3:
        return listOf({"MODBUS", "IEC870-5-103"});
    case ListId::ProtocolVariant:
        return listEntries(env.ctx.IsVariantC3() ? ListId::ProtocolC3 : ListId::ProtocolC2, env, turkish);
    case ListId::ProtocolModbus:
        return listOf({"MODBUS"});
    case ListId::DataLogMode:
        return listOf({"CONTINEOUS", "ONE TIME"});
    case ListId::DcmaOutput:
        return listOf({"IA", "IB", "IC", "IN"});
    case ListId::LinkConfirm:
        return listOf({"NEVER", "ALWAYS", "SOMETIMES"});
    case ListId::WaveformTOVK:
        return listOf({"16*50", "8*100", "4*200"});
    case ListId::WaveformTOVB:
        return listOf({"8*12", "16*6"});
    case ListId::WaveformOther:
        return listOf({"10*12", "20*6"});
    case ListId::Signals:
        return env.signalTables ? env.signalTables->SignalComboNames(env.ctx, env.language) : QStringList();
    case ListId::LogicType:
        return logicTypeNames();
    case ListId::ResetType:
        return resetTypeNames();
    case ListId::ResetInput:
        return resetInputNames(env.language);
    case ListId::ContactInputFunction:
        return contactInputFunctions(env.ctx, env.language);
    case ListId::OutputSignals: {
        // outputSignalNames takes a table by reference, so an empty static one stands in when env
        // has none.
        static const SignalTables none;
        return outputSignalNames(env.ctx, env.language, env.signalTables ? *env.signalTables : none);
    }
    case ListId::PtConnection:
        return listOf({"WYE", "DELTA"});
    case ListId::CurveList:
        return protect::curveListEntries(g_szCurveList);
    case ListId::CurveListTOVB:
        return protect::curveListEntries(g_szCurveListTOVB);
    case ListId::CurveListTOVK:
        return protect::curveListEntries(g_szCurveListTOVK);
    case ListId::InputSwitch:
        return listOf({"NONE", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4"});
    case ListId::PrepareCondition:
        return tr ? listOf({"L_ON", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3", "GIR_KONT_4"})
                  : listOf({"L_ON", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4"});
    case ListId::TocResetType:
        return listOf({"INST", "TIMED"});
    case ListId::Direction:
        return listOf({"None", "Forward", "Reverse"});
    case ListId::VoltageMode:
        return listOf({"DEFINITE TIME", "INVERSE CURVE"});
    case ListId::GroundVoltageMode:
        return listOf({"DEFINITE TIME", "INVERSE_TRIP", "INVERSE_ALARM"});
    case ListId::FrequencyMode:
        return listOf({"UNDER", "OVER"});
    }
    return {};
}

QStringList listEntries(const Row& row, const PageEnv& env)
{
    // The first case that holds wins, so the order of listCases matters; row.list is the fallback.
    for (const ListCase& c : row.listCases)
        if (holds(c.when, env))
            return listEntries(c.list, env, row.turkishList);
    return listEntries(row.list, env, row.turkishList);
}

Limits limitsOf(const Row& row, const PageEnv& env)
{
    Limits l = row.range;
    // rangeOf, when set, replaces both the fixed range and the cases. Otherwise the first case
    // that holds replaces the fixed range.
    if (row.rangeOf) {
        l = row.rangeOf(env);
    } else {
        for (const LimitsCase& c : row.rangeCases)
            if (holds(c.when, env)) {
                l = c.limits;
                break;
            }
    }
    const CRegEntry* e = rowEntry(row, env);
    const double scale = e && row.kind == Kind::Double ? e->m_dScale : 1.0;
    // Fills in what the table left open. A double register with resolution 0.01 gets step 0.01 and
    // 2 decimals; other kinds get step 1 and no decimals.
    if (!(l.step > 0))
        l.step = scale;
    if (l.decimals < 0)
        l.decimals = row.kind == Kind::Double ? decimalsOfScale(scale) : 0;
    // takeText divides by the factor, so it must not be zero.
    if (l.factor < 1)
        l.factor = 1;
    return l;
}

QString rangeLabelText(const Row& row, const PageEnv& env)
{
    if (row.rangeText)
        return QString::fromLatin1(row.rangeText);
    return limitsOf(row, env).text;
}

QString unitLabelText(const Row& row, const PageEnv& env)
{
    const Limits l = limitsOf(row, env);
    if (!l.unit.isEmpty())
        return l.unit;
    return row.unit ? QString::fromLatin1(row.unit) : QString();
}

std::uint32_t modifiedBit(const Row& row, const PageEnv& env)
{
    return row.bit != 0 ? row.bit : env.pageBit;
}

QString shownText(const Row& row, const PageEnv& env)
{
    switch (row.kind) {
    case Kind::Password: {
        const auto* setting = dynamic_cast<const CInfoSetting*>(env.block);
        return setting ? passwordText(*setting) : QString();
    }
    case Kind::ClockDate:
        return timetext::date(int(registerValue(row.reg, env)), int(registerValue(shifted(row.reg, 1), env)),
                              int(registerValue(shifted(row.reg, 2), env)));
    case Kind::ClockTime:
        return timetext::clock(int(registerValue(row.reg, env)), int(registerValue(shifted(row.reg, 1), env)),
                               int(registerValue(shifted(row.reg, 2), env)), int(registerValue(shifted(row.reg, 3), env)));
    case Kind::Int:
        if (const int* v = intFieldOf(rowEntry(row, env)))
            return QString::number(*v);
        return {};
    case Kind::SteppedInt:
        // The product is worked out in 64 bits, as the stored value times its factor may exceed an
        // int.
        if (const int* v = intFieldOf(rowEntry(row, env)))
            return QString::number(qint64(*v) * limitsOf(row, env).factor);
        return {};
    case Kind::Double:
        if (const double* v = doubleFieldOf(rowEntry(row, env))) {
            const Limits l = limitsOf(row, env);
            const double shown = *v * l.factor;
            const QString text = fw::formatScaled(shown, scaleOfDecimals(l.decimals));
            // Zero padding applies only to values within the limits: with width 5, 1.50 becomes
            // 01.50, while an out-of-range value stays as it is.
            if (l.width > 0 && shown >= l.min && shown <= l.max)
                return text.rightJustified(l.width, u'0');
            return text;
        }
        return {};
    case Kind::IpAddress: {
        // The highest register holds the first octet, so registers with 4, 3, 2, 1 in rising order
        // are shown as 1, 2, 3, 4.
        QStringList octets;
        for (int i = 3; i >= 0; --i)
            octets << QString::number(int(registerValue(shifted(row.reg, i), env)));
        return octets.join(u'.');
    }
    case Kind::Label:
        return captionText(row);
    case Kind::Combo:
    case Kind::EditCombo:
        return {};
    }
    return {};
}

int comboIndex(const Row& row, const PageEnv& env, int count)
{
    const int* v = intFieldOf(rowEntry(row, env));
    if (!v)
        return -1;
    // With a listCoding of 1, a stored 3 is entry 2. A stored value outside the list gives -1
    // instead of a wrong entry.
    const int index = *v - row.listCoding;
    return index >= 0 && index < count ? index : -1;
}

// Undoes comboIndex: entry 2 with a listCoding of 1 is stored as 3. True means written, not
// changed; a negative index leaves the register alone.
bool storeComboIndex(const Row& row, const PageEnv& env, int index)
{
    int* v = intFieldOf(rowEntry(row, env));
    if (!v || index < 0)
        return false;
    *v = index + row.listCoding;
    return true;
}

// Checks the text, then writes it to the register. Each refusal returns with ok false and a
// message before anything is written, so the old value stays. A number row without a usable field
// returns the untouched result and stores nothing.
TakeResult takeText(const Row& row, const PageEnv& env, const QString& text)
{
    TakeResult r;
    CRegEntry* entry = rowEntry(row, env);
    switch (row.kind) {
    case Kind::Int: {
        int* field = intFieldOf(entry);
        if (!field)
            return r;
        const auto v = strictInt(text);
        if (!v) {
            r.ok = false;
            r.message = ui::str(txt::EnterInteger);
            return r;
        }
        const Limits l = limitsOf(row, env);
        if (*v < l.min || *v > l.max) {
            r.ok = false;
            r.message = fw::intRangeMessage(int(l.min), int(l.max));
            return r;
        }
        // Compared before the assignment; afterwards the two would be equal every time.
        r.changed = *field != *v;
        *field = *v;
        return r;
    }
    case Kind::SteppedInt: {
        int* field = intFieldOf(entry);
        if (!field)
            return r;
        // Only a check for whole-number text; saveScaledInt takes the text again to apply the
        // limits and step.
        if (!strictInt(text)) {
            r.ok = false;
            r.message = ui::str(txt::EnterInteger);
            return r;
        }
        // Limits are in shown units, so they are applied before the division. With factor 5, an
        // accepted 600 is stored as 120, and shownText multiplies it back to 600.
        const Limits l = limitsOf(row, env);
        const fw::ScaledInt s = fw::saveScaledInt(text, int(l.min), int(l.max), l.step, 1);
        if (!s.ok) {
            r.ok = false;
            r.message = s.message;
            return r;
        }
        // The relay may hold the value on its own base: shown = stored x factor.
        const int stored = s.value / l.factor;
        r.changed = *field != stored;
        *field = stored;
        return r;
    }
    case Kind::Double: {
        double* field = doubleFieldOf(entry);
        if (!field)
            return r;
        if (!num::parseDouble(text)) {
            r.ok = false;
            r.message = ui::str(txt::EnterNumber);
            return r;
        }
        const Limits l = limitsOf(row, env);
        const fw::ScaledDouble s =
            fw::saveScaledDouble(text, l.min, l.max, l.step, scaleOfDecimals(l.decimals));
        if (!s.ok) {
            r.ok = false;
            r.message = s.message;
            return r;
        }
        const double stored = s.value / l.factor;
        r.changed = *field != stored;
        *field = stored;
        return r;
    }
    case Kind::IpAddress: {
        // An empty field counts as 0, as the address control gives it.
        const QStringList parts = text.split(u'.');
        // The split keeps empty parts, so "1..3.4" still has 4 parts and its second octet is 0.
        if (parts.size() != 4) {
            r.ok = false;
            r.message = fw::intRangeMessage(0, 255);
            return r;
        }
        // Octets are collected first and written in a second loop, so a bad last octet leaves all
        // four registers as they were.
        std::array<int, 4> octets{};
        for (int i = 0; i < 4; ++i) {
            const QString part = parts[i].trimmed();
            const auto v = part.isEmpty() ? std::optional<int>(0) : strictInt(part);
            if (!v || *v < 0 || *v > 255) {
                r.ok = false;
                r.message = fw::intRangeMessage(0, 255);
                return r;
            }
            octets[size_t(i)] = *v;
        }
        for (int i = 0; i < 4; ++i) {
            // Mirrors shownText: the first octet goes to the highest register, reg + 3.
            int* field = intFieldOf(entryOf(shifted(row.reg, 3 - i), env));
            if (!field)
                continue;
            r.changed = r.changed || *field != octets[size_t(i)];
            *field = octets[size_t(i)];
        }
        return r;
    }
    case Kind::Password:
    case Kind::ClockDate:
    case Kind::ClockTime:
    case Kind::Label:
    case Kind::Combo:
    case Kind::EditCombo:
        // Read-only displays; combos store their index on selection.
        return r;
    }
    return r;
}

} // namespace settings
