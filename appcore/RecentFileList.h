#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The recent-file list of the File menu: at most a fixed number of paths,
// the last opened or saved first. Stored in the profile as the section
// "Recent File List" with the keys "File1".."FileN".
class CRecentFileList {
public:
    static constexpr int kDefaultSize = 4;

    explicit CRecentFileList(int size = kDefaultSize);

    // Puts path first; an entry naming the same file moves up instead of
    // being listed twice, and the oldest entry drops off a full list.
    void Add(const QString& path);
    void Remove(int index);
    int GetSize() const { return m_nSize; }
    int Count() const { return int(m_paths.size()); }
    QString At(int index) const;
    const QStringList& Paths() const { return m_paths; }

    // Missing or empty keys are skipped; an over-long stored list is cut.
    void ReadList(const QSettings& profile);
    // Writes every slot; an empty slot's key is removed.
    void WriteList(QSettings& profile) const;

private:
    int m_nSize;
    QStringList m_paths;
};
