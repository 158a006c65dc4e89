#include "factory/ui/FactoryAppHost.h"

#include "app/KVZSetApp.h"
#include "app/filetransfer/FileTransferDlg.h"
#include "common/UserMessages.h"
#include "factory/ui/SoundPlayer.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/KVZSetView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace factory {

bool FactoryAppHost::IsConnected() const { return m_app.m_bConnected; }
bool FactoryAppHost::IsProductionMode() const { return m_app.m_bProductionMode; }
bool FactoryAppHost::IsStopOnError() const { return m_app.m_bStopOnError; }
bool FactoryAppHost::IsRtuMode() const { return m_app.m_bRtuMode && !m_app.m_bUseTcp && !m_app.m_bUseModem; }
QString FactoryAppHost::DefaultSettingFile() const { return m_app.m_strDefaultSettingFile; }

bool FactoryAppHost::ReadCtSecondary()
{
    return model::ReadCtSecondary(m_app, m_app, m_app.m_link.Access());
}

void FactoryAppHost::Pause(int ms)
{
    // The window keeps painting; nothing the user does gets in between.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
    playSoundSync(soundPath(soundFileName(sound)));
}

void FactoryAppHost::SetSerialTimeouts(std::uint32_t constantMs)
{
    m_app.m_link.Run([&](CJob&) {
        CommLineTimes line;
        line.rtu = true;
        ApplyCommTimeouts(m_app.m_link.Port(), m_app.m_link.Modbus(), line, constantMs);
        return true;
    });
}

bool FactoryAppHost::WriteAndVerifySettings(CKVZSetDoc& doc)
{
    CKVZSetView view(nullptr, m_app);
    return view.WriteAndVerifySettings(&doc);
}

bool FactoryAppHost::WriteCommSettings(CKVZSetDoc& doc)
{
    CKVZSetView view(nullptr, m_app);
    return view.WriteCommSettings(&doc);
}

void FactoryAppHost::DocumentReloaded(CKVZSetDoc& doc)
{
    doc.UpdateAllViews(CKVZSetDoc::kHintRebind);
    doc.UpdateAllViews(CKVZSetDoc::kHintRefresh);
}

bool FactoryAppHost::FetchFile(const QString& remote, const QString& local)
{
    CFileTransferDlg dlg(CModFile::FromRelay, m_parent);
    dlg.m_strRemoteName = remote;
    dlg.m_strLocalName = local;
    return dlg.DoModal() == ui::IdOk;
}

} // namespace factory
