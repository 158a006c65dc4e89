#pragma once

#include <QByteArray>
#include <QString>

class CKVZSetDoc;

// The setting report: every setting of a document's blocks as a readable
// text file (system, contact and output sections, then the protection
// settings of each group). Labels come from the string table in force;
// the file is UTF-8 with CRLF line ends. Nothing of the document changes.
class CReportGenerator {
public:
    explicit CReportGenerator(const CKVZSetDoc* pDoc) : m_pDoc(pDoc) {}
    virtual ~CReportGenerator() = default;

    // Writes the report through a temporary file renamed over path. A file
    // that cannot be opened or written is reported in a message box and
    // leaves whatever was at path; the result tells whether it was written.
    bool Generate(const QString& path);

    // The bytes Generate writes.
    QByteArray Text() const;

private:
    const CKVZSetDoc* m_pDoc;
};
