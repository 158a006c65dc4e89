#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// INI file with the Windows private-profile rules: sections and keys are
// case-insensitive, blanks around keys and values are dropped, a value in one
// pair of matching quotes loses them, a missing key gives the caller's default.
// Writing keeps every other line (comments included) and ends lines with CR LF.
// Text is read as UTF-8 when it is valid UTF-8, else as Latin-1.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    bool load(const QString& path);          // false when the file cannot be read
    bool save(const QString& path) const;    // temporary file beside it, then rename
    bool save() const { return save(m_path); }
    const QString& path() const { return m_path; }

    bool contains(const QString& section, const QString& key) const;
    QString getString(const QString& section, const QString& key, const QString& def = {}) const;
    // Leading decimal integer of the value (0x prefix for hex); 0 when the value has no digits.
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
    std::optional<size_t> findSection(const QString& section) const;
    std::optional<size_t> findKey(const QString& section, const QString& key) const;
    size_t sectionEnd(size_t header) const;

    QString m_path;
    std::vector<Line> m_lines;
};

// Win32-style helpers that read or update one value of a file.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path);
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);
