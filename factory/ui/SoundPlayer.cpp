/*
 * Plays a sound file to its end by starting it and then sitting in a nested event loop, so the
 * caller waits while paint events still go through. The loop ends at whichever comes first: the
 * effect stops playing, it reports an error, or the guard timer fires.
 */
#include "factory/ui/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef KVZ_HAVE_MULTIMEDIA
#include <QEventLoop>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#endif

namespace factory {

namespace {
// The nested loop still delivers timers and posted calls, so playSoundSync can be entered again
// from inside itself; this flag turns such a call away.
bool g_playing = false;
// Longest a sound may hold up a run, should the device never report its end.
constexpr int kMaxSoundMs = 5000;
} // namespace

QString soundPath(const char* fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(fileName));
}

void playSoundSync(const QString& path)
{
    if (g_playing || !QFileInfo(path).isFile())
        return;
#ifdef KVZ_HAVE_MULTIMEDIA
    // Without an output the effect would neither play nor fail.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    g_playing = true;
    QSoundEffect effect;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Ready && !effect.isPlaying())
            effect.play();
        else if (effect.status() == QSoundEffect::Error)
            loop.quit();
    });
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect.isPlaying())
            loop.quit();
    });
    effect.setSource(QUrl::fromLocalFile(path));
    if (effect.status() == QSoundEffect::Ready)
        effect.play();
    // A quit issued before exec has no effect, so after an error raised inside setSource the loop
    // would sit until the guard fires.
    if (effect.status() != QSoundEffect::Error) {
        guard.start(kMaxSoundMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    effect.stop();
    g_playing = false;
#endif
}

} // namespace factory
