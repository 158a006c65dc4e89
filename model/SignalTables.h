#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <span>

struct ModelContext;

namespace model {

// One built-in family list with its Turkish twin.
struct SignalTableDef {
    const char* key;
    std::span<const char* const> english;
    std::span<const char* const> turkish;
};

// Every built-in family list, in registration order ("DARO_P1" and "DARO_P2"
// both appear; registration takes one of them).
std::span<const SignalTableDef> builtInSignalTables();

} // namespace model

// The logic-signal name lists of the document: one list per family key in
// English and one under the key followed by "_T" in Turkish. A name's position
// is the number a setting stores for it. The document owns one of these and
// forwards its calls.
class SignalTables {
public:
    // Stores the texts under the key, replacing a list already there.
    void AddSignalTable(const QString& key, std::span<const char* const> table);
    // Stores every family's lists; of the two DARO variants only "DARO_P2"
    // on a DARO model with option P "P2", "DARO_P1" in every other case.
    void RegisterSignalTables(const ModelContext& ctx);
    // The list of the current family key, Turkish when language is 1.
    bool GetSignalList(const ModelContext& ctx, int language, QStringList& list) const;
    // Names a signal combo box shows: the current list, on MIRA models its
    // first 61 names (the contact-output names are not offered); empty when
    // there is no list.
    QStringList SignalComboNames(const ModelContext& ctx, int language) const;

    std::map<QString, QStringList> m_mapSignalTables;
};

// Entries of a combo box filled from a fixed table: all of them when count is
// 0, else the first count, never more than the table holds.
QStringList TableComboNames(std::span<const char* const> table, int count = 0);
