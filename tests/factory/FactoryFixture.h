/*
 * Lets tests drive the production and calibration logic without a window or real hardware. The
 * host answers questions from the transfer's state, passes setting and file work to the simulated
 * link, and records sounds, timeouts and reloads for later checks. The bundle joins one document,
 * one relay and one logic object on that host, so a test changes a flag or register, runs a step
 * and reads the result back from the same object.
 */
#pragma once

#include "settings/TransferFixture.h"

#include "comm/ModFile.h"
#include "common/Job.h"
#include "factory/FactoryHost.h"
#include "factory/ProductionLogic.h"
#include "sim/model/SimFactory.h"

#include <QTemporaryDir>

#include <atomic>

namespace factorytest {

// The application's side of the factory views on plain fields: the setting
// transfers of the fixture, files through the register window, a fake clock.
class TestFactoryHost : public factory::FactoryHost {
public:
    TestFactoryHost(settingstest::Transfer& t) : m_t(t) {}

    bool IsConnected() const override { return m_t.m_state.m_bConnected; }
    bool IsProductionMode() const override { return m_t.m_state.m_bProductionMode; }
    bool IsStopOnError() const override { return m_t.m_state.m_bStopOnError; }
    bool IsRtuMode() const override { return m_bRtu; }
    QString DefaultSettingFile() const override { return m_strSettingFile; }
    bool ReadCtSecondary() override { return model::ReadCtSecondary(m_t.m_ctx, m_t.m_state, m_t.m_access); }
    // Moves the fake clock instead of sleeping, so two pauses of 30 take it from 1000 to 1060 at
    // once.
    void Pause(int ms) override { m_nNow += ms; }
    std::int64_t NowMs() const override { return m_nNow; }
    void Play(factory::Sound s) override { sounds.push_back(s); }
    void SetSerialTimeouts(std::uint32_t ms) override
    {
        // Recorded before the hook runs, so the value is kept even when the hook cancels the job.
        // The hook runs on the caller's thread.
        timeouts.push_back(ms);
        if (onTimeouts)
            onTimeouts();
    }
    bool WriteAndVerifySettings(CKVZSetDoc& doc) override { return m_t.m_transfer.WriteAndVerifySettings(&doc); }
    bool WriteCommSettings(CKVZSetDoc& doc) override { return m_t.m_transfer.WriteCommSettings(&doc); }
    void DocumentReloaded(CKVZSetDoc&) override
    {
        ++m_nReloads;
        if (!IsGuiThread())
            ++m_nReloadsOffGui;
    }
    bool FetchFile(const QString& remote, const QString& local) override
    {
        std::atomic<bool> cancel{false};
        return CModFile(m_t.m_access).Download(remote.toLatin1(), local, cancel) == FileTransferResult::Ok;
    }

    settingstest::Transfer& m_t;
    bool m_bRtu = false;
    QString m_strSettingFile;
    std::int64_t m_nNow = 1000;
    int m_nReloads = 0;
    int m_nReloadsOffGui = 0;
    std::vector<factory::Sound> sounds;
    std::vector<std::uint32_t> timeouts;
    std::function<void()> onTimeouts;
};

// One model's document and simulated relay with its factory side, in
// production mode, with the production logic of the view variant.
struct Factory {
    explicit Factory(int code, factory::Variant v = factory::Variant::General,
                     const sim::FactoryRecords& records = {})
        : t(code)
    {
        sim::addFactoryBehaviour(t.m_relay, t.m_ctx, records);
        t.m_state.m_bProductionMode = true;
        t.m_state.m_bShowMessageBoxes = true;
        logic = std::make_unique<factory::ProductionLogic>(v, *t.m_doc, t.m_ctx, t.m_access, host);
        // The lambda captures this, so the object must stay at the address where it was built.
        logic->setTimer = [this](bool on) { timer.push_back(on); };
    }

    // A setting file of the fixture's model, its system settings marked by
    // the given slave address.
    QString writeSettingFile(int slaveAddress)
    {
        // A second document is filled and saved, so the live one keeps its values until a step
        // loads the file.
        CKVZSetDoc doc(t.m_ctx, t.m_state);
        doc.m_pInfoSetting->m_nComSlaveAddress = slaveAddress;
        const QString path = dir.filePath(QStringLiteral("ship.vxs"));
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    void stopOnError(bool on)
    {
        // The flag lives in two places, the state the host reads and the logic's own member, and
        // both must agree.
        t.m_state.m_bStopOnError = on;
        logic->m_bStopOnError = on;
    }

    void tickAll()
    {
        for (const factory::StepRow& r : factory::runSteps(logic->variant()))
            logic->SetFlag(r.step, true);
    }

    settingstest::Transfer t;
    // Declared after t because it binds to it, and before logic, which is then destroyed while
    // both still exist.
    TestFactoryHost host{t};
    std::unique_ptr<factory::ProductionLogic> logic;
    std::vector<bool> timer;
    QTemporaryDir dir;
};

} // namespace factorytest
