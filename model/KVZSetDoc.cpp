/*
 * Keeps the working data of one relay and moves it between setting files, register blocks and
 * views. An open first reads and checks the file into a separate result, and only Adopt carries
 * that into the model state, blocks and host. A save takes the active page's values, builds the
 * bytes in memory and then writes them out. Views are reached by signals raised on the document's
 * thread. Identification, catalogue and signal name calls are passed on with the document's own
 * model and host.
 */
#include "model/KVZSetDoc.h"

#include "common/Archive.h"
#include "common/Job.h"
#include "common/SafeSave.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/Identification.h"
#include "model/ProtectionElements.h"
#include "model/SettingFile.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>

namespace {

QString untitled()
{
    return ui::str(txt::Untitled);
}

void failureBox(ui::TextId message, const QString& path, const QString& reason)
{
    // The three texts go in with one arg call, so a '%1' inside a path or reason is not taken for
    // a placeholder.
    ui::messageBox(QStringLiteral("%1\n\n%2\n%3").arg(ui::str(message), path, reason),
                   ui::Icon::Warning);
}

// The content of a device up to one byte beyond the largest setting file,
// so that an oversized one is recognised without reading it all.
QByteArray readBounded(QIODevice& device)
{
    return device.read(settingfile::kMaxFileBytes + 1);
}

} // namespace

CKVZSetDoc::CKVZSetDoc(ModelContext& ctx, DocumentHost& host, QObject* parent)
    : QObject(parent), m_model(ctx), m_host(host), m_strTitle(untitled())
{
    ClearRecordTexts();
    CreateInfoBlocks();
    RegisterSignalTables();
}

// Defined here because the header only forward-declares ReadResult, and destroying m_pPendingFile
// needs the complete type.
CKVZSetDoc::~CKVZSetDoc() = default;

void CKVZSetDoc::CreateInfoBlocks()
{
    // Only the InfoBlocks part of the document is assigned. The new set is complete before the old
    // blocks are destroyed. Views are not told, so the caller has to send kHintRebind.
    static_cast<InfoBlocks&>(*this) = model::CreateInfoBlocks(m_model);
}

// Covers the counters and record texts only; curve codes, calculator inputs and the modified mask
// stay.
void CKVZSetDoc::ClearRecordTexts()
{
    std::fill(std::begin(m_anFaultCounters), std::end(m_anFaultCounters), 0);
    m_nWaveCount = 0;
    m_nEventCount = 0;
    m_nDataLogCount = 0;
    m_strFaultText.clear();
    m_strEventText.clear();
    m_strWaveList.clear();
    m_strDataLogList.clear();
}

// Resets path, title, names and records for the model already set. It neither rebuilds the blocks
// nor notifies the views.
bool CKVZSetDoc::OnNewDocument()
{
    m_strPathName.clear();
    m_bModified = false;
    const QString title = model::ModelTitle(m_model);
    if (!title.isEmpty())
        m_strTitle = title;
    m_model.SetModelNames();
    ClearRecordTexts();
    return true;
}

// Turns both kinds of failure, a file that can't be opened and content that is refused, into one
// box and a null result, so callers must not report it again.
std::unique_ptr<settingfile::ReadResult> CKVZSetDoc::ReadChecked(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failureBox(txt::FailedToOpenDocument, path, file.errorString());
        return nullptr;
    }
    try {
        return ReadChecked(file);
    } catch (const ArchiveError& e) {
        failureBox(txt::FailedToOpenDocument, path, QString::fromStdString(e.what()));
        return nullptr;
    }
}

bool CKVZSetDoc::PrepareOpenDocument(const QString& path)
{
    // A new call replaces any file prepared earlier. The content is checked against the model and
    // connection of this moment, so neither should change before OnOpenDocument adopts it.
    m_pPendingFile = ReadChecked(path);
    m_strPendingPath = m_pPendingFile ? path : QString();
    return m_pPendingFile != nullptr;
}

