#pragma once

#include <QMdiSubWindow>

class CView;
class CDocument;

// The child frame every view kind opens in: no system menu, so no close,
// minimise or maximise buttons of its own; its caption is the document's
// title.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    static constexpr const char* kClassName = "CChildFrame";

    void SetView(CView* view);
    CView* GetActiveView() const { return m_pView; }
    CDocument* GetActiveDocument() const;

    // Caption := the active document's title, or the frame's own title
    // without one.
    void OnUpdateFrameTitle(bool addToTitle = true);
    void SetFrameTitle(const QString& title) { m_strTitle = title; }

    // The child frame a widget lies in; null outside one.
    static CChildFrame* Of(QWidget* widget);

private:
    CView* m_pView = nullptr;
    QString m_strTitle;
};
