#pragma once

#include "framework/ViewContext.h"
#include "factory/FactoryHost.h"

#include <functional>

class QWidget;

namespace settings {
class SettingTransfer;
}

namespace factory {

// The factory logic's side of the running program: the host's flags
// and relay link, the setting view's transfers (without the view),
// the file-transfer dialog and the sounds beside the program. The steps and
// ticks call it on the relay link's thread; what belongs to the GUI thread
// (flags, widgets, dialogs, sounds) it does there while the step waits.
class FactoryAppHost : public FactoryHost {
public:
    FactoryAppHost(const ViewContext& ctx, QWidget* dialogParent) : m_ctx(ctx), m_parent(dialogParent) {}

    bool IsConnected() const override;
    bool IsProductionMode() const override;
    bool IsStopOnError() const override;
    bool IsRtuMode() const override;
    QString DefaultSettingFile() const override;
    bool ReadCtSecondary() override;
    void Pause(int ms) override;
    std::int64_t NowMs() const override;
    void Play(Sound sound) override;
    void SetSerialTimeouts(std::uint32_t constantMs) override;
    bool WriteAndVerifySettings(CKVZSetDoc& doc) override;
    bool WriteCommSettings(CKVZSetDoc& doc) override;
    void DocumentReloaded(CKVZSetDoc& doc) override;
    bool FetchFile(const QString& remote, const QString& local) override;

private:
    // A transfer of the setting view, without the view.
    bool OnSettingTransfer(const std::function<bool(settings::SettingTransfer&)>& run);

    ViewContext m_ctx;
    QWidget* m_parent;
};

} // namespace factory
