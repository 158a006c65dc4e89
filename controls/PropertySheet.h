#pragma once

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <deque>
#include <set>
#include <vector>

class CPropertySheet;

// One page of a property sheet. A page is built (OnInitDialog) the first
// time its sheet shows it; until then it has no window in the framework's
// sense (HasWindow false) and its sheet does not refresh it. Its widgets are
// made apart from that (BuildContent): when it is first shown or asked for
// one of them, else in a turn of the event loop after its sheet was first
// shown, so a sheet of many pages never holds up the window. Activation and
// deactivation follow the property-sheet protocol: the sheet calls
// OnKillActive on the page it leaves (a false result keeps that page) and
// OnSetActive on the page it shows. A page going away hides the widgets it
// made and leaves them to be deleted a few at a time in later turns of the
// event loop (DeleteWidgetsLeftBehind deletes the rest at once).
class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit CPropertyPage(QWidget* parent = nullptr);
    ~CPropertyPage() override;

    // The page has been built and can show values.
    bool HasWindow() const { return m_bCreated; }
    // Builds the page once; OnInitDialog runs on the first call.
    void EnsureCreated();
    // The page's widgets exist.
    bool IsBuilt() const { return m_bBuilt; }
    // Makes the page's widgets once (BuildContent).
    void EnsureBuilt();

    // Highlights the page's own tab; a page overriding it calls the base.
    virtual bool OnSetActive();
    // Removes the highlight, then exchanges and validates the data as
    // OnApply does.
    virtual bool OnKillActive();
    // Takes the controls into the bound fields.
    virtual bool OnApply();
    // Refreshes the controls from the bound fields.
    virtual void OnReset() {}
    // Exchanges the controls with the bound fields; a failed check shows its
    // message and leaves the focus in the control.
    virtual bool UpdateData(bool save);
    // What the last refused save exchange told the user; empty when the
    // last one took every value.
    virtual QString Refusal() const { return m_strRefusal; }

    // Deletes at once the widgets of pages gone that are still waiting.
    static void DeleteWidgetsLeftBehind();
    // How many of those are still waiting.
    static int WidgetsLeftBehind();

    CPropertySheet* ParentSheet() const { return m_pSheet; }
    // The page's index in its parent sheet; -1 when it is not added.
    int IndexInSheet() const;
    void HighlightOwnTab(bool on);

protected:
    // Makes the page's widgets; runs once, before OnInitDialog.
    virtual void BuildContent() {}
    virtual void OnInitDialog() {}
    virtual bool DoDataExchange(bool /*save*/) { return true; }
    void SetRefusal(const QString& text) { m_strRefusal = text; }
    // Shows a refusal's warning box, once for one user action: the focus
    // leaving, the tab that is left and a sheet around the page may each ask
    // for the same exchange, and the later asks refuse in silence.
    void TellRefusal(const QString& message);

private:
    friend class CPropertySheet;
    // Hands the widgets BuildContent made, cut off from the page, to be
    // deleted later.
    void LeaveContentBehind();

    CPropertySheet* m_pSheet = nullptr;
    // The page's own children that BuildContent made.
    std::vector<QPointer<QWidget>> m_content;
    // Where they wait once the page is gone, if the page set looks of its own.
    QPointer<QWidget> m_pLooks;
    bool m_bBuilt = false;
    bool m_bCreated = false;
    QString m_strRefusal;
    QString m_strToldRefusal;   // shown in this user action already
};

// A page whose own content is built elsewhere: it holds the place of its
// tab and shows nothing.
class CPlaceholderPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CPlaceholderPage(const QString& caption, QWidget* parent = nullptr) : CPropertyPage(parent)
    {
        setWindowTitle(caption);
    }
};

// Tab bar that can mark tabs besides the current one: the page shown
// highlights its own tab while it is active.
class HighlightTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit HighlightTabBar(QWidget* parent = nullptr);
    void setHighlighted(int index, bool on);
    bool isHighlighted(int index) const { return m_highlighted.count(index) != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void tabRemoved(int index) override;

private:
    std::set<int> m_highlighted;
};

// A QTabWidget-based property sheet with the page activation protocol.
// Pages are added once; the sheet does not own them (they are members of
// its owner), but it is their parent widget while they are added.
class CPropertySheet : public QTabWidget {
    Q_OBJECT

public:
    explicit CPropertySheet(QWidget* parent = nullptr);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page, const QString& title = QString());
    int GetPageCount() const { return count(); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    // Before Create only the index is recorded; afterwards the protocol runs.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    // The sheet's window: builds and activates the active page; the other
    // pages, and those of the sheets inside them, make their widgets one
    // per turn of the event loop after.
    void Create();
    bool HasWindow() const { return m_bCreated; }

    HighlightTabBar* TabBar() const { return m_pTabBar; }
    void HighlightTab(int index, bool on) { m_pTabBar->setHighlighted(index, on); }

protected:
    virtual void OnInitDialog() {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CPropertyPage;
    // A page of the sheet is being destroyed: the sheet is going too (pages
    // are members of its owner), so no page is activated any more and
    // every tab goes.
    void PageGoing();
    void onCurrentChanged(int index);
    void activate(int index);
    void BuildNextPage();

    HighlightTabBar* m_pTabBar;
    bool m_bCreated = false;
    int m_nActive = 0;
    bool m_bSwitching = false;
    bool m_bClosing = false;
    // Pages whose widgets are still to be made, in that order.
    std::deque<QPointer<CPropertyPage>> m_unbuilt;
    // Pages whose tabs went before them.
    std::vector<QPointer<CPropertyPage>> m_removed;
    // Where the widgets of its pages, and of the sheets inside them, wait
    // once the pages are gone, until the sheet goes.
    QPointer<QWidget> m_pLeftBehind;
};
