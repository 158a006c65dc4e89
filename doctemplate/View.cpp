/*
 * Gives views their shared scrolling frame and builds the plain view that shows nothing but a
 * centred title. ShowScrolled installs a layout on the view itself, so a view calls it once and
 * has no other layout of its own.
 */
#include "doctemplate/View.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() = default;

void CView::OnActivateView(bool) {}

void CView::ShowScrolled(QWidget* content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // With resizing on, the holder fills a larger viewport but keeps its layout's minimum size in
    // a smaller one, which brings up the scroll bars.
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(10, 10, 10, 10);
    inner->addWidget(content);
    scroll->setWidget(holder);
    layout->addWidget(scroll);
}

CTitleView::CTitleView(const QString& className, const QString& title, QWidget* parent)
    : CView(parent), m_className(className), m_title(new QLabel(title, this))
{
    setObjectName(className);
    QFont f = m_title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    m_title->setFont(f);
    m_title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
}

QString CTitleView::Title() const
{
    return m_title->text();
}

CViewClass CTitleView::Class(const QString& className, const QString& title)
{
    return CViewClass{className, [className, title] { return new CTitleView(className, title); }, true};
}
