/*
 * Turns relay register words into what the monitor pages show: field texts, lamp states, phasor
 * triads, the synchro-check diagram and the harmonic rows. The functions for fields, lamps and
 * triads take a MonitorBlocks, find the register's entry in the block of its source, then take the
 * word last read, or the block's own value when none was read. The entry supplies the scale in
 * either case, so a register missing from the block has no value to show even if a word for it
 * exists. Only TakeWords changes a block.
 */
#include "monitor/MonitorModel.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "model/RegBlock.h"
#include "model/maps/InfoMonitoring.h"
#include "monitor/MonitorFormat.h"

#include <cmath>

namespace monitor {

namespace {

const CRegBlock* blockOf(Source source, const MonitorBlocks& b)
{
    switch (source) {
    case Source::Measure: return b.measure;
    case Source::Status: return b.status;
    case Source::Monitoring: return b.monitoring;
    // Counters have no register block; FieldText reads them from the counter array before it gets
    // here.
    case Source::Counter: return nullptr;
    }
    return nullptr;
}

const RegisterWords* wordsOf(Source source, const MonitorBlocks& b)
{
    if (!b.words)
        return nullptr;
    switch (source) {
    case Source::Measure: return &b.words->measure;
    case Source::Status: return &b.words->status;
    case Source::Monitoring: return &b.words->monitoring;
    case Source::Counter: return nullptr;
    }
    return nullptr;
}

// The word of an entry of the source's block: as read, or the block's
// value where no word was read.
std::uint16_t wordOf(const CRegEntry& e, Source source, const MonitorBlocks& b)
{
    if (const RegisterWords* words = wordsOf(source, b)) {
        const auto it = words->find(e.m_nAddress);
        if (it != words->end())
            return it->second;
    }
    // The entry encodes its current value back into a register word, so both sources go through
    // the same scaling.
    return e.ToRegister();
}

// The cut magnitude of a measurement register as a number.
double cutValue(const CRegEntry& e, int cut, const MonitorBlocks& b)
{
    // Going through the field's text gives the diagram the same cut number the field prints: word
    // 1239 at scale 0.001 with cut 2 yields 1.23.
    return CutText(wordOf(e, Source::Measure, b), e.m_dScale, cut, cut).toDouble();
}

} // namespace

// The result only borrows the document's blocks and counter array, so it must not outlive them.
// Its words stay null, which makes lookups use the block values until the caller sets them.
MonitorBlocks BlocksOf(const CKVZSetDoc& doc)
{
    MonitorBlocks b;
    b.measure = doc.m_pInfoMeasure.get();
    b.status = doc.m_pInfoStatus.get();
    b.monitoring = doc.m_pInfoMonitoring.get();
    b.counters = doc.m_anFaultCounters;
    return b;
}

void TakeWords(CRegBlock& block, const RegisterWords& words)
{
    for (const auto& e : block.entries()) {
        const auto it = words.find(e->m_nAddress);
        if (it != words.end())
            e->FromRegister(&it->second);
    }
}

QString DegreeText(int language)
{
    return language == 1 ? QString(QChar(0x00B0)) : ui::str(txt::Degree);
}

QString FieldText(const ValueField& f, const MonitorBlocks& blocks, int language)
{
    if (f.kind == FieldKind::Fixed)
        return f.initial;
    // For a counter, reg is an index into the counter array and not a relay address, hence the
    // range check.
    if (f.source == Source::Counter) {
        if (!blocks.counters || f.reg < 0 || f.reg >= kFaultCounterCount)
            return f.initial;
        return QString::number(blocks.counters[f.reg]);
    }
    const CRegEntry* e = EntryAt(blockOf(f.source, blocks), f.reg);
    if (!e)
        return f.initial;
    const std::uint16_t word = wordOf(*e, f.source, blocks);
    switch (f.kind) {
    case FieldKind::Phasor: {
        // A missing angle register does not blank the field: the magnitude is still shown, with an
        // angle of 0.
        const CRegEntry* a = EntryAt(blockOf(f.source, blocks), f.angleReg);
        const double angle = a ? double(wordOf(*a, f.source, blocks)) * a->m_dScale : 0.0;
        return PhasorText(CutText(word, e->m_dScale, f.cut, f.print), angle, ui::str(txt::Comma),
                          DegreeText(language));
    }
    case FieldKind::Value: return CutText(word, e->m_dScale, f.cut, f.print);
    case FieldKind::Integer: return QString::number(word);
    case FieldKind::Angle: return CutText(word, e->m_dScale, f.cut, f.print) + ui::str(txt::Degree);
    // The register's scale is not used here; word 1500 shows 1.500.
    case FieldKind::Millis: return FixedText(double(word) / 1000.0, 3);
    case FieldKind::ActiveGroup:
        // Groups count from 0 in the relay and from 1 on screen, padded to two characters: word 0
        // gives a blank and 1 after the prefix.
        return ui::str(txt::P) + QString::number(int(word) + 1).rightJustified(2, QLatin1Char(' '));
    case FieldKind::Fixed: break;
    }
    return f.initial;
}

LampState LampStateOf(const Lamp& lamp, const MonitorBlocks& blocks)
{
    if (lamp.reg < 0)
        return LampState::Off;
    const CRegEntry* e = EntryAt(blockOf(lamp.source, blocks), lamp.reg);
    if (!e)
        return LampState::Off;
    const std::uint16_t word = wordOf(*e, lamp.source, blocks);
    // A negative bit number tests the whole word; otherwise only that bit, so v is the bit's
    // value.
    const int v = lamp.bit < 0 ? int(word) : ModelContext::GetBit(word, lamp.bit);
    switch (lamp.rule) {
    // The unlit state depends on the rule: NonZero falls back to Off, Zero and Equals to Grey. A
    // lamp without a register or entry is Off under every rule.
    case LampRule::NonZero: return v != 0 ? LampState::Lit : LampState::Off;
    case LampRule::Zero: return v == 0 ? LampState::Lit : LampState::Grey;
    case LampRule::Equals: return v == lamp.value ? LampState::Lit : LampState::Grey;
    }
    return LampState::Off;
}

std::array<PhasorValue, 3> TriadValues(const Triad& t, const MonitorBlocks& blocks)
{
    std::array<PhasorValue, 3> out{};
    // Magnitude and angle are looked up separately, so a phasor may have one and keep 0 for the
    // other.
    for (int i = 0; i < 3; ++i) {
        if (const CRegEntry* m = EntryAt(blocks.measure, t.mag[i]))
            out[i].magnitude = cutValue(*m, t.cut, blocks);
        if (const CRegEntry* a = EntryAt(blocks.measure, t.ang[i]))
            out[i].angle = double(wordOf(*a, Source::Measure, blocks)) * a->m_dScale;
    }
    return out;
}

VanteDiagramValues VanteValues(const CInfoMonitoring& b)
{
    VanteDiagramValues v;
    const double live = b.m_dThirdVolt;
    // A live level of 1.1 is drawn at 1.0; any other is raised by 0.0001, so 0.8 becomes 0.8001.
    v.liveLevel = live == 1.1 ? live - 0.1 : live + 0.0001;
    v.deadLevel = b.m_dDeadVolt;
    v.ratedVolt = b.m_dRatedVolt;
    auto cut2 = [](double x, double scale) {
        // The block holds scaled values, so the word count is recovered first. Rounding matters:
        // 0.29 / 0.01 is slightly below 29 in binary, and truncating it would show 0.28.
        return CutText(std::uint32_t(std::llround(x / scale)), scale, 2, 2).toDouble();
    };
    v.vs1Magnitude = cut2(b.m_dVs1Magnitude, 0.01);
    v.vs1Angle = 90.0;
    v.vs2Magnitude = cut2(b.m_dVs2Magnitude, 0.01);
    const double a1 = b.m_dVs1Angle;
    const double a2 = b.m_dVs2Angle;
    v.vs2Angle = a2 > a1 ? 90.0 - a2 : a2 == a1 ? 90.0 : 90.0 + a2;
    return v;
}

std::array<float, kHarmonicRegisters / 2> HarmonicValues(const HarmonicWords& words)
{
    std::array<float, kHarmonicRegisters / 2> v{};
    // Float i takes words 2i and 2i+1, high word first: 0x3F80 and 0x0000 give 1.0.
    for (int i = 0; i < kHarmonicRegisters / 2; ++i)
        v[i] = FloatOfWords(words[2 * i], words[2 * i + 1]);
    return v;
}

std::vector<QStringList> HarmonicRows(const HarmonicWords& words)
{
    const auto v = HarmonicValues(words);
    QStringList text;
    for (int i = 0; i < int(v.size()); ++i)
        text << FixedText(double(v[i]), i >= 12 && i <= 24 ? 2 : 3, kHarmonicChars);
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("True RMS"), text[0], text[1], text[2], text[3], QStringLiteral("A")});
    rows.push_back({QStringLiteral("Current THD"), text[4], text[5], text[6], text[7], QStringLiteral("%")});
    for (int h = 1; h <= 12; ++h) {
        const QString label = h == 1   ? QStringLiteral("1st")
                              : h == 2 ? QStringLiteral("2nd")
                              : h == 3 ? QStringLiteral("3rd")
                                       : QStringLiteral("%1th").arg(h);
        // After the eight RMS and THD values the harmonics lie phase by phase, twelve each: A from
        // 8, B from 20, C from 32, N from 44. Row h picks one of each, so h = 1 takes 8, 20, 32,
        // 44 and h = 12 takes 19, 31, 43, 55.
        rows.push_back({label, text[7 + h], text[19 + h], text[31 + h], text[43 + h], QStringLiteral("A")});
    }
    return rows;
}

} // namespace monitor
