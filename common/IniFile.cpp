/*
 * Parses INI text into a list of lines that keep their original text, and finds sections and keys
 * through two hash maps of iterators into that list. Setting a value rewrites one line or inserts
 * one and updates the maps on the spot; loading and removing rebuild them. Saving joins the line
 * texts again, so untouched lines keep their spelling and spacing. The free functions at the end
 * parse the whole file for each call.
 */
#include "common/IniFile.h"

#include "common/SafeSave.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString stripQuotes(QString v)
{
    // Takes off one pair only, so '"a"' becomes "a" with its double quotes; a lone quote character
    // is left as it is.
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') ||
                          (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

QString decode(const QByteArray& bytes)
{
    // Stateless makes an incomplete sequence at the end of the bytes an error too. The conversion
    // happens on assignment to s, so hasError is asked after it; one bad sequence turns the whole
    // text to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError())
        s = QString::fromLatin1(bytes);
    return s;
}

// Lines end in CR LF, LF or CR alone; text after the last line end is a line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// The reader drops a default's trailing blanks.
QString trimDefault(QString def)
{
    qsizetype n = def.size();
    while (n > 0 && def[n - 1] == u' ')
        --n;
    def.truncate(n);
    return def;
}

int asciiDigit(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

IniFile::IniFile(const QString& path)
{
    load(path);
}

bool IniFile::load(const QString& path)
{
    m_path = path;
    m_lines.clear();
    // Done before the file is opened, since a failed load returns early and the maps would still
    // point at erased lines.
    rebuildIndex();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    fromBytes(f.readAll());
    return true;
}

void IniFile::fromBytes(const QByteArray& bytes)
{
    m_lines.clear();
    QString text = decode(bytes);
    // A mark left in front would keep a header on the first line from starting with '['.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList raw = splitLines(text);
    QString current;
    for (const QString& t : raw) {
        Line line;
        line.text = t;
        const QString s = t.trimmed();
        if (s.startsWith(u'[')) {
            const qsizetype close = s.indexOf(u']');
            line.isSection = true;
            // Text after the bracket is ignored, and a missing bracket takes the rest of the line:
            // "[ A ] x" and "[A" both name section A.
            line.section = (close < 0 ? s.mid(1) : s.mid(1, close - 1)).trimmed();
            current = line.section;
        } else if (!s.startsWith(u';')) {
            const qsizetype eq = s.indexOf(u'=');
            // The first '=' splits, so "a = b=c" gives key a and value b=c. A line starting with
            // '=' has no key and is kept as plain text.
            if (eq > 0) {
                line.isKey = true;
                line.section = current;
                line.key = s.left(eq).trimmed();
                line.value = s.mid(eq + 1).trimmed();
            }
        }
        if (!line.isSection && !line.isKey)
            line.section = current;
        m_lines.push_back(std::move(line));
    }
    rebuildIndex();
}

QString IniFile::keyOf(const QString& section, const QString& key)
{
    // The separator keeps section "ab" with key "c" apart from section "a" with key "bc".
    return section.toLower() + QChar(1) + key.toLower();
}

void IniFile::rebuildIndex()
{
    m_sections.clear();
    m_keys.clear();
    SectionInfo* current = nullptr;  // null outside a section or in a repeated one
    for (LineIt it = m_lines.begin(); it != m_lines.end(); ++it) {
        if (it->isSection) {
            // try_emplace leaves an existing entry alone, so the first of equal sections wins.
            // Lines under a repeated header, or before any header, get no index entry but stay in
            // the list and are saved.
            const auto [pos, added] = m_sections.try_emplace(it->section.toLower(), SectionInfo{it, it});
            current = added ? &pos->second : nullptr;
            continue;
        }
        if (!current)
            continue;
        // Comments count as content here, so a new key goes below a section's trailing comment.
        if (!it->text.trimmed().isEmpty())
            current->lastContent = it;
        if (it->isKey)
            m_keys.try_emplace(keyOf(current->header->section, it->key), it);
    }
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line& l : m_lines) {
        out += l.text.toUtf8();
        out += "\r\n";
    }
    return out;
}

bool IniFile::save(const QString& path, QString* error) const
{
    return SaveFile(path, toBytes(), error);
}

const IniFile::SectionInfo* IniFile::findSection(const QString& section) const
{
    const auto it = m_sections.find(section.toLower());
    return it == m_sections.end() ? nullptr : &it->second;
}

IniFile::LineIt IniFile::sectionEnd(LineIt header)
{
    LineIt it = std::next(header);
    while (it != m_lines.end() && !it->isSection)
        ++it;
    return it;
}

std::optional<IniFile::LineIt> IniFile::findKey(const QString& section, const QString& key) const
{
    const auto it = m_keys.find(keyOf(section, key));
    if (it == m_keys.end())
        return std::nullopt;
    return it->second;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key).has_value();
}

QString IniFile::getString(const QString& section, const QString& key, const QString& def) const
{
    const auto i = findKey(section, key);
    // Blanks inside quotes survive, because the value was trimmed before its quotes come off: k="
    // a " reads as a with a blank on each side.
    return i ? stripQuotes((*i)->value) : trimDefault(def);
}

int IniFile::getInt(const QString& section, const QString& key, int def) const
{
    const auto i = findKey(section, key);
    if (!i)
        return def;
    const QString v = stripQuotes((*i)->value);
    // A value of two quotes also gives the default, as they are stripped first; text without
    // digits, such as "abc", gives 0 instead.
    if (v.isEmpty())
        return def;  // as Windows: an empty value reads as missing
    qsizetype p = 0;
    bool negative = false;
    if (p < v.size() && (v[p] == u'-' || v[p] == u'+'))
        negative = v[p++] == u'-';
    int base = 10;
    // "0x1F" gives 31; a bare "0x" has no digits left and gives 0.
    if (p + 1 < v.size() && v[p] == u'0' && (v[p + 1] == u'x' || v[p + 1] == u'X')) {
        base = 16;
        p += 2;
    }
    // Unsigned arithmetic wraps modulo 2^32, as the reader does.
    quint32 n = 0;
    for (; p < v.size(); ++p) {
        const int d = asciiDigit(v[p], base);
        if (d < 0)
            break;
        n = n * quint32(base) + quint32(d);
    }
    // "-1" becomes 0u - 1 = 0xFFFFFFFF and so -1; "4294967295" ends at the same value, and "12abc"
    // stops at 12.
    return static_cast<int>(negative ? 0u - n : n);
}

void IniFile::setString(const QString& section, const QString& key, const QString& value)
{
    // The key and its node stay the same, so the maps need no change.
    if (const auto i = findKey(section, key)) {
        Line& l = **i;
        l.value = value;
        l.text = l.key + u'=' + value;  // keeps the key's spelling
        return;
    }
    auto found = m_sections.find(section.toLower());
    if (found == m_sections.end()) {
        Line h;
        h.isSection = true;
        h.section = section;
        h.text = u'[' + section + u']';
        const LineIt header = m_lines.insert(m_lines.end(), std::move(h));
        // A new section has no content yet, so its header doubles as lastContent and the first key
        // lands right below it.
        found = m_sections.emplace(section.toLower(), SectionInfo{header, header}).first;
    }
    SectionInfo& info = found->second;
    Line line;
    line.isKey = true;
    line.section = info.header->section;
    line.key = key;
    line.value = value;
    line.text = key + u'=' + value;
    // After the section's last non-blank line.
    const LineIt added = m_lines.insert(std::next(info.lastContent), std::move(line));
    // Moving the mark keeps keys added one after another in call order, ahead of any blank lines
    // before the next section.
    info.lastContent = added;
    // Inserting into a std::list leaves other iterators valid, so one new entry is enough.
    m_keys.emplace(keyOf(info.header->section, key), added);
}

void IniFile::setInt(const QString& section, const QString& key, int value)
{
    setString(section, key, QString::number(value));
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    if (const auto i = findKey(section, key)) {
        m_lines.erase(*i);
        // The erased line may have been the section's lastContent, and a later duplicate of the
        // key may now be the one to find; a rebuild settles both.
        rebuildIndex();
    }
}

void IniFile::removeSection(const QString& section)
{
    if (const SectionInfo* info = findSection(section)) {
        // Copied because rebuildIndex destroys the entry info points to. A later section of the
        // same name then becomes the one found.
        const LineIt header = info->header;
        m_lines.erase(header, sectionEnd(header));
        rebuildIndex();
    }
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.isSection)
            out << l.section;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const SectionInfo* info = findSection(section);
    if (!info)
        return out;
    // Walks only the first section of that name, up to the next header; a key repeated there is
    // listed each time.
    for (auto it = std::next(std::list<Line>::const_iterator(info->header));
         it != m_lines.end() && !it->isSection; ++it)
        if (it->isKey)
            out << it->key;
    return out;
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path)
{
    return IniFile(path).getString(section, key, def);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path)
{
    return IniFile(path).getInt(section, key, def);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path)
{
    // A file that does not exist loads as empty, so the result holds just this section and key.
    IniFile ini(path);
    ini.setString(section, key, value);
    return ini.save(path);
}
