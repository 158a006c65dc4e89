/*
 * Parses tab-separated lines into two maps, one of texts by id and one of menu texts by key, and
 * answers lookups from them. The input is either a language file or the bytes built into the
 * program. The language table in force sits behind a shared pointer guarded by a mutex; readers
 * copy that pointer under the lock and search the table after releasing it. Ids it lacks fall back
 * to the built-in table, menu keys do not.
 */
#include "framework/StringTable.h"

#include "common/BuiltinStrings.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <mutex>

namespace fw {

namespace {

QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        if (c != u'\\' || i + 1 == s.size()) {
            out += c;
            continue;
        }
        const QChar n = s[++i];
        switch (n.unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:  // not an escape: kept as written
            out += c;
            out += n;
        }
    }
    return out;
}

int parseId(QStringView s)
{
    // Five digits at most keep the sum at 99999 or below, so it cannot overflow; the final check
    // then drops 65536 and up. Leading zeros pass, so "007" and "7" are the same id.
    if (s.isEmpty() || s.size() > 5)
        return -1;
    int id = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return -1;
        id = id * 10 + (c.unicode() - u'0');
    }
    return id <= StringTable::kMaxId ? id : -1;
}

std::mutex& activeMutex()
{
    static std::mutex m;
    return m;
}

// Null while no language file is in force. Hold activeMutex around every access to this pointer.
std::shared_ptr<const StringTable>& activeTable()
{
    static std::shared_ptr<const StringTable> t;
    return t;
}

} // namespace

StringTable StringTable::parse(QStringView data, QStringList* errors)
{
    StringTable table;
    // A leading byte order mark would otherwise become part of the first line's id and make that
    // line fail.
    if (data.startsWith(QChar(0xFEFF)))
        data = data.mid(1);
    int lineNo = 0;
    for (QStringView line : data.split(u'\n')) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // A "menu." line without a tab falls through to the id branch and is reported there. With
        // a tab, its position is at least 5, so the key length below is never negative.
        if (tab > 0 && line.startsWith(u"menu.")) {
            const QStringView key = line.mid(5, tab - 5);
            const bool keyOk = !key.isEmpty() && key.size() <= 32
                && std::all_of(key.begin(), key.end(), [](QChar c) {
                       return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
                   });
            QString text = unescape(line.mid(tab + 1));
            if (!keyOk || text.size() > kMaxTextLength) {
                if (errors)
                    errors->append(QStringLiteral("line %1: not a menu text").arg(lineNo));
                continue;
            }
            // emplace leaves an existing entry alone, so the first text stays and the repeat is
            // just reported.
            if (!table.m_menu.emplace(key.toString(), std::move(text)).second && errors)
                errors->append(QStringLiteral("line %1: menu text %2 repeated").arg(lineNo).arg(key));
            continue;
        }
        const int id = tab < 0 ? -1 : parseId(line.left(tab));
        if (id < 0) {
            if (errors)
                errors->append(QStringLiteral("line %1: not \"id<TAB>text\"").arg(lineNo));
            continue;
        }
        QString text = unescape(line.mid(tab + 1));
        // The length is measured after unescaping, so "\n" counts as one character.
        if (text.size() > kMaxTextLength) {
            if (errors)
                errors->append(QStringLiteral("line %1: text of string %2 too long").arg(lineNo).arg(id));
            continue;
        }
        if (!table.m_texts.emplace(id, std::move(text)).second && errors)
            errors->append(QStringLiteral("line %1: string %2 repeated").arg(lineNo).arg(id));
    }
    return table;
}

bool StringTable::load(const QString& path, StringTable& table, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    if (f.size() > kMaxFileSize)
        return fail(QStringLiteral("file too large"));
    // Asks for one byte beyond the limit, so a file that holds more than its reported size is
    // still caught.
    const QByteArray bytes = f.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return fail(QStringLiteral("file too large"));
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError())
        return fail(QStringLiteral("not UTF-8 text"));
    // The target is assigned after the last check, so a failed load leaves it untouched. Malformed
    // lines are skipped silently and do not fail the load.
    table = parse(text);
    return true;
}

const StringTable& StringTable::builtInEnglish()
{
    const std::string_view bytes = txt::builtInTable();
    static const StringTable table = parse(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    return table;
}

QString StringTable::text(int id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? QString() : it->second;
}

QString StringTable::menuText(const QString& key) const
{
    const auto it = m_menu.find(key);
    return it == m_menu.end() ? QString() : it->second;
}

std::vector<int> StringTable::ids() const
{
    std::vector<int> out;
    out.reserve(m_texts.size());
    for (const auto& [id, text] : m_texts)
        out.push_back(id);
    // The map has no order, so the ids are sorted here.
    std::sort(out.begin(), out.end());
    return out;
}

QString stringText(int id)
{
    std::shared_ptr<const StringTable> loaded;
    {
        std::lock_guard lock(activeMutex());
        // The copied pointer keeps the table alive if another thread replaces it during the
        // lookup.
        loaded = activeTable();
    }
    if (loaded) {
        QString t = loaded->text(id);
        // An entry with an empty text counts as missing and yields the English one.
        if (!t.isEmpty())
            return t;
    }
    return StringTable::builtInEnglish().text(id);
}

QString menuText(const QString& key)
{
    std::shared_ptr<const StringTable> loaded;
    {
        std::lock_guard lock(activeMutex());
        loaded = activeTable();
    }
    return loaded ? loaded->menuText(key) : QString();
}

bool loadLanguageFile(const QString& path, QString* error)
{
    // Reading and parsing happen before the lock is taken, so readers wait for no more than the
    // pointer swap.
    auto table = std::make_shared<StringTable>();
    if (!StringTable::load(path, *table, error))
        return false;
    std::lock_guard lock(activeMutex());
    activeTable() = std::move(table);
    return true;
}

void useBuiltInStrings()
{
    std::lock_guard lock(activeMutex());
    activeTable().reset();
}

QString languageFilePath(const QString& programDir, int language)
{
    // Any language other than 1 gets the English file.
    return QDir(programDir).filePath(language == 1 ? QStringLiteral("ResourceTurkish.tsv")
                                                   : QStringLiteral("ResourceEnglish.tsv"));
}

} // namespace fw
