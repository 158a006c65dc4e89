/*
 * Joins the template's document to the relay's CKVZSetDoc: new and open are passed down, a failure
 * there comes back as false, and on success the resulting title is copied up.
 */
#include "app/shell/KVZSetDocument.h"

#include "appcore/KVZSetApp.h"
#include "app/shell/FileCommands.h"

CKVZSetDocument::CKVZSetDocument(CKVZSetApp& app) : m_doc(app, app)
{
    QObject::connect(&m_doc, &CKVZSetDoc::viewUpdate, &m_doc,
                     [this](int hint) { UpdateAllViews(nullptr, hint); });
    InstallDocumentFileCommands(app, *this);
}

CKVZSetDocument::~CKVZSetDocument() = default;

bool CKVZSetDocument::OnNewDocument()
{
    // The template's title goes down first, since SyncTitle afterwards takes over whatever title
    // the relay document has.
    m_doc.SetTitle(GetTitle());
    if (!m_doc.OnNewDocument())
        return false;
    SyncTitle();
    return true;
}

bool CKVZSetDocument::OnOpenDocument(const QString& path)
{
    if (!m_doc.OnOpenDocument(path))
        return false;
    SyncTitle();
    return true;
}

void CKVZSetDocument::SyncTitle()
{
    // Compared first because the main frame calls this on each idle tick.
    if (GetTitle() != m_doc.GetTitle())
        SetTitle(m_doc.GetTitle());
}
