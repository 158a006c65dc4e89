#pragma once

#include <QString>

// Reader of the automatic-run INI file. Every call reads the file again, with
// the Windows private-profile rules; a missing file, section or key gives the
// default.
class CBIniFile {
public:
    virtual ~CBIniFile() = default;

    const QString& SetPath(const QString& path);
    const QString& GetPath() const { return m_path; }
    // At most bufferSize - 1 characters, as into a zero-terminated buffer.
    QString GetString(const QString& section, const QString& key, const QString& def,
                      int bufferSize = 260) const;
    // An empty value also gives the default.
    int GetInt(const QString& section, const QString& key, int def) const;

private:
    QString m_path;
};
