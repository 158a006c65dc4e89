#include "appcore/KVZSetApp.h"
#include "model/DocumentHost.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/KVZSetView.h"
#include "controls/PropertySheet.h"
#include "sim/model/SimModelImage.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace lazypages {

// A setting view of one model on a document of its own, without a relay.
struct ModelView {
    explicit ModelView(int code)
    {
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        id.optionCode = "L0E1T2D1P0O1";
        ctx = sim::contextOf(code, id);
        doc = std::make_unique<CKVZSetDoc>(ctx, state);
        view = std::make_unique<CKVZSetView>(doc.get(), app.Context());
        view->resize(1180, 760);
    }

    // As the program opens it: the initial update, then the window.
    void open()
    {
        view->OnInitialUpdate();
        view->show();
    }
    // As a view made before its pages were made on demand.
    void openMadeAtOnce()
    {
        for (CPropertyPage* p : pages())
            p->EnsureBuilt();
        open();
    }

    // Every page of every sheet in the view, nested sheets included.
    std::vector<CPropertyPage*> pages() const
    {
        std::vector<CPropertyPage*> all;
        for (CPropertySheet* sheet : view->findChildren<CPropertySheet*>())
            for (int i = 0; i < sheet->count(); ++i)
                all.push_back(sheet->GetPage(i));
        return all;
    }
    int builtPages() const
    {
        int n = 0;
        for (CPropertyPage* p : pages())
            n += p->IsBuilt() ? 1 : 0;
        return n;
    }
    bool allBuilt() const { return builtPages() == int(pages().size()); }

    CKVZSetApp app;
    ModelContext ctx;
    DocumentState state;
    std::unique_ptr<CKVZSetDoc> doc;
    std::unique_ptr<CKVZSetView> view;
};

// Readable in a failure.
std::pair<int, int> extent(const QSize& s)
{
    return {s.width(), s.height()};
}

class LazySettingPages : public ::testing::TestWithParam<int> {};

// A new view makes the widgets of the page it shows; the other pages, and
// those of the sheets inside them, follow in later turns of the event loop.
TEST_P(LazySettingPages, ANewViewMakesThePageShownAndTheRestInLaterTurns)
{
    ModelView m(GetParam());
    m.open();
    CSettingSheet& sheet = m.view->m_wndSheet;
    ASSERT_GT(sheet.count(), 0);
    EXPECT_TRUE(sheet.GetPage(0)->IsBuilt());
    for (int i = 1; i < sheet.count(); ++i)
        EXPECT_FALSE(sheet.GetPage(i)->IsBuilt()) << i;
    EXPECT_LT(m.builtPages(), int(m.pages().size()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.allBuilt(); }, 10000));
}

// Once every page is made, the sheet and each of its pages ask for the
// space a layout worked out afresh gives them: no size taken while a page
// was still empty stays behind.
TEST_P(LazySettingPages, PagesMadeLaterLeaveNoSizeTakenBeforeThem)
{
    ModelView m(GetParam());
    m.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.allBuilt(); }, 10000));
    QApplication::processEvents();
    const CSettingSheet& sheet = m.view->m_wndSheet;
    const auto sheetSize = extent(sheet.minimumSizeHint());
    std::vector<std::pair<int, int>> pageSizes;
    for (int i = 0; i < sheet.count(); ++i)
        pageSizes.push_back(extent(sheet.widget(i)->minimumSizeHint()));

    for (QWidget* w : m.view->findChildren<QWidget*>()) {
        w->updateGeometry();
        if (QLayout* layout = w->layout())
            layout->invalidate();
    }
    EXPECT_EQ(sheetSize, extent(sheet.minimumSizeHint()));
    for (int i = 0; i < sheet.count(); ++i)
        EXPECT_EQ(pageSizes[size_t(i)], extent(sheet.widget(i)->minimumSizeHint())) << i;
}

int shownInputs(const QWidget* page)
{
    int n = 0;
    for (const QWidget* w : page->findChildren<QWidget*>())
        if ((qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)) && w->isVisible())
            ++n;
    return n;
}

// A page first shown while the view is on screen shows every input a page
// made before the view was shown does.
TEST_P(LazySettingPages, APageMadeOnScreenShowsWhatOneMadeBeforeShows)
{
    ModelView eager(GetParam());
    eager.openMadeAtOnce();
    ModelView lazy(GetParam());
    lazy.open();
    CSettingSheet& a = eager.view->m_wndSheet;
    CSettingSheet& b = lazy.view->m_wndSheet;
    for (int i = b.count() - 1; i >= 0; --i) {
        ASSERT_FALSE(i > 0 && b.GetPage(i)->IsBuilt()) << i;
        ASSERT_TRUE(a.SetActivePage(i));
        ASSERT_TRUE(b.SetActivePage(i));
        EXPECT_GT(shownInputs(a.GetPage(i)), 0) << i;
        EXPECT_EQ(shownInputs(b.GetPage(i)), shownInputs(a.GetPage(i))) << i;
    }
}

// The inputs of every page of a view whose pages are all made.
std::vector<QPointer<QWidget>> inputsOf(const QWidget& view)
{
    std::vector<QPointer<QWidget>> inputs;
    for (QWidget* w : view.findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            inputs.emplace_back(w);
    return inputs;
}

int alive(const std::vector<QPointer<QWidget>>& widgets)
{
    return int(std::count_if(widgets.begin(), widgets.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); }));
}

// A view that goes leaves the widgets its pages made hidden, signalling
// nothing, in no window that is shown; later turns of the event loop delete
// them, after the document and the application state went too.
TEST_P(LazySettingPages, AViewGoneLeavesItsPageWidgetsToLaterTurns)
{
    std::vector<QPointer<QWidget>> inputs;
    {
        ModelView m(GetParam());
        m.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.allBuilt(); }, 10000));
        inputs = inputsOf(*m.view);
        ASSERT_FALSE(inputs.empty());
        m.view.reset();
        EXPECT_GT(alive(inputs), 0);
        for (const QPointer<QWidget>& w : inputs)
            if (w) {
                EXPECT_FALSE(w->isVisible());
                EXPECT_FALSE(w->window()->isVisible());
                EXPECT_TRUE(w->signalsBlocked());
            }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive(inputs) == 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([] { return CPropertyPage::WidgetsLeftBehind() == 0; }, 1000));
}

// What still waits goes at once when asked.
TEST_P(LazySettingPages, WidgetsLeftBehindGoAtOnceWhenAsked)
{
    ModelView m(GetParam());
    m.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.allBuilt(); }, 10000));
    const std::vector<QPointer<QWidget>> inputs = inputsOf(*m.view);
    m.view.reset();
    ASSERT_GT(CPropertyPage::WidgetsLeftBehind(), 0);
    CPropertyPage::DeleteWidgetsLeftBehind();
    EXPECT_EQ(alive(inputs), 0);
    EXPECT_EQ(CPropertyPage::WidgetsLeftBehind(), 0);
}

// Single-group, dual-feeder and four-group sheets.
INSTANTIATE_TEST_SUITE_P(Models, LazySettingPages, ::testing::Values(0, 38, 47));

} // namespace lazypages
