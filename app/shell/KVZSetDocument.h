#pragma once

#include "doctemplate/DocTemplate.h"
#include "model/KVZSetDoc.h"

class CKVZSetApp;

// KVZSet's document as the template holds it: the relay's CKVZSetDoc, built
// for the application's model, with the framework's views. The document's
// own updates reach every view.
class CKVZSetDocument : public CTemplateDocument {
public:
    explicit CKVZSetDocument(CKVZSetApp& app);
    ~CKVZSetDocument() override;

    bool OnNewDocument() override;
    bool PrepareOpenDocument(const QString& path) override { return m_doc.PrepareOpenDocument(path); }
    bool OnOpenDocument(const QString& path) override;

    CKVZSetDoc& Doc() { return m_doc; }
    const CKVZSetDoc& Doc() const { return m_doc; }
    CKVZSetDoc* RelayDocument() override { return &m_doc; }
    // Takes the relay document's title over (after a save it is the file's).
    void SyncTitle();

private:
    CKVZSetDoc m_doc;
};
