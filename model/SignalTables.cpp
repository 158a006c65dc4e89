/*
 * Keeps signal name lists in a map from family key to names, filled from the built-in tables.
 * Registration has to run before a lookup can find a built-in list. The lookup rebuilds the key
 * that registration stored, with "_T" added for Turkish, so both places must use the same suffix.
 */
#include "model/SignalTables.h"

#include "model/ModelContext.h"

namespace {

constexpr int kMiraComboNames = 61;

QStringList toList(std::span<const char* const> table, size_t count)
{
    QStringList out;
    out.reserve(qsizetype(count));
    // The second bound caps a count above the table's size: asking for 10 names of a table of 4
    // gives 4.
    for (size_t i = 0; i < count && i < table.size(); ++i)
        out.append(QString::fromUtf8(table[i]));
    return out;
}

} // namespace

void SignalTables::AddSignalTable(const QString& key, std::span<const char* const> table)
{
    m_mapSignalTables[key] = toList(table, table.size());
}

void SignalTables::RegisterSignalTables(const ModelContext& ctx)
{
    const bool p2 = ctx.IsDARO() && ctx.m_strOptionP == QLatin1String("P2");
    const char* skipped = p2 ? "DARO_P1" : "DARO_P2";
    for (const model::SignalTableDef& def : model::builtInSignalTables()) {
        if (qstrcmp(def.key, skipped) == 0)
            continue;
        const QString key = QString::fromLatin1(def.key);
        AddSignalTable(key, def.english);
        AddSignalTable(key + QLatin1String("_T"), def.turkish);
    }
}

bool SignalTables::GetSignalList(const ModelContext& ctx, int language, QStringList& list) const
{
    QString key = ctx.m_strFamilyKey;
    if (language == 1)
        key += QLatin1String("_T");
    const auto it = m_mapSignalTables.find(key);
    if (it == m_mapSignalTables.end())
        return false;
    // Written on success alone; after a failed lookup the caller's list is unchanged.
    list = it->second;
    return true;
}

QStringList SignalTables::SignalComboNames(const ModelContext& ctx, int language) const
{
    QStringList list;
    if (!GetSignalList(ctx, language, list))
        return {};
    // Without the size test, resize would pad a shorter list with empty names.
    if (ctx.IsMIRA() && list.size() > kMiraComboNames)
        list.resize(kMiraComboNames);
    return list;
}

QStringList TableComboNames(std::span<const char* const> table, int count)
{
    return toList(table, count <= 0 ? table.size() : size_t(count));
}
