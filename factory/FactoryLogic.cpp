/*
 * Shared helpers for the factory views: reading a block with error reporting, and sending one
 * calibration step. Failures come back as false, and a block read also reports them through
 * reportError.
 */
#include "factory/FactoryLogic.h"

#include "comm/RelayAccess.h"
#include "common/Job.h"
#include "common/UserMessages.h"
#include "factory/FactoryHost.h"
#include "model/KVZSetDoc.h"

namespace factory {

void reportError(FactoryHost& host, const QString& text, bool box)
{
    // A cancelled job (its view closing, Cancel while the window waited)
    // ends without a report, as its exchanges do.
    if (CJob::CurrentIsCancelled())
        return;
    ui::log(text, true);
    if (box && host.IsStopOnError())
        ui::messageBox(text, ui::Icon::Stop);
}

bool readBlock(CRegBlock* block, RelayAccess& relay, FactoryHost& host, const char* failText)
{
    // A null block takes the same path as a failed read, so callers may pass the document's
    // pointer unchecked.
    if (block && block->ReadFromRelay(relay))
        return true;
    reportError(host, text::t(failText), true);
    return false;
}

bool readCalFactors(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host)
{
    return readBlock(doc.m_pInfoCalFactor.get(), relay, host, text::kCalFactorUploadFail);
}

bool writeCalibrationStep(RelayAccess& relay, FactoryHost& host, std::uint16_t reference, int command)
{
    // The order matters: if the reference write fails, the command is not sent, as it would run
    // against the value already in the register.
    if (!relay.WriteSingleRegister(kReferenceRegister, reference) || !relay.WriteSingleRegister(command, kCommand))
        return false;
    host.Pause(kStepPauseMs);
    return true;
}

QString refusedReferenceText(const QString& name, const char* suffix, const QString& refusal)
{
    return name + text::t(suffix) + QStringLiteral(" : ") + text::t(text::kReferenceRefused) + u' ' + refusal;
}

} // namespace factory
