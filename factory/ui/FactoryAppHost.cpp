/*
 * Carries out what the factory steps ask of the running program, mostly by forwarding to the host,
 * link and model in the view context. Flags and sounds are handed to the GUI thread while the
 * caller waits, whereas the pause, the clock and the serial timeouts run on the calling thread.
 * Both settings writes share one helper that builds a fresh transfer for each call.
 */
#include "factory/ui/FactoryAppHost.h"

#include "filetransfer/FileTransferDlg.h"
#include "comm/RelayAccess.h"
#include "common/UserMessages.h"
#include "factory/ui/SoundPlayer.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/AppTransferHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace factory {

namespace {

QObject* guiThread()
{
    return QCoreApplication::instance();
}

// The host's flags belong to the GUI thread; a step reads them there.
template <typename T, typename Read>
T readOnGuiThread(Read read)
{
    // The lambda writes this local through a reference, so the call must have finished before the
    // return.
    T value{};
    CallOnThreadOf(guiThread(), [&] { value = read(); });
    return value;
}

} // namespace

bool FactoryAppHost::IsConnected() const { return m_ctx.host.IsConnected(); }

bool FactoryAppHost::IsProductionMode() const
{
    return readOnGuiThread<bool>([this] { return m_ctx.host.IsProductionMode(); });
}

bool FactoryAppHost::IsStopOnError() const
{
    return readOnGuiThread<bool>([this] { return m_ctx.host.IsStopOnError(); });
}

bool FactoryAppHost::IsRtuMode() const
{
    return readOnGuiThread<bool>([this] { return m_ctx.host.IsDirectRtu(); });
}

QString FactoryAppHost::DefaultSettingFile() const
{
    return readOnGuiThread<QString>([this] { return m_ctx.host.DefaultSettingFile(); });
}

bool FactoryAppHost::ReadCtSecondary()
{
    return model::ReadCtSecondary(m_ctx.model, m_ctx.host, m_ctx.link.Access());
}

void FactoryAppHost::Pause(int ms)
{
    // On the relay link, inside the step: the window paints meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t FactoryAppHost::NowMs() const
{
    // The clock is shared by all hosts and starts on the first call, which returns about 0. Only
    // differences between two readings mean anything.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void FactoryAppHost::Play(Sound sound)
{
    CallOnThreadOf(guiThread(), [sound] { playSoundSync(soundPath(soundFileName(sound))); });
}

void FactoryAppHost::SetSerialTimeouts(std::uint32_t constantMs)
{
    CommLineTimes line;
    line.rtu = true;
    m_ctx.link.ApplyTimeouts(line, constantMs);
}

bool FactoryAppHost::OnSettingTransfer(const std::function<bool(settings::SettingTransfer&)>& run)
{
    // The setting view's transfer without its widgets: one job on the link
    // (inside the step's job when the step runs on the link).
    CAppTransferHost host(m_ctx);
    // Host and transfer live only for this call, so run must not keep the reference it gets.
    settings::SettingTransfer transfer(m_ctx.link.Access(), host);
    host.Serve(transfer);
    return run(transfer);
}

bool FactoryAppHost::WriteAndVerifySettings(CKVZSetDoc& doc)
{
    return OnSettingTransfer([&](settings::SettingTransfer& t) { return t.WriteAndVerifySettings(&doc); });
}

bool FactoryAppHost::WriteCommSettings(CKVZSetDoc& doc)
{
    return OnSettingTransfer([&](settings::SettingTransfer& t) { return t.WriteCommSettings(&doc); });
}

void FactoryAppHost::DocumentReloaded(CKVZSetDoc& doc)
{
    // Rebind is sent ahead of refresh, so that views redraw from the reloaded blocks and not from
    // the old ones.
    doc.UpdateAllViews(CKVZSetDoc::kHintRebind);
    doc.UpdateAllViews(CKVZSetDoc::kHintRefresh);
}

bool FactoryAppHost::FetchFile(const QString& remote, const QString& local)
{
    // Only IdOk counts as success; every other dialog result returns false.
    return CFileTransferDlg::Transfer(CModFile::FromRelay, remote, local, m_ctx.link, m_parent) == ui::IdOk;
}

} // namespace factory
