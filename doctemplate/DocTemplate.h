#pragma once

#include "doctemplate/View.h"
#include "framework/CmdTarget.h"
#include "framework/Document.h"

#include <QMdiArea>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CChildFrame;
class QWidget;

// Show commands of a frame template (the classic show-window values).
namespace show {
constexpr int Hide = 0;
constexpr int Maximize = 3;
constexpr int Restore = 9;
} // namespace show

// One view kind of the template: the view's class, the command that opens it,
// how its frame shows when it opens with the document, and whether it does.
struct CFrameTemplate {
    QString frameClass = QStringLiteral("CChildFrame");
    CViewClass viewClass;
    int resource = 100;
    int command = 0;
    int showCommand = show::Maximize;
    bool autoOpen = false;
};

// A document the template creates: new, or from a file.
class CTemplateDocument : public CDocument {
public:
    virtual bool OnNewDocument() { return true; }
    // Reads and checks the file before the template lets any other document
    // go; false (after telling the user) when it cannot be opened.
    virtual bool PrepareOpenDocument(const QString&) { return true; }
    // Opens the file prepared for the same path.
    virtual bool OnOpenDocument(const QString& path);

    bool m_bAutoDelete = true;
};

class CMvDocTemplate;

// The template of one view kind for one document.
class CFrame {
public:
    CFrame(CMvDocTemplate& owner, const CFrameTemplate& frameTemplate, CTemplateDocument& document);

    const CFrameTemplate& GetFrameTemplate() const { return m_frameTemplate; }
    // The open child frame of this kind for the document, or null.
    CChildFrame* FindFrameWnd() const;
    // A new hidden child frame with its view, initially updated; null on failure.
    CChildFrame* CreateFrameWnd();
    // Brings the frame to the front, creating it on first use.
    bool OpenFrame();

private:
    CMvDocTemplate& m_owner;
    const CFrameTemplate& m_frameTemplate;
    CTemplateDocument& m_document;
};

// The frames of one open document, one per view kind in registration order.
class CDocFrameMgr {
public:
    CDocFrameMgr(CMvDocTemplate& owner, CTemplateDocument& document,
                 const std::vector<std::unique_ptr<CFrameTemplate>>& frameTemplates,
                 const CFrameTemplate* defaultFrameTemplate);

    void OpenAutoFrames();
    // ui null: opens the kind's frame. Otherwise enables the command and
    // checks it when the active view is of its kind.
    bool OnCmdMsg(int id, CCmdUI* ui);
    // A kind of this id whose own view is built.
    bool CanOpen(int id) const;

    CTemplateDocument& GetDocument() const { return m_document; }
    const std::vector<std::unique_ptr<CFrame>>& Frames() const { return m_frames; }

private:
    CMvDocTemplate& m_owner;
    CTemplateDocument& m_document;
    std::vector<std::unique_ptr<CFrame>> m_frames;
    CFrame* m_pDefaultFrame = nullptr;
};

// A document template whose documents show in several views, each kind in its
// own child frame and opened by its own command.
class CMvDocTemplate : public CCmdTarget {
public:
    using DocumentFactory = std::function<std::unique_ptr<CTemplateDocument>()>;

    CMvDocTemplate(int resource, DocumentFactory createDocument, bool autoDelete);
    ~CMvDocTemplate() override;

    // Where the child frames open; also gives the active child frame.
    void SetMdiArea(QMdiArea* area);
    QMdiArea* GetMdiArea() const { return m_mdiArea; }

    // Null is ignored.
    void AddFrameTemplate(std::unique_ptr<CFrameTemplate> frameTemplate, bool isDefault = false);
    const std::vector<std::unique_ptr<CFrameTemplate>>& FrameTemplates() const { return m_frameTemplates; }
    // Replaces the view class of the kind opened by command (a view that
    // lands later); false when no kind has that command.
    bool SetViewClass(int command, CViewClass viewClass);

    // Creates a document (empty path: a new one) and opens its auto-open
    // frames; null on failure. A file that cannot be opened leaves the
    // documents that are open as they were.
    CTemplateDocument* OpenDocumentFile(const QString& path, bool makeVisible = true);

    bool OnCmdMsg(int id, CCmdUI* ui) override;
    // Also the view commands of the active document whose views are built.
    bool HasCommandHandler(int id) const override;

    void RemoveDocFrameMgr(CTemplateDocument* document);
    CDocFrameMgr* FindDocFrameMgr(const CDocument* document) const;

    virtual void AddDocument(std::unique_ptr<CTemplateDocument> document);
    // Drops the document's frames and destroys it.
    virtual void RemoveDocument(CTemplateDocument* document);
    void CloseAllDocuments();
    std::vector<CTemplateDocument*> Documents() const;

    // The area's current child frame, its view and that view's document.
    CChildFrame* ActiveChildFrame() const;
    CView* ActiveView() const;
    CDocument* ActiveDocument() const;

private:
    void CloseFrames(CTemplateDocument& document);
    void DeleteDocument(CTemplateDocument* document);

    friend class CFrame;
    int m_nResource;
    DocumentFactory m_createDocument;
    bool m_bAutoDelete;
    QPointer<QMdiArea> m_mdiArea;
    const CFrameTemplate* m_pDefaultFrameTemplate = nullptr;
    std::vector<std::unique_ptr<CFrameTemplate>> m_frameTemplates;
    std::vector<std::unique_ptr<CDocFrameMgr>> m_docFrameMgrs;
    std::vector<std::unique_ptr<CTemplateDocument>> m_documents;
};

// The multi-view template that keeps at most one document open: a new
// document closes the previous one without asking to save it.
class CSDIMVDocTemplate : public CMvDocTemplate {
public:
    using CMvDocTemplate::CMvDocTemplate;

    void AddDocument(std::unique_ptr<CTemplateDocument> document) override;
    void RemoveDocument(CTemplateDocument* document) override;

    CTemplateDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

private:
    CTemplateDocument* m_pOnlyDoc = nullptr;
};
