/*
 * Reads text and numbers from the INI file at the path SetPath records; nothing is opened until a
 * value is asked for.
 */
#include "appcore/BIniFile.h"

#include "common/IniFile.h"

const QString& CBIniFile::SetPath(const QString& path)
{
    m_path = path;
    return m_path;
}

QString CBIniFile::GetString(const QString& section, const QString& key, const QString& def,
                             int bufferSize) const
{
    // The default size of 260 keeps 259 characters; a size of 1 or less gives an empty string.
    return GetPrivateProfileString(section, key, def, m_path).left(qMax(0, bufferSize - 1));
}

int CBIniFile::GetInt(const QString& section, const QString& key, int def) const
{
    const IniFile ini(m_path);
    if (ini.getString(section, key).isEmpty())
        return def;
    return ini.getInt(section, key, def);
}
