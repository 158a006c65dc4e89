/*
 * Gives the record tests a document and a simulated relay of the same model, joined by direct
 * access. Use builds the whole set for a device code and has to come first in a test, since Make
 * and Writes dereference what it creates. Make then hands out a record class wired to that set,
 * whose file transfers run through Fetcher and are noted in m_fetches and m_fetched.
 */
#pragma once

#include "comm/ModFile.h"
#include "model/DocumentHost.h"
#include "model/KVZSetDoc.h"
#include "model/ModelContext.h"
#include "records/OndrixHandOver.h"
#include "records/RecordDownloads.h"
#include "sim/model/FileStore.h"
#include "sim/SimDirectAccess.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A document of one model beside a simulated relay that holds the record
// store; relay files come through the file-transfer window in-process.
class RecordsFixture : public ::testing::Test {
protected:
    // A second call replaces relay, access and document, so the request log starts afresh; m_ui,
    // the fetch notes and m_bProductionMode keep their values.
    void Use(int deviceCode)
    {
        sim::Identity id;
        m_ctx = sim::contextOf(deviceCode, id);
        m_relay = std::make_unique<sim::SimRelay>();
        sim::setUpModelRelay(*m_relay, m_ctx, id);
        sim::installRecordStore(*m_relay, m_ctx);
        m_access = std::make_unique<sim::DirectAccess>(*m_relay);
        m_host.m_bConnected = true;
        m_host.m_bShowMessageBoxes = true;
        m_doc = std::make_unique<CKVZSetDoc>(m_ctx, m_host);
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
    }

    records::FileFetcher Fetcher()
    {
        return [this](const QString& remote, const QString& local) {
            // Counted before the transfer, so failed fetches show as well.
            ++m_fetches;
            m_fetched << remote;
            std::atomic<bool> cancel{false};
            return CModFile(*m_access).Download(remote.toLatin1(), local, cancel) == FileTransferResult::Ok;
        };
    }

    template <typename T>
    T Make()
    {
        T t(*m_doc, *m_access, Fetcher());
        t.m_nClearPauseMs = 0;
        return t;
    }

    QByteArray Relay(const std::string& name) const
    {
        const auto f = m_relay->file(name);
        // A missing file and an empty one both come back empty.
        return f ? QByteArray(reinterpret_cast<const char*>(f->data()), qsizetype(f->size())) : QByteArray();
    }

    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Requests that wrote reg.
    int Writes(int reg) const
    {
        // Functions 6 and 16 are the Modbus writes of one and of several registers; a block write
        // counts by its first register alone.
        int n = 0;
        for (const sim::Request& r : m_relay->requests())
            if ((r.function == 6 || r.function == 16) && r.start == reg)
                ++n;
        return n;
    }

    QTemporaryDir m_dir;
    ModelContext m_ctx;
    DocumentState m_host;
    // Declared before m_access, which is built on it, and so destroyed after it.
    std::unique_ptr<sim::SimRelay> m_relay;
    std::unique_ptr<sim::DirectAccess> m_access;
    std::unique_ptr<CKVZSetDoc> m_doc;
    UiRecorder m_ui;
    int m_fetches = 0;
    QStringList m_fetched;
};
