#pragma once

#include <QString>
#include <QStringList>

#include <list>
#include <optional>
#include <unordered_map>

// INI file with the Windows private-profile rules: sections and keys are
// case-insensitive, blanks around keys and values are dropped, a value in one
// pair of matching quotes loses them, a missing key gives the caller's default
// without its trailing blanks. Lines end in CR LF, LF or CR. Writing keeps every other line (comments included) and ends lines with CR LF.
// Text is read as UTF-8 when it is valid UTF-8, else as Latin-1.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);
    IniFile(const IniFile& other) : m_path(other.m_path), m_lines(other.m_lines) { rebuildIndex(); }
    IniFile& operator=(const IniFile& other)
    {
        if (this != &other) {
            m_path = other.m_path;
            m_lines = other.m_lines;
            rebuildIndex();
        }
        return *this;
    }
    IniFile(IniFile&&) = default;   // list nodes move, so the indexes stay valid
    IniFile& operator=(IniFile&&) = default;

    bool load(const QString& path);          // false when the file cannot be read
    // Through SafeFile: a failure keeps the old file; *error says why.
    bool save(const QString& path, QString* error = nullptr) const;
    bool save() const { return save(m_path); }
    const QString& path() const { return m_path; }

    bool contains(const QString& section, const QString& key) const;
    QString getString(const QString& section, const QString& key, const QString& def = {}) const;
    // Leading decimal integer of the value (0x prefix for hex), ASCII digits only,
    // wrapped modulo 2^32; 0 when the value has no digits.
    int getInt(const QString& section, const QString& key, int def) const;

    void setString(const QString& section, const QString& key, const QString& value);
    void setInt(const QString& section, const QString& key, int value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QByteArray toBytes() const;
    void fromBytes(const QByteArray& bytes);

private:
    struct Line {
        QString text;        // the line as read, or as written by us
        QString section;     // set on section header lines
        QString key;         // set on key lines
        QString value;
        bool isSection = false;
        bool isKey = false;
    };
    using LineIt = std::list<Line>::iterator;
    struct SectionInfo {
        LineIt header;
        LineIt lastContent;  // last non-blank line of the section (the header when none)
    };
    static QString keyOf(const QString& section, const QString& key);
    void rebuildIndex();
    const SectionInfo* findSection(const QString& section) const;
    std::optional<LineIt> findKey(const QString& section, const QString& key) const;
    LineIt sectionEnd(LineIt header);

    QString m_path;
    // Lines in file order; the indexes point into it, so lookups and writes
    // stay cheap for files with many keys. The first of equal sections or
    // keys is the one found, as on Windows.
    std::list<Line> m_lines;
    std::unordered_map<QString, SectionInfo> m_sections;
    std::unordered_map<QString, LineIt> m_keys;
};

// Win32-style helpers that read or update one value of a file.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path);
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);
