#pragma once

#include "model/DocumentHost.h"
#include "model/InfoBlocks.h"
#include "model/ModelContext.h"
#include "model/RecordLists.h"
#include "model/SignalTables.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>

class Archive;
class QIODevice;
class RelayAccess;
namespace settingfile {
struct ReadResult;
}

// What a save exchange with the active page came to.
struct PageExchange {
    bool taken = true;   // the page took every value into the blocks
    QString refusal;     // why it did not: what its box told the user
};

// The data of the one relay being worked on: the register blocks of the
// current model, the modified mask the commit sends, the protection pages'
// curve codes and calculator inputs, the logic-signal name lists, and the
// event and fault lists with their record texts and counters. Every view
// shares it and hears of changes through viewUpdate.
//
// The document reads and writes the model state through the context it is
// given (the application object at run time) and the application's flags
// and frame services through its host. It owns its blocks; replacing them
// (new model, opened file) destroys every block of the previous model, so
// views ask for a block when they use it and rebind on hint 1.
class CKVZSetDoc : public QObject, public InfoBlocks, public RecordLists {
    Q_OBJECT

public:
    // Hints of UpdateAllViews.
    enum Hint { kHintRefresh = 0, kHintRebind = 1 };

    // Builds the blocks of the model current in ctx.
    CKVZSetDoc(ModelContext& ctx, DocumentHost& host, QObject* parent = nullptr);
    ~CKVZSetDoc() override;

    // Framework operations. OnOpenDocument and OnSaveDocument show their
    // failure in one message box; a failed open changes nothing (document,
    // model state and connection stay as they were). A save whose page
    // refuses a value writes nothing; the page has shown the refusal.
    bool OnNewDocument();
    bool OnOpenDocument(const QString& path);
    // The first half of an open: reads and checks the file and keeps it for
    // the OnOpenDocument of the same path that follows; nothing else changes.
    // A refused file has shown its box and gives false. Lets the caller keep
    // the open document until the new one is known to load.
    bool PrepareOpenDocument(const QString& path);
    bool OnSaveDocument(const QString& path);
    // Writes the setting file when storing (the caller has taken the active
    // page's values). Loading takes the whole file, checks it against its
    // layout and only then takes over its model and values; a refused file
    // throws ArchiveError with the reason and leaves everything as it was.
    void Serialize(Archive& ar);

    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    const QString& GetPathName() const { return m_strPathName; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // Tells every view: hint 1 rebind to the blocks, hint 0 refresh.
    // From a job on another thread these wait for the document's thread.
    void UpdateAllViews(int hint);

    // Blocks.
    void CreateInfoBlocks();
    // Destroys every block; the pointers are null afterwards.
    void ClearInfoBlocks() { InfoBlocks::Clear(); }
    void ClearRecordTexts();

    // Modified mask.
    void SetModifiedBits(std::uint32_t bits, bool set);
    void ClearModifiedBits() { m_dwModifiedBits = 0; }
    void SetCommModifiedBit();
    void SetAllModifiedBits();

    // Data exchange with the active setting page (save: controls to blocks)
    // and the group refresh after a group copy; the setting view does both.
    // From a job on another thread the exchange waits for the document's
    // thread. A save exchange that the page refused (it has shown why)
    // comes back with taken false and the page's reason.
    PageExchange UpdateActivePage(bool save);
    void ForwardGroupCopy(int group);

    // Relay identification through the relay access given.
    int DetectDeviceType(RelayAccess& relay);
    bool VerifyDeviceType(RelayAccess& relay);
    bool ReadOptionCode(RelayAccess& relay);
    bool ReadMpuVersion(RelayAccess& relay);

    // Model catalogue helpers on the document's model state.
    void BuildProtectionElementList();
    void ApplyOptionCode();
    static QString DeviceCodeToTypeString(int code);
    static bool CompareVersion(const QString& minimum, const QString& version);

    // Logic-signal name lists.
    void AddSignalTable(const QString& key, std::span<const char* const> table);
    void RegisterSignalTables();
    bool GetSignalList(QStringList& list) const;
    QStringList SignalComboNames() const;

    // Event row checks of the record parsers.
    static int CheckEventDateTime(QStringView date, QStringView time);
    int CheckEventText(const QString& number, const QString& text) const;

    ModelContext& Model() const { return m_model; }
    DocumentHost& Host() const { return m_host; }

    int m_anFaultCounters[8] = {};   // A, B, C, N of feeder 1, then feeder 2
    int m_nWaveCount = 0;
    int m_nEventCount = 0;
    int m_nDataLogCount = 0;
    int m_anCurveCode[4] = {};       // per setting group, 0 for none
    QString m_strFaultText;
    bool m_bFaultReadFailed = false; // the last fault read failed: no header-only export
    QString m_strEventText;
    QString m_strWaveList;
    QString m_strDataLogList;
    bool m_bMonitorActive = false;
    double m_adCalcInput[20] = {};
    SignalTables m_signalTables;
    std::uint32_t m_dwModifiedBits = 0;

signals:
    void viewUpdate(int hint);
    // The handler of a save exchange reports a refused value in result.
    void activePageExchange(bool save, PageExchange* result);
    void groupCopied(int group);

private:
    // The checked content of a file, or null after its failure box.
    std::unique_ptr<settingfile::ReadResult> ReadChecked(const QString& path);
    std::unique_ptr<settingfile::ReadResult> ReadChecked(QIODevice& device);
    // Takes an accepted file's model, connection decision and blocks over.
    void Adopt(settingfile::ReadResult& r);

    std::unique_ptr<settingfile::ReadResult> m_pPendingFile;
    QString m_strPendingPath;

    ModelContext& m_model;
    DocumentHost& m_host;
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
};
