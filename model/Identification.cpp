/*
 * Asks the connected relay who it is and records the answer in the model state. Every read goes
 * through readWords, and RegisterText makes strings of the type, option and firmware words.
 * VerifyDeviceType builds on DetectDeviceType and either adopts the detected model or holds it
 * against the loaded file's. The option code comes after that, because how it is split depends on
 * the model. Failures come back as return values; the host decides whether a box is shown as well.
 */
#include "model/Identification.h"

#include "comm/RelayAccess.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/ModelContext.h"
#include "model/ProtectionElements.h"

namespace model {

namespace {

bool readWords(RelayAccess& relay, int start, int count, CWordArray& words)
{
    // The buffer gets its full size and zeros before the call, so no words of an earlier read
    // remain in it.
    words.assign(size_t(count), 0);
    return relay.ReadRegisters(start, count, words, 0);
}

void communicationErrorBox(const DocumentHost& host)
{
    if (host.ShowMessageBoxes())
        ui::messageBox(ui::str(txt::CommunicationError), ui::Icon::Stop);
}

} // namespace

void Refuse(const DocumentHost& host, const QString& text)
{
    ui::log(text);
    if (host.ShowMessageBoxes())
        ui::messageBox(text);
}

QString RegisterText(const CWordArray& words, bool trim)
{
    QString text;
    for (const std::uint16_t w : words) {
        // Only the low byte counts: a word of 0x3156 gives 0x56, 'V'. A zero low byte ends the
        // text even if the high byte is set.
        const auto c = static_cast<unsigned char>(w & 0xFF);
        if (c == 0)
            break;
        text.append(QChar::fromLatin1(char(c)));
    }
    if (trim) {
        auto removable = [](QChar c) {
            return c == u'_' || c == u' ' || c == u'\n' || c == u'\r';
        };
        // The size test also keeps back() away from an empty text. "AB_ " becomes "AB", while
        // "___" stops at "_".
        while (text.size() > 1 && removable(text.back()))
            text.chop(1);
    }
    return text;
}

int DetectDeviceType(ModelContext& ctx, const DocumentHost& host, RelayAccess& relay)
{
    if (!host.IsAutoConnect())
        ui::log(ui::str(txt::ReadDeviceType));
    CWordArray words;
    // Twelve registers give at most twelve characters, just enough for a type string such as
    // VQX-RUNAI1C2.
    if (!readWords(relay, kTypeRegister, 12, words)) {
        // Only a probe of the port search is quiet: with the search setting
        // on, a relay that does not answer a connect or a write is still
        // reported, with its box while boxes are on.
        if (!host.IsProbing()) {
            ui::log(ui::str(txt::ReadDeviceTypeFail), true);
            communicationErrorBox(host);
        }
        return -1;
    }
    ctx.m_strDeviceType = RegisterText(words, true);
    ui::log(QStringLiteral("DeviceType : %1").arg(ctx.m_strDeviceType));
    const int code = deviceCodeOfTypeString(ctx.m_strDeviceType);
    // The lookup gives -1 for an unknown string, which here already means a failed read, so it is
    // turned into -2.
    return code < 0 ? -2 : code;
}

bool VerifyDeviceType(ModelContext& ctx, DocumentHost& host, RelayAccess& relay)
{
    const int code = DetectDeviceType(ctx, host, relay);
    // No message here: DetectDeviceType has already reported the failed read, unless the host is
    // probing.
    if (code == -1)
        return false;
    const QString mismatch = ui::str(txt::DeviceIdMismatch);
    if (code == -2) {
        Refuse(host, mismatch);
        return false;
    }
    if (!host.IsDocumentLoaded()) {
        // The code has to be stored before IsI6 is asked, since the answer depends on the current
        // model.
        ctx.m_nDeviceCode = code;
        if (ctx.IsI6() && !ReadCtSecondary(ctx, host, relay))
            return false;
        return true;
    }
    // A loaded setting file fixes the model; a relay of another one is refused.
    if (code == ctx.m_nDeviceCode)
        return true;
    Refuse(host, mismatch);
    return false;
}

bool ReadOptionCode(ModelContext& ctx, const DocumentHost& host, RelayAccess& relay)
{
    ui::log(ui::str(txt::ReadDeviceId));
    CWordArray words;
    if (!readWords(relay, kOptionRegister, 12, words)) {
        ui::log(ui::str(txt::ReadDeviceIdFail));
        communicationErrorBox(host);
        return false;
    }
    const QString code = RegisterText(words, true);
    ctx.m_strOptionCode = code;
    ui::log(code);
    if (!ctx.IsVANTE()) {
        // The fields are cut by position: "AABBCCDDEEFF" gives L "AA", E "BB", P "EE" and O "FF",
        // and characters 4 to 7 go unused. A code that is too short leaves the later fields empty.
        ctx.m_strOptionP = code.mid(8, 2);
        ctx.m_strOptionE = code.mid(2, 2);
        ctx.m_strOptionL = code.mid(0, 2);
        ctx.m_strOptionO = code.mid(10, 2);
    }
    ApplyOptionCode(ctx);
    return true;
}

bool ReadMpuVersion(ModelContext& ctx, DocumentHost& host, RelayAccess& relay)
{
    ui::log(ui::str(txt::ReadSwVersion));
    CWordArray words;
    if (!readWords(relay, kFirmwareRegister, 4, words)) {
        ui::log(ui::str(txt::ReadSwVersionFail));
        return false;
    }
    // Kept untrimmed, so trailing blanks or '_' in the four registers stay in the version text. A
    // failed read above is only logged, without a box.
    ctx.m_strFirmwareVersion = RegisterText(words, false);
    host.SetVersionText(1, ctx.m_strFirmwareVersion);
    host.SetVersionText(2, ctx.m_strFirmwareVersion);
    ui::log(QStringLiteral("MPUVer : ") + ctx.m_strFirmwareVersion);
    return true;
}

bool ReadCtSecondary(ModelContext& ctx, DocumentHost& host, RelayAccess& relay)
{
    CWordArray words;
    if (readWords(relay, kCtSecondaryRegister, 1, words)) {
        ctx.m_nCtSecondary = words[0];
        return true;
    }
    const QString text = QStringLiteral("CT Secondary read failed!!");
    const bool factory = host.IsProductionMode();
    if (!factory && host.ShowMessageBoxes())
        ui::messageBox(text);
    ui::log(text);
    // In production mode the connection stays up and no box appears, but the result is still
    // false. m_nCtSecondary keeps its earlier value after any failure.
    if (!factory) {
        host.Disconnect();
        ui::log(QStringLiteral("Disconnect!!"));
    }
    return false;
}

} // namespace model
