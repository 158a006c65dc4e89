#pragma once

#include "framework/Document.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// A view: the widget a child frame shows, bound to one document. Commands
// reach the active view first.
class CView : public QWidget, public CViewBase {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    // Name of the view's kind, as its frame template names it ("CKVZSetView").
    virtual QString ViewClassName() const = 0;
    // The view became the active one, or stopped being it.
    virtual void OnActivateView(bool activate);

protected:
    // Fills the view with content at its own size, with a margin; a smaller
    // window scrolls it.
    void ShowScrolled(QWidget* content);
};

// How the template makes the view of one kind.
struct CViewClass {
    QString className;
    std::function<CView*()> create;
    // The kind's own view is not built yet: its command is not offered.
    bool placeholder = false;
};

// The view of a kind whose own view is not built yet: shows the kind's title.
class CTitleView : public CView {
    Q_OBJECT
public:
    CTitleView(const QString& className, const QString& title, QWidget* parent = nullptr);

    QString ViewClassName() const override { return m_className; }
    QString Title() const;

    // A view class that makes a title view (a placeholder).
    static CViewClass Class(const QString& className, const QString& title);

private:
    QString m_className;
    QLabel* m_title;
};
