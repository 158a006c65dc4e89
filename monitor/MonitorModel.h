#pragma once

#include "monitor/MonitorTables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>

class CKVZSetDoc;
class CRegBlock;
class CInfoMonitoring;

// What a page shows, computed from the document's blocks and a table row;
// the widgets only draw it.
namespace monitor {

// Words read from the relay, by register.
using RegisterWords = std::map<int, std::uint16_t>;

// The words one poll of a model page read, block by block.
struct MonitorWords {
    RegisterWords measure;
    RegisterWords status;
    RegisterWords monitoring;
};

// The blocks give each register's scale; the words what a field shows. A
// register the words lack shows the block's value (before the first poll).
struct MonitorBlocks {
    const CRegBlock* measure = nullptr;
    const CRegBlock* status = nullptr;
    const CRegBlock* monitoring = nullptr;
    const int* counters = nullptr;   // kFaultCounterCount values
    const MonitorWords* words = nullptr;
};
MonitorBlocks BlocksOf(const CKVZSetDoc& doc);

// The block's entries take the words of their registers; the others keep
// their values.
void TakeWords(CRegBlock& block, const RegisterWords& words);

// The degree text of the language (the string table's, or the sign itself
// in Turkish, where the table's text is not meant for it).
QString DegreeText(int language);

// The text of a field; a field without its register keeps its initial text.
QString FieldText(const ValueField& field, const MonitorBlocks& blocks, int language);
LampState LampStateOf(const Lamp& lamp, const MonitorBlocks& blocks);

struct PhasorValue {
    double magnitude = 0.0;
    double angle = 0.0;
};
// A triad's phasors: magnitudes cut as the fields show them, angles as read;
// a phasor without a register is 0 at 0 degrees.
std::array<PhasorValue, 3> TriadValues(const Triad& triad, const MonitorBlocks& blocks);

// The synchro-check diagram: the two voltages and the level circles.
struct VanteDiagramValues {
    double liveLevel = 0.8;
    double deadLevel = 0.2;
    double ratedVolt = 50.0;
    double vs1Magnitude = 0.0;
    double vs1Angle = 90.0;
    double vs2Magnitude = 0.0;
    double vs2Angle = 90.0;
};
VanteDiagramValues VanteValues(const CInfoMonitoring& block);

// The harmonic page: 56 floats from 112 registers (high word first) and the
// 14 rows of the list: label, phases A, B, C, N and the unit. A value that
// is not finite, or wider than a cell (kHarmonicChars), shows the marker.
constexpr int kHarmonicRegister = 1232;
constexpr int kHarmonicRegisters = 112;
constexpr int kHarmonicChars = 10;
using HarmonicWords = std::array<std::uint16_t, kHarmonicRegisters>;
std::array<float, kHarmonicRegisters / 2> HarmonicValues(const HarmonicWords& words);
std::vector<QStringList> HarmonicRows(const HarmonicWords& words);

} // namespace monitor
