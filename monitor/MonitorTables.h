#pragma once

#include "monitor/RelayCommands.h"
#include "model/ModelContext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a live model page shows, as data: value fields bound to registers of
// the measurement (or monitoring) block, lamps bound to status registers or
// bits of status words, the phasor diagrams and the command buttons. The
// page widget draws any table; the poll fills the blocks the table names.
namespace monitor {

// The live page of a device code.
enum class PageKind { TOVA, TOVB, TOVK, RUNA, MIRA, NEVA, DARO, VANTE, None };
PageKind ModelPageKind(int deviceCode);

// Where a value comes from.
enum class Source {
    Measure,     // CInfoMeasure, by register
    Status,      // CInfoStatus, by register
    Monitoring,  // CInfoMonitoring, by register
    Counter,     // the document's fault counters, by index
};

enum class FieldKind {
    Phasor,      // magnitude cut and the angle: "1.234 ,-120.0 °"
    Value,       // one cut value
    Integer,     // "%d"
    Angle,       // cut value and the degree sign, no blank ("12.3°")
    Millis,      // milliseconds shown as seconds, not cut
    ActiveGroup, // "P" and the group + 1 right-aligned in two places
    Fixed,       // never written: keeps its initial text
};

struct ValueField {
    QString column;
    FieldKind kind = FieldKind::Value;
    int reg = -1;        // value or magnitude register; counter index
    int angleReg = -1;
    int cut = 2;         // decimals the value is cut to
    int print = 2;       // decimals it is printed with
    Source source = Source::Measure;
    QString initial;     // text before the first update
};

struct ValueRow {
    QString caption;
    std::vector<ValueField> fields;
    QString unit;
};

struct ValueGroup {
    QString caption;
    std::vector<ValueRow> rows;
};

// One line of a value group as the page lays it out: a line of column
// captions (row < 0), or the group's row `row`.
struct ValueLine {
    int row = -1;
    QStringList heads;
};
// Each row stands under the captions of its own columns: a line of captions
// goes above the first row that names columns and above every later row
// whose columns differ from the line in force; a row that names more
// columns than the line above it, the same ones first, widens that line.
std::vector<ValueLine> ValueGroupLines(const ValueGroup& group);

enum class Colour { Red = 0, Green = 16, Yellow = 32 };
enum class LampState { Lit, Off, Grey };

// When a lamp is lit; otherwise off (NonZero) or grey (Zero, Equals).
enum class LampRule { NonZero, Zero, Equals };

struct Lamp {
    int reg = -1;        // -1: a lamp no register drives (stays off)
    int bit = -1;        // -1: the whole register
    Colour colour = Colour::Red;
    LampRule rule = LampRule::NonZero;
    int value = 0;       // Equals
    Source source = Source::Status;
};

// One row of lamps under the group's column heads; an empty optional is a
// cell without a lamp.
struct LampRow {
    QString caption;
    std::vector<std::optional<Lamp>> cells;
    // Texts beside the row's lamps, where the row's lamps differ from the
    // group's columns (the 49 alarm and trip, the 79 lamps).
    QStringList cellCaptions;
};

struct LampGroup {
    QString caption;
    QStringList columns;
    std::vector<LampRow> rows;
};

// Three phasors of one diagram triad (magnitude registers cut to `cut`).
struct Triad {
    bool show = false;
    int mag[3] = {-1, -1, -1};
    int ang[3] = {-1, -1, -1};
    int cut = 3;
};

struct Diagram {
    QString caption;
    Triad triad1;    // drawn at full radius (red)
    Triad triad2;    // drawn at 0.7 of it (green)
};

struct Button {
    QString caption;
    RelayCommand command;
};

// What a failed poll does.
enum class FailureRule {
    Count,  // "Upload Fail : n times"; the third in a row disconnects
    Box,    // "Upload Fail" each time, never disconnects
};

struct MonitorPageTable {
    PageKind kind = PageKind::None;
    QString title;
    std::vector<ValueGroup> values;
    std::vector<LampGroup> lamps;
    std::vector<Diagram> diagrams;
    std::vector<Button> buttons;
    FailureRule failure = FailureRule::Count;
    // Blocks one poll reads, in this order.
    bool readsMeasure = true;
    bool readsStatus = true;
    bool readsMonitoring = false;
    // The dual-feeder fault counters, read one register at a time after a
    // successful poll.
    bool readsFaultCounters = false;
    // The synchro-check diagram of the VANTE page.
    bool vanteDiagram = false;
    // Tahoma heights in pixels: group boxes and buttons, other captions;
    // value fields (bold).
    int groupFont = 17;
    int labelFont = 14;
    int valueFont = 13;
};

// The table of the live page of the model in ctx; texts are those in force.
MonitorPageTable BuildMonitorPageTable(const ModelContext& ctx);

// The tabs of the monitor sheet for a device code, in tab order, and their
// captions in the language in force.
enum class TabKind { Model, Harmonic, Event, Fault, Waveform, DataLogger, Command };
std::vector<TabKind> MonitorSheetTabs(int deviceCode);
QString TabCaption(TabKind kind);

// Fault-counter registers of the dual-feeder models: feeder 1 A, B, C, N,
// then feeder 2.
constexpr int kFaultCounterRegister = 2002;
constexpr int kFaultCounterCount = 8;
// Firmware 1.10 or later packs the dual-feeder status into words.
bool IsTovbPackedFirmware(const ModelContext& ctx);

} // namespace monitor
