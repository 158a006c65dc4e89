/*
 * Holds a short, ordered list of paths and copies it to and from a settings profile, one key per
 * slot. Add brings a path to one normal form before comparing, while ReadList takes stored text as
 * it is.
 */
#include "appcore/RecentFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString key(int index)
{
    // Slots count from 0 but keys from 1: index 0 gives "Recent File List/File1".
    return kSection + QStringLiteral("/File%1").arg(index + 1);
}

QString normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// At least one slot, so the entry Add has just put first survives its own trimming.
CRecentFileList::CRecentFileList(int size) : m_nSize(qMax(1, size)) {}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = normalised(path);
    m_paths.removeAll(entry);
    m_paths.prepend(entry);
    while (m_paths.size() > m_nSize)
        m_paths.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

QString CRecentFileList::At(int index) const
{
    return index >= 0 && index < m_paths.size() ? m_paths.at(index) : QString();
}

void CRecentFileList::ReadList(const QSettings& profile)
{
    m_paths.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const QString path = profile.value(key(i)).toString();
        // A skipped slot leaves no gap: with File2 empty, File3 becomes entry 1.
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths.append(path);
    }
}

void CRecentFileList::WriteList(QSettings& profile) const
{
    for (int i = 0; i < m_nSize; ++i) {
        if (i < m_paths.size())
            profile.setValue(key(i), m_paths.at(i));
        else
            profile.remove(key(i));
    }
}
