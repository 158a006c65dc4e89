#include "factory/ui/FactoryAppHost.h"

#include "app/KVZSetApp.h"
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
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace factory {

namespace {

QObject* guiThread()
{
    return QCoreApplication::instance();
}

// The application's flags belong to the GUI thread; a step reads them there.
template <typename T, typename Read>
T readOnGuiThread(Read read)
{
    T value{};
    CallOnThreadOf(guiThread(), [&] { value = read(); });
    return value;
}

// Relay calls that another thread (the transfer dialog's job) makes while
// the relay link's thread waits for it: they queue here and run on the link
// thread, inside the step's job.
class ServedAccess : public RelayAccess {
public:
    explicit ServedAccess(RelayAccess& relay) : m_relay(relay) {}

    bool ReadRegisters(int start, int count, CWordArray& out, int outOffset) override
    {
        return Call([&] { return m_relay.ReadRegisters(start, count, out, outOffset); });
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int inOffset) override
    {
        return Call([&] { return m_relay.WriteRegisters(start, count, in, inOffset); });
    }
    bool WriteSingleRegister(int reg, std::uint16_t value) override
    {
        return Call([&] { return m_relay.WriteSingleRegister(reg, value); });
    }

    // Runs the queued calls until Close, then those still queued.
    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closed || !m_calls.empty(); });
            if (m_calls.empty())
                return;
            Pending* p = m_calls.front();
            m_calls.pop_front();
            lock.unlock();
            const bool ok = (*p->call)();
            lock.lock();
            p->ok = ok;
            p->done = true;
            m_wake.notify_all();
        }
    }
    // No call is taken after this.
    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_wake.notify_all();
    }

private:
    struct Pending {
        const std::function<bool()>* call;
        bool ok = false;
        bool done = false;
    };

    bool Call(const std::function<bool()>& call)
    {
        std::unique_lock lock(m_mutex);
        if (m_closed)
            return false;
        Pending p{&call};
        m_calls.push_back(&p);
        m_wake.notify_all();
        m_wake.wait(lock, [&] { return p.done; });
        return p.ok;
    }

    RelayAccess& m_relay;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending*> m_calls;
    bool m_closed = false;
};

} // namespace

bool FactoryAppHost::IsConnected() const { return m_app.m_bConnected; }

bool FactoryAppHost::IsProductionMode() const
{
    return readOnGuiThread<bool>([this] { return m_app.m_bProductionMode; });
}

bool FactoryAppHost::IsStopOnError() const
{
    return readOnGuiThread<bool>([this] { return m_app.m_bStopOnError; });
}

bool FactoryAppHost::IsRtuMode() const
{
    return readOnGuiThread<bool>([this] { return m_app.m_bRtuMode && !m_app.m_bUseTcp && !m_app.m_bUseModem; });
}

QString FactoryAppHost::DefaultSettingFile() const
{
    return readOnGuiThread<QString>([this] { return m_app.m_strDefaultSettingFile; });
}

bool FactoryAppHost::ReadCtSecondary()
{
    return model::ReadCtSecondary(m_app, m_app, m_app);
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
    m_app.m_link.Run([&](CJob&) {
        CommLineTimes line;
        line.rtu = true;
        ApplyCommTimeouts(m_app.m_link.Port(), m_app.m_link.Modbus(), line, constantMs);
        return true;
    });
}

bool FactoryAppHost::OnSettingView(const std::function<bool(CKVZSetView&)>& transfer)
{
    // The view is a widget: made and dropped on the GUI thread. Its transfer
    // runs here, inside the step's job.
    std::unique_ptr<CKVZSetView> view;
    CallOnThreadOf(guiThread(), [&] { view = std::make_unique<CKVZSetView>(nullptr, m_app); });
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
    auto runDialog = [&](RelayAccess* access) {
        CFileTransferDlg dlg(CModFile::FromRelay, m_parent, access);
        dlg.m_strRemoteName = remote;
        dlg.m_strLocalName = local;
        return dlg.DoModal() == ui::IdOk;
    };
    if (!m_app.m_link.IsLinkThread())
        return runDialog(nullptr);
    // Inside a step: the dialog runs on the GUI thread, its transfer on a
    // thread of its own, and the transfer's exchanges come back here, where
    // the step's job holds the link.
    ServedAccess access(m_app);
    bool ok = false;
    QMetaObject::invokeMethod(
        guiThread(),
        [&] {
            ok = runDialog(&access);
            access.Close();
        },
        Qt::QueuedConnection);
    access.Serve();
    return ok;
}

} // namespace factory
