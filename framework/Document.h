#pragma once

#include "framework/CmdTarget.h"

#include <QString>

#include <vector>

// What a document tells its views when it changes.
enum UpdateHint : long {
    HintChanged = 0,   // a value changed; refresh what is shown
    HintReloaded = 1,  // new blocks (read, file load): rebind pages, then refresh
    HintLanguage = 3,  // another language: re-read captions
};

class CKVZSetDoc;
class CViewBase;

// One set of data shown by several views. It handles commands after the
// active view and before the frame, and hands the ones it has no handler for
// to its template.
class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    const std::vector<CViewBase*>& GetViews() const { return m_views; }

    // Calls OnUpdate of every view but the sender, in the order they were added.
    // A view removed by an earlier view's update is skipped.
    void UpdateAllViews(CViewBase* sender, long hint = HintChanged, void* hintObject = nullptr);

    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }

    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }

    // The template that opens this document's views; not owned.
    void SetDocTemplate(CCmdTarget* docTemplate) { m_pDocTemplate = docTemplate; }
    CCmdTarget* GetDocTemplate() const { return m_pDocTemplate; }

    // The relay data the document holds; null for a document without any.
    virtual CKVZSetDoc* RelayDocument() { return nullptr; }

    bool OnCmdMsg(int id, CCmdUI* ui) override;
    bool HasCommandHandler(int id) const override;

private:
    std::vector<CViewBase*> m_views;
    CCmdTarget* m_pDocTemplate = nullptr;
    bool m_bModified = false;
    QString m_strTitle;
    QString m_strPathName;
};

// The relay document of a framework document; null for none or for a
// document of another kind.
inline CKVZSetDoc* KVZSetDocOf(CDocument* document)
{
    return document ? document->RelayDocument() : nullptr;
}

// The document side of a view. A view widget derives from this and from its
// widget class; it leaves its document when destroyed, and the document
// leaves its views when it goes first.
class CViewBase : public CCmdTarget {
public:
    CViewBase() = default;
    ~CViewBase() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnUpdate(CViewBase* sender, long hint, void* hintObject);
    // First show of the view with its document: an update without a sender.
    virtual void OnInitialUpdate();

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
