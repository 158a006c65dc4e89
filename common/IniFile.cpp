#include "common/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString stripQuotes(QString v)
{
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') ||
                          (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError())
        s = QString::fromLatin1(bytes);
    return s;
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
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList raw = text.split(u'\n');
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString t = raw[i];
        if (t.endsWith(u'\r'))
            t.chop(1);
        if (i == raw.size() - 1 && t.isEmpty())
            break;  // text after the last line end
        Line line;
        line.text = t;
        const QString s = t.trimmed();
        if (s.startsWith(u'[')) {
            const qsizetype close = s.indexOf(u']');
            line.isSection = true;
            line.section = (close < 0 ? s.mid(1) : s.mid(1, close - 1)).trimmed();
            current = line.section;
        } else if (!s.startsWith(u';')) {
            const qsizetype eq = s.indexOf(u'=');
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

bool IniFile::save(const QString& path) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(toBytes()) < 0)
        return false;
    return f.commit();
}

std::optional<size_t> IniFile::findSection(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].isSection && sameName(m_lines[i].section, section))
            return i;
    return std::nullopt;
}

size_t IniFile::sectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < m_lines.size() && !m_lines[i].isSection)
        ++i;
    return i;
}

std::optional<size_t> IniFile::findKey(const QString& section, const QString& key) const
{
    const auto header = findSection(section);
    if (!header)
        return std::nullopt;
    const size_t end = sectionEnd(*header);
    for (size_t i = *header + 1; i < end; ++i)
        if (m_lines[i].isKey && sameName(m_lines[i].key, key))
            return i;
    return std::nullopt;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key).has_value();
}

QString IniFile::getString(const QString& section, const QString& key, const QString& def) const
{
    const auto i = findKey(section, key);
    return i ? stripQuotes(m_lines[*i].value) : def;
}

int IniFile::getInt(const QString& section, const QString& key, int def) const
{
    const auto i = findKey(section, key);
    if (!i)
        return def;
    const QString v = stripQuotes(m_lines[*i].value);
    if (v.isEmpty())
        return def;  // as Windows: an empty value reads as missing
    qsizetype p = 0;
    bool negative = false;
    if (p < v.size() && (v[p] == u'-' || v[p] == u'+'))
        negative = v[p++] == u'-';
    int base = 10;
    if (p + 1 < v.size() && v[p] == u'0' && (v[p + 1] == u'x' || v[p + 1] == u'X')) {
        base = 16;
        p += 2;
    }
    qint64 n = 0;
    for (; p < v.size(); ++p) {
        const int d = v[p].isDigit() ? v[p].digitValue()
                      : (base == 16 && QStringLiteral("abcdefABCDEF").contains(v[p]))
                          ? v[p].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0)
            break;
        n = n * base + d;
        if (n > 0xFFFFFFFFLL)
            n = 0xFFFFFFFFLL;
    }
    return static_cast<int>(static_cast<quint32>(negative ? -n : n));
}

void IniFile::setString(const QString& section, const QString& key, const QString& value)
{
    Line line;
    line.isKey = true;
    line.key = key;
    line.value = value;
    line.text = key + u'=' + value;
    if (const auto i = findKey(section, key)) {
        line.section = m_lines[*i].section;
        line.key = m_lines[*i].key;
        line.text = line.key + u'=' + value;
        m_lines[*i] = line;
        return;
    }
    auto header = findSection(section);
    if (!header) {
        Line h;
        h.isSection = true;
        h.section = section;
        h.text = u'[' + section + u']';
        m_lines.push_back(h);
        header = m_lines.size() - 1;
    }
    line.section = m_lines[*header].section;
    // After the section's last non-blank line.
    size_t at = sectionEnd(*header);
    while (at > *header + 1 && m_lines[at - 1].text.trimmed().isEmpty())
        --at;
    m_lines.insert(m_lines.begin() + static_cast<long>(at), line);
}

void IniFile::setInt(const QString& section, const QString& key, int value)
{
    setString(section, key, QString::number(value));
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    if (const auto i = findKey(section, key))
        m_lines.erase(m_lines.begin() + static_cast<long>(*i));
}

void IniFile::removeSection(const QString& section)
{
    if (const auto h = findSection(section))
        m_lines.erase(m_lines.begin() + static_cast<long>(*h),
                      m_lines.begin() + static_cast<long>(sectionEnd(*h)));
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
    const auto h = findSection(section);
    if (!h)
        return out;
    const size_t end = sectionEnd(*h);
    for (size_t i = *h + 1; i < end; ++i)
        if (m_lines[i].isKey)
            out << m_lines[i].key;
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
    IniFile ini(path);
    ini.setString(section, key, value);
    return ini.save(path);
}