bool CKVZSetDoc::OnOpenDocument(const QString& path)
{
    std::unique_ptr<settingfile::ReadResult> r;
    // The prepared result is used only if the path is the same string. Any other path is read
    // afresh, and the prepared file is dropped either way.
    if (m_pPendingFile && m_strPendingPath == path)
        r = std::move(m_pPendingFile);
    else
        r = ReadChecked(path);
    m_pPendingFile.reset();
    m_strPendingPath.clear();
    if (!r)
        return false;
    Adopt(*r);
    m_strPathName = path;
    m_strTitle = QFileInfo(path).fileName();
    m_bModified = false;
    // From here on VerifyDeviceType accepts only a relay of the file's model, which Adopt has just
    // put in place.
    m_host.SetDocumentLoaded();
    // Rebind has to precede refresh: Adopt destroyed the old blocks, and a view refreshing first
    // could still hold pointers to them.
    UpdateAllViews(kHintRebind);
    UpdateAllViews(kHintRefresh);
    m_host.UpdateToolbarState();
    return true;
}

bool CKVZSetDoc::OnSaveDocument(const QString& path)
{
    // The page's edits must reach the blocks before they are serialized, or the file would hold
    // the old values.
    if (!UpdateActivePage(true).taken)
        return false;
    // The file is built in memory, then saved whole; a failure leaves the
    // file that was there untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        Archive ar(&buffer, Archive::Store);
        Serialize(ar);
    } catch (const ArchiveError& e) {
        failureBox(txt::FailedToSaveDocument, path, QString::fromStdString(e.what()));
        return false;
    }
    buffer.close();
    QString why;
    if (!SaveFile(path, bytes, &why)) {
        failureBox(txt::FailedToSaveDocument, path, why);
        return false;
    }
    m_strPathName = path;
    m_strTitle = QFileInfo(path).fileName();
    m_bModified = false;
    return true;
}

void CKVZSetDoc::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        settingfile::Write(ar, m_model, *this, settingfile::ToolVersion(), QDate::currentDate());
        return;
    }
    // Loading bypasses the archive's own reading and takes the bytes straight from its device,
    // from the current position. The caller still has to mark the document as loaded and update
    // the views, as OnOpenDocument does.
    QIODevice* device = ar.device();
    if (!device)
        throw ArchiveError(ArchiveError::BadFormat, "No file to read.");
    std::unique_ptr<settingfile::ReadResult> r = ReadChecked(*device);
    Adopt(*r);
}

std::unique_ptr<settingfile::ReadResult> CKVZSetDoc::ReadChecked(QIODevice& device)
{
    const QByteArray bytes = readBounded(device);
    // Only a named file can supply a year; a memory buffer, for instance, passes 0.
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    const int year =
        file && !file->fileName().isEmpty() ? settingfile::FileYear(file->fileName()) : 0;

    auto r = std::make_unique<settingfile::ReadResult>(
        settingfile::Read(bytes, year, m_model, m_host.IsConnected()));
    if (!r->ok())
        throw ArchiveError(ArchiveError::BadFormat, r->error.toStdString());
    return r;
}

// The blocks are moved out of r, so a result can be adopted only once. RegisterSignalTables works
// from m_model and therefore follows its assignment. Without a firmware entry in the file, version
// text 3 is left alone.
void CKVZSetDoc::Adopt(settingfile::ReadResult& r)
{
    // Accepted: only now the connection, the model state and the blocks change.
    if (r.disconnect)
        m_host.Disconnect();
    m_model = r.model;
    m_host.SetDeviceText(r.deviceText);
    if (r.fileFirmware)
        m_host.SetVersionText(3, *r.fileFirmware);
    static_cast<InfoBlocks&>(*this) = std::move(r.blocks);
    RegisterSignalTables();
    if (r.hasHeader)
        ui::log(QStringLiteral("File Information : DeviceType : %1,   F/W Version : %2,   "
                               "PCToolVersion : %3")
                    .arg(r.deviceText, m_host.GetFileFirmwareVersion(), r.version));
    m_host.UpdateToolbarState();
}

