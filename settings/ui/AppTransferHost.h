#pragma once

#include "framework/ViewContext.h"
#include "settings/SettingTransfer.h"

// The program's side of a setting transfer: its message-box and factory
// flags, the CT-secondary read into the state of the document being
// transferred (the program's model without one), the commit command without
// the not-connected refusal, and the group selection asked on the GUI
// thread. The setting view adds its repaint and its commit pause; the
// production steps run their transfers on it alone, without a view.
class CAppTransferHost : public settings::SettingTransferHost {
public:
    explicit CAppTransferHost(const ViewContext& ctx) : m_ctx(ctx) {}

    // The transfer served: each of its transfers runs as one job on the
    // relay link, and the CT secondary goes to its setting document.
    void Serve(settings::SettingTransfer& transfer);

    bool IsProductionMode() const override;
    bool ShowMessageBoxes() const override;
    bool IsStopOnError() const override;
    bool ReadCtSecondary() override;
    int SendCommitCommand(int reg, std::uint16_t value) override;
    bool SelectWriteParts(settings::WriteChoice& choice) override;
    void SetSelectForWrite(bool on) override;

private:
    ViewContext m_ctx;
    const settings::SettingTransfer* m_transfer = nullptr;
};
