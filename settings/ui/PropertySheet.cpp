#include "settings/ui/PropertySheet.h"

#include "common/UserMessages.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

// --- CPropertyPage ---------------------------------------------------------

CPropertyPage::CPropertyPage(QWidget* parent) : QWidget(parent) {}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->PageGoing();
}

void CPropertyPage::EnsureCreated()
{
    if (m_bCreated)
        return;
    EnsureBuilt();
    m_bCreated = true;
    OnInitDialog();
}

void CPropertyPage::EnsureBuilt()
{
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    // Widgets made inside a page on screen would stay hidden; made while
    // the page is hidden, they show with it.
    const bool onScreen = isVisible();
    if (onScreen)
        hide();
    BuildContent();
    // A hidden widget tells no layout that it grew: the page and every
    // widget around it take their sizes again.
    for (QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
        w->updateGeometry();
        if (QLayout* around = w->parentWidget() ? w->parentWidget()->layout() : nullptr)
            around->invalidate();
    }
    if (onScreen)
        show();
}

bool CPropertyPage::OnSetActive()
{
    HighlightOwnTab(true);
    return true;
}

bool CPropertyPage::OnKillActive()
{
    HighlightOwnTab(false);
    // As applying: a page that holds a sheet is left only when the page
    // shown inside it takes its values too.
    return OnApply();
}

bool CPropertyPage::OnApply()
{
    return UpdateData(true);
}

bool CPropertyPage::UpdateData(bool save)
{
    if (!m_bCreated)
        return true;
    return DoDataExchange(save);
}

void CPropertyPage::TellRefusal(const QString& message)
{
    if (message == m_strToldRefusal)
        return;
    ui::messageBox(message, ui::Icon::Warning);
    // Forgotten once the event loop is back: the next action tells again.
    m_strToldRefusal = message;
    QTimer::singleShot(0, this, [this] { m_strToldRefusal.clear(); });
}

int CPropertyPage::IndexInSheet() const
{
    return m_pSheet ? m_pSheet->GetPageIndex(this) : -1;
}

void CPropertyPage::HighlightOwnTab(bool on)
{
    const int index = IndexInSheet();
    if (index >= 0)
        m_pSheet->HighlightTab(index, on);
}

// --- HighlightTabBar -------------------------------------------------------

HighlightTabBar::HighlightTabBar(QWidget* parent) : QTabBar(parent) {}

void HighlightTabBar::setHighlighted(int index, bool on)
{
    const bool was = isHighlighted(index);
    if (on)
        m_highlighted.insert(index);
    else
        m_highlighted.erase(index);
    if (was != on)
        update();
}

void HighlightTabBar::tabRemoved(int index)
{
    std::set<int> moved;
    for (int i : m_highlighted)
        if (i != index)
            moved.insert(i > index ? i - 1 : i);
    m_highlighted = moved;
    QTabBar::tabRemoved(index);
}

void HighlightTabBar::paintEvent(QPaintEvent* event)
{
    QTabBar::paintEvent(event);
    if (m_highlighted.empty())
        return;
    QPainter p(this);
    QColor c = palette().color(QPalette::Highlight);
    c.setAlpha(70);
    for (int i : m_highlighted)
        if (i >= 0 && i < count())
            p.fillRect(tabRect(i).adjusted(2, 2, -2, 0), c);
}

// --- CPropertySheet --------------------------------------------------------

CPropertySheet::CPropertySheet(QWidget* parent) : QTabWidget(parent), m_pTabBar(new HighlightTabBar(this))
{
    setTabBar(m_pTabBar);
    setUsesScrollButtons(true);
    connect(this, &QTabWidget::currentChanged, this, &CPropertySheet::onCurrentChanged);
    // A click on a tab puts the keyboard on the tab row.
    connect(m_pTabBar, &QTabBar::tabBarClicked, this, [this] { m_pTabBar->setFocus(); });
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to the sheet's owner: give them back before the tab
    // widget would delete them as its children.
    disconnect(this, &QTabWidget::currentChanged, this, &CPropertySheet::onCurrentChanged);
    m_bClosing = true;
    for (int i = count() - 1; i >= 0; --i) {
        QWidget* w = widget(i);
        if (CPropertyPage* page = GetPage(i))
            page->m_pSheet = nullptr;
        removeTab(i);
        if (w)
            w->setParent(nullptr);
    }
}

void CPropertySheet::PageGoing()
{
    m_bClosing = true;
}

void CPropertySheet::AddPage(CPropertyPage* page, const QString& title)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_pSheet = this;
    const QSignalBlocker block(this);
    addTab(page, title.isEmpty() ? page->windowTitle() : title);
    QTabWidget::setCurrentIndex(m_nActive < count() ? m_nActive : 0);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return qobject_cast<CPropertyPage*>(widget(index));
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i) == page)
            return i;
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    return count() == 0 ? 0 : m_nActive;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= count())
        return false;
    if (!m_bCreated) {
        m_nActive = index;
        const QSignalBlocker block(this);
        QTabWidget::setCurrentIndex(index);
        return true;
    }
    if (index == m_nActive && GetPage(index) && GetPage(index)->HasWindow())
        return true;
    setCurrentIndex(index);   // runs the protocol through onCurrentChanged
    return m_nActive == index;
}

void CPropertySheet::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    OnInitDialog();
    if (count() > 0)
        activate(GetActiveIndex());
    for (int i = 0; i < count(); ++i)
        if (CPropertyPage* page = GetPage(i); page && !page->IsBuilt())
            m_unbuilt.emplace_back(page);
    if (!m_unbuilt.empty())
        QTimer::singleShot(0, this, &CPropertySheet::BuildNextPage);
}

void CPropertySheet::BuildNextPage()
{
    // One page a turn; a page already built costs nothing and the next is taken.
    while (!m_unbuilt.empty()) {
        const QPointer<CPropertyPage> page = m_unbuilt.front();
        m_unbuilt.pop_front();
        if (!page)
            continue;
        const bool made = !page->IsBuilt();
        page->EnsureBuilt();
        for (CPropertySheet* inner : page->findChildren<CPropertySheet*>())
            for (int i = 0; i < inner->count(); ++i)
                if (CPropertyPage* p = inner->GetPage(i); p && !p->IsBuilt())
                    m_unbuilt.emplace_back(p);
        if (made)
            break;
    }
    if (!m_unbuilt.empty())
        QTimer::singleShot(0, this, &CPropertySheet::BuildNextPage);
}

void CPropertySheet::activate(int index)
{
    m_nActive = index;
    if (CPropertyPage* page = GetPage(index)) {
        page->EnsureCreated();
        page->OnSetActive();
    }
}

void CPropertySheet::onCurrentChanged(int index)
{
    if (m_bSwitching || m_bClosing || index < 0)
        return;
    if (!m_bCreated) {
        m_nActive = index;
        return;
    }
    CPropertyPage* old = GetPage(m_nActive);
    if (old && old != GetPage(index) && old->HasWindow() && !old->OnKillActive()) {
        // The page keeps the focus until its values are valid.
        m_bSwitching = true;
        QTabWidget::setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    activate(index);
}

void CPropertySheet::keyPressEvent(QKeyEvent* event)
{
    // Enter never applies or closes anything in a sheet.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
