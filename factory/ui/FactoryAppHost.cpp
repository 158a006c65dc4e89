#include "factory/ui/FactoryAppHost.h"

#include "app/filetransfer/FileTransferDlg.h"
#include "comm/RelayAccess.h"
#include "common/UserMessages.h"
#include "factory/ui/SoundPlayer.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/KVZSetView.h"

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
    m_ctx.link.Run([&](CJob&) {
        CommLineTimes line;
        line.rtu = true;
        ApplyCommTimeouts(m_ctx.link.Port(), m_ctx.link.Modbus(), line, constantMs);
        return true;
    });
}

bool FactoryAppHost::OnSettingView(const std::function<bool(CKVZSetView&)>& transfer)
{
    // The view is a widget: made and dropped on the GUI thread. Its transfer
    // runs here, inside the step's job.
    std::unique_ptr<CKVZSetView> view;
    CallOnThreadOf(guiThread(), [&] { view = std::make_unique<CKVZSetView>(nullptr, m_ctx); });
    const bool ok = transfer(*view);
    CallOnThreadOf(guiThread(), [&] { view.reset(); });
    return ok;
}

bool FactoryAppHost::WriteAndVerifySettings(CKVZSetDoc& doc)
{
    return OnSettingView([&](CKVZSetView& view) { return view.WriteAndVerifySettings(&doc); });
}

bool FactoryAppHost::WriteCommSettings(CKVZSetDoc& doc)
{
    return OnSettingView([&](CKVZSetView& view) { return view.WriteCommSettings(&doc); });
}

void FactoryAppHost::DocumentReloaded(CKVZSetDoc& doc)
{
    doc.UpdateAllViews(CKVZSetDoc::kHintRebind);
    doc.UpdateAllViews(CKVZSetDoc::kHintRefresh);
}

bool FactoryAppHost::FetchFile(const QString& remote, const QString& local)
{
    return CFileTransferDlg::Transfer(CModFile::FromRelay, remote, local, nullptr, m_parent) == ui::IdOk;
}

} // namespace factory
