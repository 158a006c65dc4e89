/*
 * Turns a relay's device code, firmware number and options into the static description of its
 * monitor page: which registers feed which values, lamps and vectors, and which buttons it offers.
 * BuildMonitorPageTable picks a page kind from the device code and calls that kind's builder,
 * which puts the page together from the small helpers for lamps, fields, rows and groups. Nothing
 * is read from the relay here and no state is kept, so a table depends on the context and the
 * language in force. Captions are resolved to plain strings while building, so a language change
 * needs a new table. ValueGroupLines then decides where column captions stand in a value group,
 * and MonitorSheetTabs chooses the tabs from its own set of code ranges.
 */
#include "monitor/MonitorTables.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"

namespace monitor {

namespace {

// The text is looked up at the moment of the call, so the caption stays in that language until the
// table is built again.
QString S(ui::TextId id) { return ui::str(id); }
QString L(const char* text) { return QString::fromUtf8(text); }

using Cell = std::optional<Lamp>;

// A lamp on a whole register: -1 stands where bit() puts a bit number. The source is Status, so a
// page that reads another block has to change it afterwards, as vante() does.
Lamp reg(int r, Colour c = Colour::Red) { return Lamp{r, -1, c, LampRule::NonZero, 0, Source::Status}; }
Lamp bit(int r, int b, Colour c = Colour::Red) { return Lamp{r, b, c, LampRule::NonZero, 0, Source::Status}; }
// The counterpart of reg() on the same register: for a given value one of the two is lit, which is
// how breaker() gets its opposite pairs.
Lamp whenZero(int r) { return Lamp{r, -1, Colour::Green, LampRule::Zero, 0, Source::Status}; }
// Needed where 0 is a state of its own. The NonZero rule could not tell the breaker states 1, 2
// and 3 apart, nor light a lamp for state 0 alone.
Lamp equals(int r, int v, Colour c) { return Lamp{r, -1, c, LampRule::Equals, v, Source::Status}; }
// A lamp that is given no register. It differs from an empty Cell, which leaves the column without
// a lamp.
Lamp undriven() { return Lamp{}; }

// The angle is taken from the register right after the magnitude, so callers name one register per
// vector: 1008 brings 1009 with it. This holds for the phasors built here; VANTE, whose angles
// stand elsewhere, builds them as separate fields.
ValueField phasor(const QString& column, int magReg, int cut, int print)
{
    ValueField f;
    f.column = column;
    f.kind = FieldKind::Phasor;
    f.reg = magReg;
    f.angleReg = magReg + 1;
    f.cut = cut;
    f.print = print;
    return f;
}

// The source defaults to Measure; fields from another block must say so, otherwise they would look
// up their register number in the wrong set of words.
ValueField value(const QString& column, int r, int cut, int print, Source source = Source::Measure)
{
    ValueField f;
    f.column = column;
    f.kind = FieldKind::Value;
    f.reg = r;
    f.cut = cut;
    f.print = print;
    f.source = source;
    return f;
}

// Unlike value(), it sets no cut or print and starts with the text "0". With Source::Counter the
// number in r is a counter position from 0 to 7, as tovb() uses it, not a register.
ValueField integer(const QString& column, int r, Source source = Source::Measure)
{
    ValueField f;
    f.column = column;
    f.kind = FieldKind::Integer;
    f.reg = r;
    f.source = source;
    f.initial = QStringLiteral("0");
    return f;
}

// No register is set, so the text given here as the initial one is all the field has.
ValueField fixed(const QString& column, const QString& text)
{
    ValueField f;
    f.column = column;
    f.kind = FieldKind::Fixed;
    f.initial = text;
    return f;
}

// Magnitude and angle alternate from base: 1008 gives magnitudes 1008, 1010, 1012 and angles 1009,
// 1011, 1013. These are the registers of the phase phasors in currentRow(), so the vectors and the
// figures agree. TOVB passes 1016 for its second feeder.
Triad currents(int base = 1008)
{
    Triad t;
    t.show = true;
    for (int i = 0; i < 3; ++i) {
        t.mag[i] = base + 2 * i;
        t.ang[i] = base + 2 * i + 1;
    }
    t.cut = 3;
    return t;
}

// The phase currents as the second triad, the first hidden.
Diagram currentDiagram(const QString& caption = QStringLiteral("Vector"), int base = 1008)
{
    // Triad1 is left at its defaults; only daro() fills it, with the phase voltages.
    Diagram d;
    d.caption = caption;
    d.triad2 = currents(base);
    return d;
}

// Cells are matched to the group's columns by position, so a missing lamp is passed as an empty
// cell, not left out. The cell captions are for rows whose lamps mean something else than the
// group's columns, such as alarm and trip of 49.
LampRow row(const QString& caption, std::vector<Cell> cells, QStringList cellCaptions = {})
{
    return LampRow{caption, std::move(cells), std::move(cellCaptions)};
}

// Pickup and operate rows of the phase and ground overcurrent, undercurrent
// and negative-sequence elements on one register per flag (1650..1685).
std::vector<LampRow> overcurrentRows(bool ground)
{
    // Element 46 is not among these rows: callers add it with row46(), or with registers of their
    // own, because its place in the list differs from page to page.
    std::vector<LampRow> rows;
    const char* const stages[3] = {"50_1", "50_2", "51"};
    // Each stage takes six registers, three pickups and then three operates. 50_1 A is 1650 and
    // 1653; 51 C, with s and p both 2, is 1664 and 1667, right before the ground elements at 1668.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 3; ++p)
            rows.push_back(row(QStringLiteral("%1 %2").arg(L(stages[s])).arg(QChar('A' + p)),
                               {reg(1650 + 6 * s + p, Colour::Yellow), reg(1653 + 6 * s + p)}));
    // Ground elements have one pickup and one operate register each, side by side. NEVA passes
    // false and lists 59G and 67N instead.
    if (ground) {
        rows.push_back(row(QStringLiteral("50N_1"), {reg(1668, Colour::Yellow), reg(1669)}));
        rows.push_back(row(QStringLiteral("50N_2"), {reg(1670, Colour::Yellow), reg(1671)}));
        rows.push_back(row(QStringLiteral("51N"), {reg(1672, Colour::Yellow), reg(1673)}));
    }
    // Pickups of phases A to C are 1676 to 1678 and operates 1679 to 1681, the same
    // three-and-three order as the stages above.
    for (int p = 0; p < 3; ++p)
        rows.push_back(row(QStringLiteral("37 %1").arg(QChar('A' + p)), {reg(1676 + p, Colour::Yellow), reg(1679 + p)}));
    return rows;
}

// Kept apart from overcurrentRows() because pages put other rows around it: NEVA has the 59G rows
// before it, MIRA has 46U right after it.
LampRow row46() { return row(QStringLiteral("46"), {reg(1684, Colour::Yellow), reg(1685)}); }
// The first lamp is an alarm and not a pickup, so both stay red and the row brings its own two
// captions in place of the group's pickup and operate.
LampRow row49() { return row(QStringLiteral("49"), {reg(1682), reg(1683)}, {S(txt::MonAlarm), S(txt::MonTrip)}); }

// The order is binding: rows under these captions give the pickup cell first and the operate cell
// second.
QStringList pickupOp() { return {S(txt::Pickup), S(txt::MonOp)}; }

// With the defaults the rows 1 to 4 show registers 1500 to 1503.
LampGroup contactsIn(int first = 1500, int count = 4)
{
    LampGroup g{S(txt::ContactIn), {}, {}};
    for (int i = 0; i < count; ++i)
        g.rows.push_back(row(QString::number(i + 1), {reg(first + i)}));
    return g;
}

// The caption is a parameter because pages use different texts for the same outputs. Rows 1 to 4
// show registers 1550 to 1553; runa() adds a fifth row itself where the model has one.
LampGroup contactsOut(const QString& caption, int count = 4)
{
    LampGroup g{caption, {}, {}};
    for (int i = 0; i < count; ++i)
        g.rows.push_back(row(QString::number(i + 1), {reg(1550 + i)}));
    return g;
}

// The front LEDs; the first-generation pages name the first "System Error".
LampGroup ledOutput(const QString& caption, const QStringList& names, bool fullName = false)
{
    // names must hold at least four entries, since the loop below indexes 0 to 3 without looking
    // at the size. They label registers 1582 to 1585, after system error at 1580 and trip at 1581.
    LampGroup g{caption, {}, {}};
    g.rows.push_back(row(fullName ? L("System Error") : S(txt::MonSystemErr), {reg(1580)}));
    g.rows.push_back(row(S(txt::MonTrip), {reg(1581)}));
    for (int i = 0; i < 4; ++i)
        g.rows.push_back(row(names[i], {reg(1582 + i)}));
    return g;
}

// The four common checks are at 1600 to 1603. The fuse and trip-circuit rows are optional, but
// their registers 1604 and 1605 are fixed, so leaving out one does not move the other.
LampGroup selfDiagnostic(bool tripCircuit, bool ptFuse = false)
{
    LampGroup g{S(txt::MonSelfDiagnostic), {}, {}};
    g.rows.push_back(row(S(txt::MonMemory), {reg(1600)}));
    g.rows.push_back(row(S(txt::MonSetting), {reg(1601)}));
    g.rows.push_back(row(S(txt::MonADConverter), {reg(1602)}));
    g.rows.push_back(row(S(txt::MonAutoCalibration), {reg(1603)}));
    if (ptFuse)
        g.rows.push_back(row(L("PT Fuse Fail"), {reg(1604)}));
    if (tripCircuit)
        g.rows.push_back(row(S(txt::MonTripCircuitSupervision), {reg(1605)}));
    return g;
}

// Local/remote and open/close lamps of one breaker (lit red when the
// register is not 0, green when it is 0).
LampGroup breaker(int localRemote, int status)
{
    // Each of the two registers feeds two rows with opposite rules. A status of 0 lights the open
    // lamp and any other value the close lamp, so one lamp of each pair is lit whatever the
    // register holds.
    LampGroup g{S(txt::Breaker), {}, {}};
    g.rows.push_back(row(S(txt::MonLocal), {reg(localRemote)}));
    g.rows.push_back(row(S(txt::MonRemote), {whenZero(localRemote)}));
    g.rows.push_back(row(S(txt::MonCbOpen), {whenZero(status)}));
    g.rows.push_back(row(S(txt::MonCbClose), {reg(status)}));
    return g;
}

// Registers 1008 to 1015, magnitude and angle by turns. The fourth field is the neutral one, and
// runa() reads its caption back by that index, so the order of the fields matters.
ValueRow currentRow(const QString& caption, const QString& nCaption, const QString& unit)
{
    return ValueRow{caption,
                    {phasor(QStringLiteral("A"), 1008, 3, 3), phasor(QStringLiteral("B"), 1010, 3, 3),
                     phasor(QStringLiteral("C"), 1012, 3, 3), phasor(nCaption, 1014, 3, 3)},
                    unit};
}

// The display order is zero, positive, negative, while the registers run positive 1040, negative
// 1042, zero 1044. tova() replaces the captions by index and relies on this display order.
ValueRow sequenceRow(const QString& caption, int print = 2)
{
    return ValueRow{caption,
                    {phasor(S(txt::MonZeroSeq), 1044, 2, print), phasor(S(txt::MonPositiveSeq), 1040, 2, print),
                     phasor(S(txt::MonNegativeSeq), 1042, 2, print)},
                    QStringLiteral("kA")};
}

// Callers here pass fields with an empty column caption, so ValueGroupLines puts no caption line
// above such a row.
ValueRow oneValue(const QString& caption, ValueField f, const QString& unit)
{
    return ValueRow{caption, {std::move(f)}, unit};
}

// ----------------------------------------------------------------- TOVA

MonitorPageTable tova()
{
    // Device codes 0 and 1. Only the members that differ from the defaults of MonitorPageTable are
    // set.
    MonitorPageTable t;
    t.kind = PageKind::TOVA;
    t.groupFont = 19;
    ValueGroup m{S(txt::MonMeasurement), {}};
    m.rows.push_back(currentRow(S(txt::Current), QStringLiteral("N"), QStringLiteral("kA")));
    m.rows.push_back(ValueRow{L("THD Current"),
                              {value("A", 1055, 2, 2), value("B", 1056, 2, 2), value("C", 1057, 2, 2)},
                              QStringLiteral("%")});
    // The first generation keeps its template's sequence captions.
    ValueRow seq = sequenceRow(S(txt::MonSequenceCurrent));
    // The indices follow the field order in sequenceRow(): zero, positive, negative. If that order
    // changes, these captions would stand over the wrong values.
    seq.fields[0].column = L("Zero");
    seq.fields[1].column = L("Positive");
    seq.fields[2].column = L("Negative");
    m.rows.push_back(seq);
    m.rows.push_back(oneValue(S(txt::MonThermal), value({}, 1058, 2, 1), QStringLiteral("%")));
    m.rows.push_back(oneValue(S(txt::Frequency), value({}, 1059, 2, 2), QStringLiteral("Hz")));
    t.values.push_back(m);

    LampGroup e{S(txt::MonProtectionComponent), pickupOp(), overcurrentRows(true)};
    e.rows.push_back(row46());
    e.rows.push_back(row49());
    t.lamps.push_back(e);
    t.lamps.push_back(ledOutput(L("LED Output"), {L("LED1"), L("LED2"), L("LED3"), L("LED4")}, true));
    // No trip-circuit row on this page, so register 1605 does not appear in its table.
    t.lamps.push_back(selfDiagnostic(false));
    t.lamps.push_back(breaker(1586, 1587));
    t.lamps.push_back(contactsIn());
    t.lamps.push_back(contactsOut(S(txt::ContactOut)));
    t.diagrams.push_back(currentDiagram());
    t.buttons = {{L("Reset_Ann"), RelayCommand::ResetAnnunciator},
                 {S(txt::MonCbOpen), RelayCommand::Cb1Open},
                 {S(txt::MonCbClose), RelayCommand::Cb1Close}};
    return t;
}

// ----------------------------------------------------------------- RUNA

MonitorPageTable runa(const ModelContext& ctx)
{
    // RUNA serves many device codes, so the differences between them are worked out first and used
    // below.
    const int c = ctx.m_nDeviceCode;
    // Codes 30 to 37 share several differences: phase letters as LED names, a possible fifth
    // output, and neither breaker lamps nor breaker buttons.
    const bool tovlTovm = c >= 30 && c <= 37;
    const bool tovaNew = ctx.IsTOVANew();
    MonitorPageTable t;
    t.kind = PageKind::RUNA;
    ValueGroup m{S(txt::MonMeasurement), {}};
    const bool inN = (c >= 10 && c <= 13) || c == 45 || c == 46;
    // This row has to be the first of the group: the neutral harmonic below copies its caption
    // from rows[0].fields[3], so IN or IN(N) appears the same in both rows and ValueGroupLines can
    // keep one caption line for them.
    m.rows.push_back(currentRow(S(txt::Current), inN ? L("IN(N)") : L("IN"), QStringLiteral("kA")));
    ValueRow second{S(txt::MonSecondCurrent),
                    {value("A", 1060, 3, 3), value("B", 1061, 3, 3), value("C", 1062, 3, 3)},
                    QStringLiteral("kA")};
    // Only the models whose block carries the neutral harmonic show it.
    if (tovaNew)
        second.fields.push_back(value(m.rows[0].fields[3].column, 1063, 3, 3));
    m.rows.push_back(second);
    m.rows.push_back(sequenceRow(S(txt::MonSequenceCurrent)));
    m.rows.push_back(oneValue(S(txt::MonThermal), value({}, 1058, 2, 1), QStringLiteral("%")));
    m.rows.push_back(oneValue(S(txt::Frequency), value({}, 1059, 2, 2), QStringLiteral("Hz")));
    // The counters are numbered far from the other measurements but keep the default source
    // Measure, so they are looked up among the measurement words too.
    m.rows.push_back(oneValue(S(txt::MonTripCounter), integer({}, 2002), {}));
    m.rows.push_back(oneValue(S(txt::MonAutoReclosingCounter), integer({}, 2003), {}));
    t.values.push_back(m);

    LampGroup e{S(txt::MonProtectionComponent), pickupOp(), overcurrentRows(true)};
    e.rows.push_back(row46());
    e.rows.push_back(row49());
    // Three lamps in a group with two columns, hence the three captions of its own: ready, in
    // progress and fail.
    e.rows.push_back(row(QStringLiteral("79"), {reg(1720, Colour::Green), reg(1721, Colour::Yellow), reg(1722)},
                         {S(txt::MonReady), S(txt::MonProg), S(txt::Fail)}));
    // 50BF has no pickup lamp. The empty first cell keeps its operate lamp under the second
    // column; without it, 1723 would stand under pickup.
    e.rows.push_back(row(QStringLiteral("50BF"), {std::nullopt, reg(1723)}));
    e.rows.push_back(row(S(txt::MonColdLoad), {reg(1724, Colour::Yellow), reg(1725)}));
    e.rows.push_back(row(QStringLiteral("I2/I1"), {std::nullopt, reg(1726)}));
    t.lamps.push_back(e);
    t.lamps.push_back(selfDiagnostic(true));
    // Both lists have the four entries ledOutput() needs.
    const QStringList leds = tovlTovm ? QStringList{"A", "B", "C", "N"}
                                      : QStringList{L("LED1"), L("LED2"), L("LED3"), L("LED4")};
    t.lamps.push_back(ledOutput(S(txt::Led), leds));
    if (!tovlTovm)
        t.lamps.push_back(breaker(1586, 1587));
    t.lamps.push_back(contactsIn());
    // Held in a variable because a fifth row may be added before the group goes into the table;
    // contactsOut() itself ends at 1553.
    LampGroup out = contactsOut(S(txt::ContactOutput));
    // The fifth output of TOVL and TOVM unless option O says "O0"; the
    // block carries its register with "O1".
    if (tovlTovm && ctx.m_strOptionO != QLatin1String("O0"))
        out.rows.push_back(row(QStringLiteral("5"), {reg(1554)}));
    t.lamps.push_back(out);
    t.diagrams.push_back(currentDiagram());
    t.buttons = {{S(txt::ResetAnn), RelayCommand::ResetAnnunciator},
                 {L("Clear Thermal"), RelayCommand::ThermalClear}};
    // The same condition as for the breaker lamps above, so a page without breaker state offers no
    // breaker command either. Keep the two in step.
    if (!tovlTovm) {
        t.buttons.push_back({S(txt::MonCbOpen), RelayCommand::Cb1Open});
        t.buttons.push_back({S(txt::MonCbClose), RelayCommand::Cb1Close});
    }
    return t;
}

// ----------------------------------------------------------------- MIRA

MonitorPageTable mira()
{
    // Device codes 14 to 17, the pages with the start-inhibit values and the elements 48, 51L and
    // 66/88.
    MonitorPageTable t;
    t.kind = PageKind::MIRA;
    ValueGroup m{S(txt::MonMeasurement), {}};
    m.rows.push_back(currentRow(S(txt::Current), QStringLiteral("N"), QStringLiteral("kA")));
    m.rows.push_back(sequenceRow(S(txt::MonSequenceCurrent)));
    m.rows.push_back(oneValue(S(txt::MonThermal), value({}, 1058, 2, 1), QStringLiteral("%")));
    m.rows.push_back(oneValue(S(txt::Frequency), value({}, 1059, 2, 2), QStringLiteral("Hz")));
    m.rows.push_back(oneValue(S(txt::MonTripCounter), integer({}, 2002), {}));
    // No register feeds the data-logging counter on these models.
    m.rows.push_back(oneValue(L("Data Logging Counter"), fixed({}, QStringLiteral("0")), {}));
    t.values.push_back(m);
    ValueGroup s{L("Start Inhibit"), {}};
    // Registers 1064 to 1066 have this meaning on MIRA only. TOVK shows breaker wear in 1064 and
    // 1065 and TOVB the second feeder's harmonics, so a register number says nothing without the
    // page kind.
    s.rows.push_back(oneValue(L("Monitoring Time"), value({}, 1064, 1, 1), L("min")));
    s.rows.push_back(oneValue(L("Cold Start"), integer({}, 1065), {}));
    s.rows.push_back(oneValue(L("Hot Start"), integer({}, 1066), {}));
    t.values.push_back(s);

    LampGroup e{S(txt::MonProtectionComponent), pickupOp(), overcurrentRows(true)};
    e.rows.push_back(row46());
    e.rows.push_back(row(QStringLiteral("46U"), {reg(1727, Colour::Yellow), reg(1728)}));
    e.rows.push_back(row(QStringLiteral("50BF"), {std::nullopt, reg(1723)}));
    // 48 and 51L share one pickup register, 1729, but have an operate register each, 1730 and
    // 1731. The three rows use empty cells to keep the lamps in their columns.
    e.rows.push_back(row(QStringLiteral("48/51L"), {reg(1729, Colour::Yellow), std::nullopt}));
    e.rows.push_back(row(QStringLiteral("48"), {std::nullopt, reg(1730)}));
    e.rows.push_back(row(QStringLiteral("51L"), {std::nullopt, reg(1731)}));
    // The first lamp is not called a pickup here, so the row has its own captions, as 49 does.
    e.rows.push_back(row(QStringLiteral("66/88"), {reg(1732, Colour::Yellow), reg(1733)}, {L("Ing"), S(txt::MonOp)}));
    e.rows.push_back(row49());
    t.lamps.push_back(e);
    t.lamps.push_back(selfDiagnostic(true));
    t.lamps.push_back(ledOutput(S(txt::Led), {L("LED1"), L("LED2"), L("LED3"), L("LED4")}));
    t.lamps.push_back(breaker(1586, 1587));
    t.lamps.push_back(contactsIn());
    t.lamps.push_back(contactsOut(S(txt::ContactOutput)));
    t.diagrams.push_back(currentDiagram());
    t.buttons = {{S(txt::ResetAnn), RelayCommand::ResetAnnunciator},
                 {L("Clear Thermal"), RelayCommand::ThermalClear},
                 {S(txt::MonCbOpen), RelayCommand::Cb1Open},
                 {S(txt::MonCbClose), RelayCommand::Cb1Close}};
    return t;
}

// ----------------------------------------------------------------- TOVK

MonitorPageTable tovk()
{
    // Device codes 42, 43 and 47. Status comes packed: a register holds several flags, so lamps
    // use bit() here, except for the breaker group.
    MonitorPageTable t;
    t.kind = PageKind::TOVK;
    t.groupFont = 18;
    ValueGroup m{S(txt::MonMeasurement), {}};
    m.rows.push_back(currentRow(S(txt::Current), QStringLiteral("N"), QStringLiteral("kA")));
    m.rows.push_back(ValueRow{S(txt::MonSecondCurrent),
                              {value("A", 1060, 3, 3), value("B", 1061, 3, 3), value("C", 1062, 3, 3)},
                              QStringLiteral("kA")});
    m.rows.push_back(sequenceRow(S(txt::MonSequenceCurrent)));
    // Registers 1063 to 1065 hold the wear of phases A to C here. As the captions A, B, C agree
    // with those of the currents but follow the sequence row, ValueGroupLines gives them a new
    // caption line.
    m.rows.push_back(ValueRow{L("CB Wear Monitor %"),
                              {value("A", 1063, 1, 1), value("B", 1064, 1, 1), value("C", 1065, 1, 1)},
                              QStringLiteral("%")});
    m.rows.push_back(oneValue(S(txt::MonThermal), value({}, 1058, 2, 1), QStringLiteral("%")));
    m.rows.push_back(oneValue(S(txt::Frequency), value({}, 1059, 2, 2), QStringLiteral("Hz")));
    m.rows.push_back(oneValue(S(txt::MonTripCounter), integer({}, 2002), {}));
    m.rows.push_back(oneValue(S(txt::MonAutoReclosingCounter), integer({}, 2003), {}));
    // The active group is the one value of this page that comes from the status block, so its
    // source must be set by hand. CCommandPoll::GroupRegister() names the same register 1509; a
    // change has to reach both.
    ValueField group;
    group.kind = FieldKind::ActiveGroup;
    group.reg = 1509;
    group.source = Source::Status;
    m.rows.push_back(oneValue(S(txt::MonActiveSettingGroup), group, {}));
    t.values.push_back(m);

    // Pickup on bits 3..5 (phases A..C), operate on bits 0..2.
    LampGroup e{S(txt::MonProtectionComponent), pickupOp(), {}};
    const char* const stages[3] = {"50_1", "50_2", "51"};
    // One register per stage from 1510. For 50_1 A the pickup is bit 3 and the operate bit 0 of
    // 1510; for 51 C they are bits 5 and 2 of 1512. TOVB packs the two halves the other way round,
    // so these bit numbers cannot be shared.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 3; ++p)
            e.rows.push_back(row(QStringLiteral("%1 %2").arg(L(stages[s])).arg(QChar('A' + p)),
                                 {bit(1510 + s, 3 + p, Colour::Yellow), bit(1510 + s, p)}));
    // With one flag of each kind per register, pickup is bit 1 and operate bit 0. The rows 46,
    // 50BF, cold load and I2/I1 below follow the same pattern.
    e.rows.push_back(row(QStringLiteral("50N_1"), {bit(1513, 1, Colour::Yellow), bit(1513, 0)}));
    e.rows.push_back(row(QStringLiteral("50N_2"), {bit(1514, 1, Colour::Yellow), bit(1514, 0)}));
    e.rows.push_back(row(QStringLiteral("51N"), {bit(1515, 1, Colour::Yellow), bit(1515, 0)}));
    // All phases of 37 share register 1516, packed like the overcurrent stages: bits 3 to 5
    // pickup, 0 to 2 operate.
    for (int p = 0; p < 3; ++p)
        e.rows.push_back(row(QStringLiteral("37 %1").arg(QChar('A' + p)),
                             {bit(1516, 3 + p, Colour::Yellow), bit(1516, p)}));
    e.rows.push_back(row(QStringLiteral("46"), {bit(1518, 1, Colour::Yellow), bit(1518, 0)}));
    // Here bit 0 belongs to the first column and bit 1 to the second, the reverse of the rows
    // around it: alarm is bit 0 and trip bit 1.
    e.rows.push_back(row(QStringLiteral("49"), {bit(1517, 0), bit(1517, 1)}, {S(txt::MonAlarm), S(txt::MonTrip)}));
    e.rows.push_back(row(QStringLiteral("50BF"), {bit(1520, 1, Colour::Yellow), bit(1520, 0)}));
    e.rows.push_back(row(S(txt::MonColdLoad), {bit(1521, 1, Colour::Yellow), bit(1521, 0)}));
    e.rows.push_back(row(QStringLiteral("I2/I1"), {bit(1522, 1, Colour::Yellow), bit(1522, 0)}));
    e.rows.push_back(row(QStringLiteral("79"), {bit(1519, 0, Colour::Green), bit(1519, 1, Colour::Yellow), bit(1519, 2)},
                         {S(txt::MonReady), S(txt::MonProg), S(txt::Fail)}));
    // One lamp per phase, bits 0 to 2, with captions of its own because none of them is a pickup
    // or an operate.
    e.rows.push_back(row(S(txt::MonCbMon), {bit(1508, 0), bit(1508, 1), bit(1508, 2)},
                         {S(txt::MonCbMonA), S(txt::MonCbMonB), S(txt::MonCbMonC)}));
    t.lamps.push_back(e);

    LampGroup io{S(txt::MonContactIoTitle),
                 {S(txt::ContactIn), S(txt::ContactOut), L("User Logic"), L("PLED")},
                 {}};
    // Four columns of unequal length share seven rows: 7 inputs, 5 outputs, 4 logic bits and 6 LED
    // bits. Cells start empty and are filled while the row number is within the column, so row 6
    // has an input and an LED lamp, and row 7 only the input on bit 6 of 1500.
    for (int r = 0; r < 7; ++r) {
        std::vector<Cell> cells(4);
        cells[0] = bit(1500, r);
        if (r < 5)
            cells[1] = bit(1501, r);
        if (r < 4)
            cells[2] = bit(1502, r);
        if (r < 6)
            cells[3] = bit(1503, r);
        io.rows.push_back(row(QString::number(r + 1), cells));
    }
    t.lamps.push_back(io);
    LampGroup d{S(txt::MonSelfDiagnostic), {}, {}};
    // The order of the names is the bit order in 1504, so an entry put in the middle would shift
    // the meaning of those after it.
    const QString diag[5] = {S(txt::MonMemory), S(txt::MonSetting), S(txt::MonADConverter),
                             S(txt::MonAutoCalibration), S(txt::MonTripCircuitSupervision)};
    for (int b = 0; b < 5; ++b)
        d.rows.push_back(row(diag[b], {bit(1504, b)}));
    t.lamps.push_back(d);
    LampGroup led{S(txt::Led), {}, {}};
    led.rows.push_back(row(S(txt::MonSystemErr), {bit(1505, 0)}));
    led.rows.push_back(row(S(txt::Pickup), {bit(1505, 1, Colour::Yellow)}));
    led.rows.push_back(row(S(txt::MonTrip), {bit(1505, 2)}));
    led.rows.push_back(row(S(txt::Mon79Enable), {bit(1505, 3)}));
    t.lamps.push_back(led);
    // The breaker has whole registers of its own on this page too, but at 1506 and 1507 instead of
    // 1586 and 1587.
    t.lamps.push_back(breaker(1506, 1507));
    t.diagrams.push_back(currentDiagram());
    t.buttons = {{S(txt::ResetAnn), RelayCommand::ResetAnnunciator},
                 {L("Clear CB MON Data"), RelayCommand::ClearCbWear},
                 {S(txt::MonCbOpen), RelayCommand::Cb1Open},
                 {S(txt::MonCbClose), RelayCommand::Cb1Close}};
    return t;
}

// ----------------------------------------------------------------- TOVB

MonitorPageTable tovb(const ModelContext& ctx)
{
    // Decides the whole status layout: bits in words, or one register per flag. The same register
    // number means different things in the two, 1504 being the 50_1 and 50_2 start word in one and
    // a breaker state in the other, so each lamp below has to follow this flag.
    const bool packed = IsTovbPackedFirmware(ctx);
    MonitorPageTable t;
    t.kind = PageKind::TOVB;
    t.valueFont = 12;  // 9 points
    // Set together with the counter rows below, which exist on the same condition; a row without
    // the read would have no words to show.
    t.readsFaultCounters = packed;
    const QString cols[4] = {L("IA"), L("IB"), L("IC"), L("IN")};
    for (int f = 0; f < 2; ++f) {
        // The second feeder repeats the first at other offsets: phasors 1008 to 1015 and 1016 to
        // 1023, harmonics 1060 to 1062 and 1063 to 1065, sequence phasors 1040 to 1045 and 1046 to
        // 1051.
        const int base = f == 0 ? 1008 : 1016;
        const int harmonic = f == 0 ? 1060 : 1063;
        const int seq = f == 0 ? 1040 : 1046;
        ValueGroup g{f == 0 ? L("F1") : L("F2"), {}};
        ValueRow curr{L("CURR"), {}, QStringLiteral("kA")};
        for (int p = 0; p < 4; ++p)
            curr.fields.push_back(phasor(cols[p], base + 2 * p, 3, 3));
        g.rows.push_back(curr);
        ValueRow second{L("2nd"), {}, QStringLiteral("kA")};
        for (int p = 0; p < 3; ++p)
            second.fields.push_back(value(cols[p], harmonic + p, 3, 3));
        g.rows.push_back(second);
        // Displayed as zero, positive, negative but stored as positive, negative, zero, hence the
        // offsets 4, 0 and 2. For F2 the zero sequence is at 1050 and its angle at 1051.
        g.rows.push_back(ValueRow{L("SEQ"),
                                  {phasor(S(txt::MonZeroSeq), seq + 4, 2, 2),
                                   phasor(S(txt::MonPositiveSeq), seq, 2, 2),
                                   phasor(S(txt::MonNegativeSeq), seq + 2, 2, 2)},
                                  QStringLiteral("kA")});
        if (packed) {
            const QString fc[4] = {S(txt::MonFaultCounterA), S(txt::MonFaultCounterB), S(txt::MonFaultCounterC),
                                   S(txt::MonFaultCounterN)};
            // Counters are numbered by position, four per feeder: F1 A is 0 and F2 N is 4 * 1 + 3
            // = 7.
            ValueRow counters{L("FC"), {}, {}};
            for (int p = 0; p < 4; ++p)
                counters.fields.push_back(integer(fc[p], 4 * f + p, Source::Counter));
            g.rows.push_back(counters);
        }
        t.values.push_back(g);
        // Runs once per feeder, so the page has two diagrams, in the order of the value groups.
        t.diagrams.push_back(currentDiagram(f == 0 ? L("F1") : L("F2"), base));
    }

    LampGroup in{S(txt::ContactIn), {}, {}};
    LampGroup out{S(txt::ContactOutput), {}, {}};
    for (int i = 0; i < 4; ++i)
        in.rows.push_back(row(QString::number(i + 1), {packed ? bit(1500, i) : reg(1500 + i)}));
    // Firmware without packing has registers for outputs 1 to 4 only. The fifth row stays, with a
    // lamp nothing drives, so both layouts show five rows.
    for (int i = 0; i < 5; ++i)
        out.rows.push_back(row(QString::number(i + 1), {packed ? bit(1501, i) : i < 4 ? reg(1550 + i) : undriven()}));
    LampGroup diag{S(txt::MonSelfDiagnostic), {}, {}};
    // When packed, system error is bit 0 of 1502, the word whose bits 1 to 14 hold the front LEDs
    // of both feeders.
    diag.rows.push_back(row(S(txt::MonSystemErr), {packed ? bit(1502, 0) : reg(1580)}));
    const QString diagNames[4] = {S(txt::MonMemory), S(txt::MonSetting), S(txt::MonADConverter),
                                  S(txt::MonAutoCalibration)};
    for (int b = 0; b < 4; ++b)
        diag.rows.push_back(row(diagNames[b], {packed ? bit(1503, b) : reg(1600 + b)}));

    // Front LEDs and elements, one column per feeder.
    LampGroup led{L("LED"), {L("F1"), L("F2")}, {}};
    const char* const ledNames[7] = {"TRIP", "PKP", "INST", "A", "B", "C", "N"};
    // Seven LEDs per feeder. Packed, F1 takes bits 1 to 7 and F2 bits 8 to 14 of 1502; otherwise
    // registers 1581 to 1587 and 1588 to 1594. PKP, at index 1, is the yellow one.
    for (int i = 0; i < 7; ++i) {
        const Colour c = i == 1 ? Colour::Yellow : Colour::Red;
        led.rows.push_back(row(L(ledNames[i]), {packed ? bit(1502, 1 + i, c) : reg(1581 + i, c),
                                                packed ? bit(1502, 8 + i, c) : reg(1588 + i, c)}));
    }
    LampGroup e{S(txt::MonProtectionComponent),
                {L("F1 ") + S(txt::Pickup), L("F1 ") + S(txt::MonOp), L("F2 ") + S(txt::Pickup),
                 L("F2 ") + S(txt::MonOp)},
                {}};
    // Adds one element row with pickup and operate for F1 and then F2, matching the four captions
    // of the group. The caller gives both addresses of the first feeder, and the layout flag
    // chooses between them. A negative pkBit means the element has no pickup, which leaves that
    // cell empty for both feeders.
    auto pair = [&](const QString& caption, int word, int pkBit, int opBit, int regPk, int regOp) {
        std::vector<Cell> cells;
        for (int f = 0; f < 2; ++f) {
            // The second feeder lies 8 words further on, or 50 registers when not packed. 46 is
            // thus word 1510 or registers 1674 and 1675 on F1, and word 1518 or registers 1724 and
            // 1725 on F2.
            const int w = word + 8 * f;
            const int off = 50 * f;
            cells.push_back(pkBit < 0 ? Cell() : packed ? Cell(bit(w, pkBit, Colour::Yellow)) : Cell(reg(regPk + off, Colour::Yellow)));
            cells.push_back(packed ? bit(w, opBit) : reg(regOp + off));
        }
        e.rows.push_back(row(caption, cells));
    };
    const char* const stages[3] = {"50_1", "50_2", "51"};
    // Pickups are bits 0 to 2 and operates bits 3 to 5 here. 51 C has p = 2 and s = 2: bits 2 and
    // 5 of 1506, or registers 1664 and 1667.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 3; ++p)
            pair(QStringLiteral("%1 %2").arg(L(stages[s])).arg(QChar('A' + p)), 1504 + s, p, 3 + p,
                 1650 + 6 * s + p, 1653 + 6 * s + p);
    pair(QStringLiteral("50N_1"), 1507, 0, 1, 1668, 1669);
    pair(QStringLiteral("50N_2"), 1508, 0, 1, 1670, 1671);
    pair(QStringLiteral("51N"), 1509, 0, 1, 1672, 1673);
    // On TOVB 46 is at 1674 and 1675, so row46() with its 1684 and 1685 does not fit. NEVA uses
    // 1674 and 1675 for 67N.
    pair(QStringLiteral("46"), 1510, 0, 1, 1674, 1675);
    // There is no pickup, so the 0 given as its register is a filler that pair() does not use.
    pair(QStringLiteral("I2/I1"), 1511, -1, 1, 0, 1676);

    // Breaker state numbers: 0 open, 1 close, 2 trouble, 3 setting error.
    LampGroup cb{S(txt::Breaker), {L("F1"), L("F2")}, {}};
    const int state[2] = {packed ? 1520 : 1504, packed ? 1521 : 1505};
    const char* const cbNames[4] = {"Open", "Close", "Trouble", "SetErr"};
    // One row per state number, compared for equality, so a register lights one lamp of its
    // column. A value outside 0 to 3 lights none.
    for (int v = 0; v < 4; ++v) {
        const Colour c = v == 0 ? Colour::Green : Colour::Red;
        cb.rows.push_back(row(L(cbNames[v]), {equals(state[0], v, c), equals(state[1], v, c)}));
    }
    t.lamps = {e, led, diag, cb, in, out};
    t.buttons = {{L("OPEN (F1)"), RelayCommand::Cb1Open},
                 {L("CLOSE (F1)"), RelayCommand::Cb1Close},
                 {L("OPEN (F2)"), RelayCommand::Cb2Open},
                 {L("CLOSE (F2)"), RelayCommand::Cb2Close},
                 {S(txt::ResetAnn), RelayCommand::ResetAnnunciator}};
    // Resetting fault counters is offered under the same condition as showing them.
    if (packed)
        t.buttons.push_back({S(txt::MonResetFc), RelayCommand::ResetFc});
    return t;
}

// ----------------------------------------------------------------- NEVA

MonitorPageTable neva(const ModelContext& ctx)
{
    // Device codes 2 and 3 have a shorter element list, THD in place of the second harmonic and no
    // command to clear the thermal value.
    const bool first = ctx.m_nDeviceCode == 2 || ctx.m_nDeviceCode == 3;
    MonitorPageTable t;
    t.kind = PageKind::NEVA;
    // The other builders leave the failure rule at its default; this is the only page that sets
    // one.
    t.failure = FailureRule::Box;
    ValueGroup m{S(txt::MonMeasurement), {}};
    // Three phases only. currentRow() would add a neutral at 1014, whereas this page shows the
    // ground current on a row and in a unit of its own.
    m.rows.push_back(ValueRow{S(txt::Current),
                              {phasor("A", 1008, 3, 3), phasor("B", 1010, 3, 3), phasor("C", 1012, 3, 3)},
                              QStringLiteral("kA")});
    // One row or the other, at different registers: 1055 to 1057 in percent, or 1060 to 1062 in
    // kA.
    if (first)
        m.rows.push_back(ValueRow{L("THD Current"),
                                  {value("A", 1055, 2, 2), value("B", 1056, 2, 2), value("C", 1057, 2, 2)},
                                  QStringLiteral("%")});
    else
        m.rows.push_back(ValueRow{S(txt::MonSecondCurrent),
                                  {value("A", 1060, 3, 3), value("B", 1061, 3, 3), value("C", 1062, 3, 3)},
                                  QStringLiteral("kA")});
    // Register 1016 is the ground current in mA here, while on TOVB it is phase A of the second
    // feeder in kA.
    m.rows.push_back(oneValue(L("Sensitive Ground Current"), phasor({}, 1016, 2, 2), QStringLiteral("mA")));
    m.rows.push_back(oneValue(L("Ground Voltage"), phasor({}, 1006, 2, 2), QStringLiteral("kV")));
    ValueRow seq = sequenceRow(L("Sequence Current"));
    // sequenceRow() sets kA; this page shows the row without a unit.
    seq.unit.clear();
    m.rows.push_back(seq);
    m.rows.push_back(oneValue(S(txt::MonThermal), value({}, 1058, 2, 1), QStringLiteral("%")));
    m.rows.push_back(oneValue(S(txt::Frequency), value({}, 1059, 2, 2), QStringLiteral("Hz")));
    t.values.push_back(m);

    // Leaves out the 50N and 51N rows; the ground elements of this page are the 59G and 67N rows
    // that follow.
    LampGroup e{S(txt::MonProtectionComponent), pickupOp(), overcurrentRows(false)};
    e.rows.push_back(row(QStringLiteral("59G_1"), {reg(1710, Colour::Yellow), reg(1711)}));
    e.rows.push_back(row(QStringLiteral("59G_2"), {reg(1712, Colour::Yellow), reg(1713)}));
    e.rows.push_back(row(QStringLiteral("59G_3"), {reg(1714, Colour::Yellow), reg(1715)}));
    e.rows.push_back(row46());
    e.rows.push_back(row(QStringLiteral("67N"), {reg(1674, Colour::Yellow), reg(1675)}));
    e.rows.push_back(row49());
    // Added for codes 22 to 25 only. As on MIRA, 48 and 51L share the pickup at 1729 and have
    // separate operate registers.
    if (!first) {
        e.rows.push_back(row(QStringLiteral("46U"), {reg(1727, Colour::Yellow), reg(1728)}));
        e.rows.push_back(row(QStringLiteral("48/51L"), {reg(1729, Colour::Yellow), std::nullopt}));
        e.rows.push_back(row(QStringLiteral("48"), {std::nullopt, reg(1730)}));
        e.rows.push_back(row(QStringLiteral("51L"), {std::nullopt, reg(1731)}));
        e.rows.push_back(row(S(txt::MonColdLoad), {reg(1724, Colour::Yellow), reg(1725)}));
        e.rows.push_back(row(QStringLiteral("I2/I1"), {std::nullopt, reg(1726)}));
    }
    t.lamps.push_back(e);
    t.lamps.push_back(ledOutput(L("LED Output"), {L("LED1"), L("LED2"), L("LED3"), L("LED4")}, true));
    t.lamps.push_back(breaker(1586, 1587));
    // The first NEVA codes have no trip-circuit register: the lamp stays off.
    t.lamps.push_back(selfDiagnostic(true));
    t.lamps.push_back(contactsIn());
    t.lamps.push_back(contactsOut(S(txt::ContactOut)));
    t.diagrams.push_back(currentDiagram());
    t.buttons = {{S(txt::ResetAnn), RelayCommand::ResetAnnunciator}};
    if (!first)
        t.buttons.push_back({L("Clear Thermal"), RelayCommand::ThermalClear});
    return t;
}

// ----------------------------------------------------------------- DARO

MonitorPageTable daro(const ModelContext& ctx)
{
    // Device codes 4 and 5; the other DARO codes are 26 to 29. Together with option P this decides
    // which frequency and ground-voltage rows appear.
    const bool first = ctx.m_nDeviceCode == 4 || ctx.m_nDeviceCode == 5;
    const QString p = ctx.m_strOptionP;
    MonitorPageTable t;
    t.kind = PageKind::DARO;
    ValueGroup m{S(txt::MonMeasurement), {}};
    // One current only, so the row has a single field. Its caption equals the first voltage
    // caption, which lets the voltage rows below extend the same caption line from one name to
    // four.
    m.rows.push_back(oneValue(S(txt::Current), phasor(L("A(B)"), 1008, 3, 3), {}));
    m.rows.push_back(ValueRow{L("Phase Voltage"),
                              {phasor(L("A(B)"), 1000, 2, 3), phasor(L("B(C)"), 1002, 2, 3),
                               phasor(L("C(A)"), 1004, 2, 3), phasor(L("N"), 1006, 2, 3)},
                              QStringLiteral("kV")});
    // AB, BC, CA and the THD of A, B, C stand under the phase columns.
    m.rows.push_back(ValueRow{L("Line to Line Voltage"),
                              {phasor(L("A(B)"), 1046, 2, 3), phasor(L("B(C)"), 1048, 2, 3),
                               phasor(L("C(A)"), 1050, 2, 3)},
                              QStringLiteral("kV")});
    // Shown for codes 4 and 5 only, from single registers without angles.
    if (first)
        m.rows.push_back(ValueRow{L("THD Voltage"),
                                  {value(L("A(B)"), 1052, 2, 3), value(L("B(C)"), 1053, 2, 3),
                                   value(L("C(A)"), 1054, 2, 3)},
                                  QStringLiteral("%")});
    // As with the sequence currents, display and register order differ: zero is at 1038, positive
    // at 1034 and negative at 1036.
    m.rows.push_back(ValueRow{L("Sequence Voltage"),
                              {phasor(L("Zero"), 1038, 2, 3), phasor(L("Positive"), 1034, 2, 3),
                               phasor(L("Negative"), 1036, 2, 3)},
                              QStringLiteral("kV")});
    m.rows.push_back(oneValue(S(txt::Frequency), value({}, 1059, 2, 2), QStringLiteral("Hz")));
    t.values.push_back(m);

    // Phase voltages as the first triad, the phase A current as the second.
    Diagram d;
    d.caption = QStringLiteral("Vector");
    d.triad1.show = true;
    d.triad1.cut = 2;
    // Gives magnitudes 1000, 1002, 1004 and angles 1001, 1003, 1005, the registers of the first
    // three fields in the phase voltage row.
    for (int i = 0; i < 3; ++i) {
        d.triad1.mag[i] = 1000 + 2 * i;
        d.triad1.ang[i] = 1001 + 2 * i;
    }
    // Only vector 0 gets registers, because this page has one current; the other two keep the
    // defaults of Triad.
    d.triad2.show = true;
    d.triad2.mag[0] = 1008;
    d.triad2.ang[0] = 1009;
    t.diagrams.push_back(d);

    LampGroup e{S(txt::MonProtectionComponent), pickupOp(), {}};
    const char* const stages[4] = {"59_1", "59_2", "27_1", "27_2"};
    // Six registers per stage, pickups first: 59_1 A is 1686 and 1689, 27_2 C is 1706 and 1709.
    // The next register, 1710, begins the 59G elements.
    for (int s = 0; s < 4; ++s)
        for (int ph = 0; ph < 3; ++ph)
            e.rows.push_back(row(QStringLiteral("%1 %2").arg(L(stages[s])).arg(QChar('A' + ph)),
                                 {reg(1686 + 6 * s + ph, Colour::Yellow), reg(1689 + 6 * s + ph)}));
    e.rows.push_back(row(QStringLiteral("59G_1"), {reg(1710, Colour::Yellow), reg(1711)}));
    // With P2 registers 1712 to 1715 are not 59G stages; on the later codes they feed the 81R rows
    // further down.
    if (p != QLatin1String("P2")) {
        e.rows.push_back(row(QStringLiteral("59G_2"), {reg(1712, Colour::Yellow), reg(1713)}));
        e.rows.push_back(row(QStringLiteral("59G_3"), {reg(1714, Colour::Yellow), reg(1715)}));
    }
    e.rows.push_back(row(QStringLiteral("47"), {reg(1716, Colour::Yellow), reg(1717)}));
    e.rows.push_back(row(QStringLiteral("81_1"), {reg(1718, Colour::Yellow), reg(1719)}));
    if (!first)
        e.rows.push_back(row(QStringLiteral("81_2"), {reg(1734, Colour::Yellow), reg(1735)}));
    // The third column by option P; rows that nothing drives are left out.
    const bool p0 = p == QLatin1String("P0");
    // An option P other than P0, P1 or P2 matches none of these, and the rows on 1736 to 1739 are
    // then left out.
    const bool p1 = p == QLatin1String("P1");
    const bool p2 = p == QLatin1String("P2");
    if (p0 || p1 || p2) {
        // The same four registers carry different names. P0, or code 4 or 5, calls them 81R_1 and
        // 81R_2; P1 and P2 on the later codes call them 81_3 and 81_4.
        const bool named81R = p0 || first;
        e.rows.push_back(row(named81R ? L("81R_1") : L("81_3"), {reg(1736, Colour::Yellow), reg(1737)}));
        e.rows.push_back(row(named81R ? L("81R_2") : L("81_4"), {reg(1738, Colour::Yellow), reg(1739)}));
    }
    // In this case 1736 to 1739 were named 81_3 and 81_4 above, so the 81R names appear once on
    // the page, now on the registers that otherwise belong to 59G_2 and 59G_3.
    if (p2 && !first) {
        e.rows.push_back(row(L("81R_1"), {reg(1712, Colour::Yellow), reg(1713)}));
        e.rows.push_back(row(L("81R_2"), {reg(1714, Colour::Yellow), reg(1715)}));
    }
    t.lamps.push_back(e);
    t.lamps.push_back(ledOutput(L("LED Output"), {L("LED1"), L("LED2"), L("LED3"), L("LED4")}, true));
    t.lamps.push_back(breaker(1586, 1587));
    // The only page with both optional rows, the fuse at 1604 and the trip circuit at 1605.
    t.lamps.push_back(selfDiagnostic(true, true));
    t.lamps.push_back(contactsIn());
    t.lamps.push_back(contactsOut(S(txt::ContactOut)));
    t.buttons = {{S(txt::ResetAnn), RelayCommand::ResetAnnunciator}};
    return t;
}

// ----------------------------------------------------------------- VANTE

MonitorPageTable vante()
{
    // Device code 44. Its registers lie from 3000 up in the monitoring block, so the shared groups
    // for contacts, LEDs and breaker do not fit.
    MonitorPageTable t;
    t.kind = PageKind::VANTE;
    t.groupFont = 22;
    t.labelFont = 16;
    t.valueFont = 20;
    // Measure and status are switched off and monitoring on. The helpers default to Measure and
    // Status, so a field or lamp added here without mon() or mbit() would point at a block this
    // page does not read.
    t.readsMeasure = false;
    t.readsStatus = false;
    t.readsMonitoring = true;
    t.vanteDiagram = true;
    // Takes the field by value and returns the changed copy, so it can wrap a value() call in
    // place.
    auto mon = [](ValueField f) {
        f.source = Source::Monitoring;
        return f;
    };
    auto angle = [&](int r) {
        ValueField f = mon(value(L("Angle"), r, 2, 1));
        f.kind = FieldKind::Angle;
        return f;
    };
    ValueGroup m{S(txt::MonMeasurement), {}};
    m.rows.push_back(ValueRow{L("Magnitude"), {mon(value(L("BUS"), 3004, 2, 2)), mon(value(L("GEN"), 3005, 2, 2))},
                              QStringLiteral("V")});
    // The caption "Angle" given by the lambda is replaced by BUS and GEN. The row then agrees with
    // the magnitude row above and shares its caption line instead of starting another.
    ValueField a1 = angle(3008), a2 = angle(3010);
    a1.column = L("BUS");
    a2.column = L("GEN");
    m.rows.push_back(ValueRow{L("Angle"), {a1, a2}, L("deg")});
    m.rows.push_back(ValueRow{S(txt::Frequency), {mon(value(L("BUS"), 3012, 2, 2)), mon(value(L("GEN"), 3013, 2, 2))},
                              QStringLiteral("Hz")});
    t.values.push_back(m);
    ValueGroup m2{L("Vs12"), {}};
    m2.rows.push_back(oneValue(L("Magnitude"), mon(value({}, 3006, 2, 2)), QStringLiteral("V")));
    // Built as a plain value and then switched to Millis, the only field of that kind in these
    // tables; its row is labelled in seconds.
    ValueField cycle = mon(value({}, 3014, 0, 3));
    cycle.kind = FieldKind::Millis;
    m2.rows.push_back(oneValue(L("Cycle Time"), cycle, L("sec")));
    t.values.push_back(m2);

    // bit() marks the lamp as Status, so the source is changed afterwards, as mon() does for the
    // fields.
    auto mbit = [](int r, int b) {
        Lamp l = bit(r, b);
        l.source = Source::Monitoring;
        return l;
    };
    LampGroup d{S(txt::MonSelfDiagnostic), {}, {}};
    const char* const diag[5] = {"Memory Fail", "Setting Fail", "A/D Converter Fail", "Auto Calibration",
                                 "Volt circuit error"};
    for (int b = 0; b < 5; ++b)
        d.rows.push_back(row(L(diag[b]), {mbit(3000, b)}));
    LampGroup a{L("Async Block"), {}, {}};
    // The bits shown are not consecutive, so each name carries its own bit number; bits 2, 4 and 6
    // of 3001 have no lamp.
    const std::pair<const char*, int> async[5] = {
        {"Live S1", 0}, {"Live S2", 1}, {"Voltage Block", 3}, {"Frequency Block", 5}, {"Async Block", 7}};
    for (const auto& [name, b] : async)
        a.rows.push_back(row(L(name), {mbit(3001, b)}));
    LampGroup io{L("Contact In/Out"), {}, {}};
    // Closed and open are two separate bits here, not one register read both ways as in breaker().
    // Both lamps can therefore be lit, or dark, at once.
    io.rows.push_back(row(L("CB_CLOSE"), {mbit(3003, 0)}));
    io.rows.push_back(row(L("CB_OPEN"), {mbit(3003, 1)}));
    for (int b = 0; b < 3; ++b)
        io.rows.push_back(row(QStringLiteral("OUTPUT%1").arg(b + 1), {mbit(3002, b)}));
    // No buttons are set, in keeping with MonitorSheetTabs, which gives code 44 no command tab.
    t.lamps = {d, a, io};
    return t;
}

} // namespace

// Lays out a group as caption lines and value lines, repeating captions only when they change. On
// TOVA the currents A, B, C, N and the THD row A, B, C share one caption line, the sequence row
// gets a second, and thermal and frequency get none: 5 rows become 7 lines. A group without rows
// gives an empty list.
std::vector<ValueLine> ValueGroupLines(const ValueGroup& g)
{
    std::vector<ValueLine> lines;
    // Kept as an index because push_back can move the elements of lines, which would leave a
    // pointer or reference dangling. -1 means no caption line yet.
    int heads = -1;  // the line of captions in force
    for (int r = 0; r < int(g.rows.size()); ++r) {
        // Unnamed fields are added as empty strings, so an index into names remains the column
        // number.
        QStringList names;
        bool named = false;
        for (const ValueField& f : g.rows[std::size_t(r)].fields) {
            names << f.column;
            named = named || !f.column.isEmpty();
        }
        // A row without any caption leaves the line in force as it is, so a later row can still
        // agree with captions from before it.
        if (named) {
            // A copy, so appending to the stored captions below does not alter the size the append
            // loop started from.
            const QStringList current = heads < 0 ? QStringList() : lines[std::size_t(heads)].heads;
            bool agrees = true;
            // Only the columns both have are compared, and an empty name agrees with whatever
            // stands there. A name under an empty caption does not agree and starts a new line.
            for (int c = 0; c < names.size() && c < current.size(); ++c)
                agrees = agrees && (names[c].isEmpty() || names[c] == current[c]);
            if (heads >= 0 && agrees) {
                // A wider row that agrees extends the existing line instead of starting another.
                // On DARO the current row brings A(B), and the phase voltages then add B(C), C(A)
                // and N to it.
                if (names.size() > current.size())
                    for (int c = int(current.size()); c < names.size(); ++c)
                        lines[std::size_t(heads)].heads << names[c];
            } else {
                // Row -1 marks a caption line; value lines carry their row index and no captions.
                lines.push_back(ValueLine{-1, names});
                heads = int(lines.size()) - 1;
            }
        }
        lines.push_back(ValueLine{r, {}});
    }
    return lines;
}

// The ranges do not overlap and together cover the codes 0 to 47, so the order of the tests has no
// effect. Any other code, negative ones included, gives None. A new code has to be entered both
// here and in MonitorSheetTabs.
PageKind ModelPageKind(int c)
{
    if (c == 0 || c == 1)
        return PageKind::TOVA;
    if ((c >= 6 && c <= 13) || (c >= 18 && c <= 21) || (c >= 30 && c <= 37) || c == 45 || c == 46)
        return PageKind::RUNA;
    if (c == 4 || c == 5 || (c >= 26 && c <= 29))
        return PageKind::DARO;
    if (c == 2 || c == 3 || (c >= 22 && c <= 25))
        return PageKind::NEVA;
    if (c >= 14 && c <= 17)
        return PageKind::MIRA;
    if (c >= 38 && c <= 41)
        return PageKind::TOVB;
    if (c == 42 || c == 43 || c == 47)
        return PageKind::TOVK;
    if (c == 44)
        return PageKind::VANTE;
    return PageKind::None;
}

// The groups differ from the page kinds: among the RUNA codes, 30 to 33 get no command tab and 34
// to 37 are the only codes with a harmonic tab. Every code that has a model page gets T::Model
// here, and the two functions must stay in agreement on that.
std::vector<TabKind> MonitorSheetTabs(int c)
{
    using T = TabKind;
    if (c == 0 || c == 1 || (c >= 2 && c <= 5))
        return {T::Model, T::Command};
    if ((c >= 6 && c <= 13) || (c >= 18 && c <= 21) || (c >= 26 && c <= 29) || (c >= 38 && c <= 41) || c == 45 ||
        c == 46)
        return {T::Model, T::Event, T::Waveform, T::Command};
    if ((c >= 14 && c <= 17) || (c >= 22 && c <= 25))
        return {T::Model, T::Event, T::Waveform, T::DataLogger, T::Command};
    if (c >= 30 && c <= 33)
        return {T::Model, T::Event, T::Waveform};
    if (c >= 34 && c <= 37)
        return {T::Model, T::Harmonic, T::Event, T::Waveform, T::Command};
    if (c == 42 || c == 43 || c == 47)
        return {T::Model, T::Event, T::Fault, T::Waveform, T::Command};
    if (c == 44)
        return {T::Model, T::Waveform};
    // Codes without a model page still get the command tab.
    return {T::Command};
}

QString TabCaption(TabKind kind)
{
    // There is no default label, so a compiler that checks enum switches can report a TabKind
    // added without a caption. Such a value would fall through to the empty string below.
    switch (kind) {
    case TabKind::Model: return ui::str(txt::MonitorTitle);
    case TabKind::Harmonic: return ui::str(txt::Harmonics);
    case TabKind::Event: return ui::str(txt::EventTitle);
    case TabKind::Fault: return ui::str(txt::FaultTitle);
    case TabKind::Waveform: return ui::str(txt::WaveformTitle);
    case TabKind::DataLogger: return ui::str(txt::DataLoggerTitle);
    case TabKind::Command: return ui::str(txt::CommandTitle);
    }
    return {};
}

// The limit is inclusive: 1.1 already uses the packed layout, anything lower one register per
// flag. It says nothing about the model, and here only tovb() asks it.
bool IsTovbPackedFirmware(const ModelContext& ctx)
{
    return ctx.GetFirmwareVersionNumber() >= 1.1;
}

// Each builder returns a complete table that replaces t, so the title shared by all pages is set
// after the switch; set before, it would be overwritten.
MonitorPageTable BuildMonitorPageTable(const ModelContext& ctx)
{
    MonitorPageTable t;
    switch (ModelPageKind(ctx.m_nDeviceCode)) {
    case PageKind::TOVA: t = tova(); break;
    case PageKind::RUNA: t = runa(ctx); break;
    case PageKind::MIRA: t = mira(); break;
    case PageKind::TOVK: t = tovk(); break;
    case PageKind::TOVB: t = tovb(ctx); break;
    case PageKind::NEVA: t = neva(ctx); break;
    case PageKind::DARO: t = daro(ctx); break;
    case PageKind::VANTE: t = vante(); break;
    // Returns at once with the default table, without a title, so a code that has no model page
    // gets no rows, lamps or buttons from a builder.
    case PageKind::None: return t;
    }
    t.title = ui::str(txt::MonitorTitle);
    return t;
}

} // namespace monitor
