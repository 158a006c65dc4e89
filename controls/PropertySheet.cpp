#include "controls/PropertySheet.h"

#include "common/UserMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

namespace {

// Widgets of pages gone wait in holders: widgets never shown, without a
// parent that goes away, whose content has its signals blocked and refers
// to no page. They are deleted a few milliseconds' worth of widgets per
// turn of the event loop. The rest goes at once when the application is
// about to quit; after that nothing waits. Widgets still waiting when the
// application object is gone (a program that never quit its loop) are not
// touched.
class LeftBehind {
public:
    static LeftBehind& instance()
    {
        static LeftBehind queue;
        return queue;
    }

    ~LeftBehind()
    {
        if (QCoreApplication::instance())
            deleteAll();
    }

    // Takes a holder, out of its parent; one that cannot wait is deleted now.
    void add(QWidget* holder)
    {
        holder->setParent(nullptr);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || m_quitting || QThread::currentThread() != app->thread()) {
            delete holder;
            return;
        }
        if (m_app != app) {
            m_app = app;
            m_armed = false;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] {
                m_quitting = true;
                deleteAll();
            });
        }
        m_holders.emplace_back(holder);
        arm();
    }

    void deleteAll()
    {
        while (!m_holders.empty())
            deleteSome(-1);
    }

    int count() const { return int(m_holders.size()); }

private:
    // Time a turn of the event loop gives to deleting.
    static constexpr qint64 kBudgetNs = 4'000'000;

    void arm()
    {
        if (m_armed || m_holders.empty())
            return;
        m_armed = true;
        QTimer::singleShot(0, m_app.data(), [this] {
            m_armed = false;
            deleteSome(kBudgetNs);
            arm();
        });
    }

    // Deletes the holders' widgets from the first holder on, one child of
    // a holder at a time, until `budgetNs` is spent (-1: until none is
    // left), and each holder once it is empty.
    void deleteSome(qint64 budgetNs)
    {
        QElapsedTimer spent;
        spent.start();
        while (!m_holders.empty()) {
            QWidget* holder = m_holders.front();
            if (!holder) {
                m_holders.pop_front();
                continue;
            }
            const auto children = holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            const std::vector<QPointer<QWidget>> widgets(children.begin(), children.end());
            for (const QPointer<QWidget>& w : widgets) {
                if (budgetNs >= 0 && spent.nsecsElapsed() >= budgetNs)
                    return;
                delete w.data();
            }
            m_holders.pop_front();
            delete holder;
        }
    }

    std::deque<QPointer<QWidget>> m_holders;
    QPointer<QCoreApplication> m_app;
    bool m_armed = false;
    bool m_quitting = false;
};

// A holder: hidden and never shown.
QWidget* newHolder(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setAttribute(Qt::WA_DontShowOnScreen);
    holder->hide();
    return holder;
}

} // namespace

// --- CPropertyPage ---------------------------------------------------------

CPropertyPage::CPropertyPage(QWidget* parent) : QWidget(parent) {}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->PageGoing();
    LeaveContentBehind();
}

void CPropertyPage::LeaveContentBehind()
{
    // What BuildContent made would die with the page's QWidget part, in one
    // go; the rest of the page (its layout, widgets made elsewhere) still
    // does.
    std::vector<QWidget*> widgets;
    for (const QPointer<QWidget>& w : m_content)
        if (w && w->parentWidget() == this)
            widgets.push_back(w);
    m_content.clear();
    if (widgets.empty())
        return;
    // Laid out no more.
    delete layout();
    // Nothing of the page runs for them any more, focus changes included.
    for (QWidget* w : widgets) {
        w->blockSignals(true);
        w->removeEventFilter(this);
        for (QWidget* inner : w->findChildren<QWidget*>()) {
            inner->blockSignals(true);
            inner->removeEventFilter(this);
        }
    }
    // Into the holder of the outermost sheet around the page, which lets
    // it go once for all its pages when it goes itself (its pages go
    // before it): a widget moved to another window walks the whole focus
    // chain of the window it leaves. The sheet's holder was made with the
    // sheet, as no widget may be made in a window being destroyed. A page
    // outside any sheet has a holder of its own. The widgets of a page with
    // looks of its own go there inside the holder made with those looks.
    QWidget* outer = nullptr;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* sheet = qobject_cast<CPropertySheet*>(p); sheet && sheet->m_pLeftBehind)
            outer = sheet->m_pLeftBehind;
    QWidget* holder = m_pLooks ? m_pLooks.data() : outer ? outer : newHolder(nullptr);
    for (QWidget* w : widgets)
        w->setParent(holder);
    if (holder == m_pLooks && outer)
        holder->setParent(outer);
    else if (holder != outer)
        LeftBehind::instance().add(holder);
}

void CPropertyPage::DeleteWidgetsLeftBehind()
{
    LeftBehind::instance().deleteAll();
}

int CPropertyPage::WidgetsLeftBehind()
{
    return LeftBehind::instance().count();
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
    const QObjectList before = children();
    BuildContent();
    for (QObject* o : children())
        if (o->isWidgetType() && !before.contains(o))
            m_content.emplace_back(static_cast<QWidget*>(o));
    // Looks the page set, kept for its widgets once it is gone (else they
    // would take new looks, one widget after the other).
    if (!m_content.empty() && (testAttribute(Qt::WA_SetPalette) || testAttribute(Qt::WA_SetFont))) {
        m_pLooks = newHolder(this);
        m_pLooks->setPalette(palette());
        m_pLooks->setFont(font());
    }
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

CPropertySheet::CPropertySheet(QWidget* parent)
    : QTabWidget(parent), m_pTabBar(new HighlightTabBar(this)), m_pLeftBehind(newHolder(this))
{
    setTabBar(m_pTabBar);
    setUsesScrollButtons(true);
    connect(this, &QTabWidget::currentChanged, this, &CPropertySheet::onCurrentChanged);
    // A click on a tab puts the keyboard on the tab row.
    connect(m_pTabBar, &QTabBar::tabBarClicked, this, [this] { m_pTabBar->setFocus(); });
}

CPropertySheet::~CPropertySheet()
{
    // The widgets of pages gone wait elsewhere.
    if (m_pLeftBehind && !m_pLeftBehind->children().isEmpty())
        LeftBehind::instance().add(m_pLeftBehind);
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
    for (const QPointer<CPropertyPage>& page : m_removed)
        if (page) {
            page->m_pSheet = nullptr;
            page->setParent(nullptr);
        }
}

void CPropertySheet::PageGoing()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    // The tabs of the other pages go at once, from the last: removed one by
    // one as their pages go, each removal could make another page current
    // and lay the tabs out again. The current page stays where it is until
    // it goes, so nothing is hidden and no focus moves.
    const int current = currentIndex();
    for (int i = count() - 1; i >= 0; --i) {
        if (i == current)
            continue;
        if (CPropertyPage* page = GetPage(i))
            m_removed.emplace_back(page);
        removeTab(i);
    }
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