// With a mask of 0x30, setting 0x8 gives 0x38 and clearing it gives 0x30 again. Clearing bits also
// marks the document as modified.
void CKVZSetDoc::SetModifiedBits(std::uint32_t bits, bool set)
{
    if (set)
        m_dwModifiedBits |= bits;
    else
        m_dwModifiedBits &= ~bits;
    SetModifiedFlag(true);
    UpdateAllViews(kHintRefresh);
}

void CKVZSetDoc::SetCommModifiedBit()
{
    // An assignment, not an OR: all other bits are dropped, and on models without a communication
    // bit the mask becomes 0.
    m_dwModifiedBits = model::ModifiedMaskOf(m_model).comm;
}

void CKVZSetDoc::SetAllModifiedBits()
{
    // Resets the mask first, so bits foreign to the current model don't survive the OR below.
    SetCommModifiedBit();
    const model::ModifiedMask mask = model::ModifiedMaskOf(m_model);
    m_dwModifiedBits |= mask.comm | mask.others;
}

void CKVZSetDoc::UpdateAllViews(int hint)
{
    // The lambda captures by reference, which holds only because the call waits until it has run.
    CallOnThreadOf(this, [&] { emit viewUpdate(hint); });
}

PageExchange CKVZSetDoc::UpdateActivePage(bool save)
{
    PageExchange result;
    // The handler writes through a pointer to a local, so it must run directly; a queued
    // connection would write after this method has returned. With no handler connected, taken
    // keeps its default of true.
    CallOnThreadOf(this, [&] { emit activePageExchange(save, &result); });
    return result;
}

void CKVZSetDoc::ForwardGroupCopy(int group)
{
    CallOnThreadOf(this, [&] { emit groupCopied(group); });
}

int CKVZSetDoc::DetectDeviceType(RelayAccess& relay)
{
    return model::DetectDeviceType(m_model, m_host, relay);
}

bool CKVZSetDoc::VerifyDeviceType(RelayAccess& relay)
{
    return model::VerifyDeviceType(m_model, m_host, relay);
}

bool CKVZSetDoc::ReadOptionCode(RelayAccess& relay)
{
    return model::ReadOptionCode(m_model, m_host, relay);
}

bool CKVZSetDoc::ReadMpuVersion(RelayAccess& relay)
{
    return model::ReadMpuVersion(m_model, m_host, relay);
}

void CKVZSetDoc::BuildProtectionElementList()
{
    model::BuildProtectionElementList(m_model);
}

void CKVZSetDoc::ApplyOptionCode()
{
    model::ApplyOptionCode(m_model);
}

QString CKVZSetDoc::DeviceCodeToTypeString(int code)
{
    return model::DeviceCodeToTypeString(code);
}

bool CKVZSetDoc::CompareVersion(const QString& minimum, const QString& version)
{
    return settingfile::CompareVersion(minimum, version);
}

void CKVZSetDoc::AddSignalTable(const QString& key, std::span<const char* const> table)
{
    m_signalTables.AddSignalTable(key, table);
}

void CKVZSetDoc::RegisterSignalTables()
{
    m_signalTables.RegisterSignalTables(m_model);
}

bool CKVZSetDoc::GetSignalList(QStringList& list) const
{
    // The language is asked from the host on each call, so a changed language shows in the next
    // list fetched.
    return m_signalTables.GetSignalList(m_model, m_host.Language(), list);
}

QStringList CKVZSetDoc::SignalComboNames() const
{
    return m_signalTables.SignalComboNames(m_model, m_host.Language());
}

int CKVZSetDoc::CheckEventDateTime(QStringView date, QStringView time)
{
    // The leading :: is needed: without it the name would find this member and the call would
    // recurse without end.
    return ::CheckEventDateTime(date, time);
}

int CKVZSetDoc::CheckEventText(const QString& number, const QString& text) const
{
    return ::CheckEventText(number, text, m_host.IsStopOnError());
}
