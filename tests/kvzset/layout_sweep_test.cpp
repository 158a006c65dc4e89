/*
 * Sweeps the device models and checks three things: that settings survive a connect, save and
 * reopen, that the pages of the setting and monitor views fit the default window, and that the
 * curve chart's labels keep clear of each other. The first part talks to a simulated relay; the
 * geometry part sets the model context directly and builds documents without a link. Geometry runs
 * as walkSheet, which selects each page, then checkView, which measures its widgets in viewport
 * coordinates and returns faults as text. KVZ_SCREENSHOT_DIR, when set, also makes the geometry
 * and curve tests save pictures.
 */
#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoSetting.h"
#include "monitor/ui/KVZMonitorView.h"
#include "settings/SheetLayout.h"
#include "settings/protect/CurveTables.h"
#include "settings/ui/protect/LogChart.h"
#include "settings/ui/KVZSetView.h"
#include "controls/PropertySheet.h"
#include "settings/ui/SettingViewClass.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

#include <array>
#include <cmath>
#include <iostream>

using namespace shelltest;

namespace {

struct SweepCase {
    int code;
    const char* firmware;
};

// Pairs each device code with both firmware versions, giving twice kDeviceCodeCount cases. The two
// versions lie on either side of the change in SGR layout that the save test checks.
std::vector<SweepCase> everyModelAtBothFirmwares()
{
    std::vector<SweepCase> cases;
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        for (const char* firmware : {"2.05", "2.06"})
            cases.push_back({code, firmware});
    return cases;
}

// The program with its setting view.
class ProgramTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
    }
};

// Connect, the automatic Read, save, then open the saved file again after
// the disconnect.
class SaveAfterConnect : public ProgramTest, public ::testing::WithParamInterface<SweepCase> {};

using LoadedFileLayout = ProgramTest;

TEST_P(SaveAfterConnect, SavedFileOpensAgainWithTheRelaysValues)
{
    const SweepCase c = GetParam();
    SimulatedRelay sim(c.code, c.firmware);
    // A distinct word in the first setting register shows the Read's values
    // made it through the file.
    const ModelContext ctx = sim::contextOf(c.code, sim.identity);
    // The probe is built from the same context as the simulated relay, so its first entry has the
    // address the program will read. Its word plus one cannot be mistaken for the starting value.
    const CInfoSetting probe(ctx);
    const CRegEntry& first = *probe.entries().front();
    const std::uint16_t word = std::uint16_t(first.ToRegister() + 1);
    sim.relay.setRegister(std::uint16_t(first.m_nAddress), word);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    m_frame->OnConnect();
    if (c.code == 2) {
        // Its type string is longer than the twelve registers the
        // identification reads, so no relay is ever taken for code 2.
        EXPECT_FALSE(m_app->m_link.m_bConnected);
        EXPECT_EQ(boxTexts(), QStringList{"Unable to connect because it does not match the Device ID"});
        return;
    }
    ASSERT_TRUE(m_app->m_link.m_bConnected) << logLines().join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }, 20000))
        << logLines().join(u'\n').toStdString();
    const bool sgrModel = c.code == 2 || c.code == 3 || (c.code >= 22 && c.code <= 25);
    // For the models listed above the flag depends on the firmware: code 22 at 2.05 expects false
    // and at 2.06 true. For the other models it is true at both versions, so code 0 at 2.05
    // expects true.
    EXPECT_EQ(m_app->m_bSgrCurrentAsDouble, !sgrModel || QLatin1String(c.firmware) == "2.06");

    const QString path = m_dir.filePath(QStringLiteral("relay.vxs"));
    ASSERT_TRUE(document()->OnSaveDocument(path)) << boxTexts().join(u'|').toStdString();
    // The link is closed before reopening, so the values compared at the end can come only from
    // the file.
    m_frame->OnDisconnect();

    clearRecords();
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr) << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(m_app->m_bDocumentLoaded);
    EXPECT_EQ(m_app->m_nDeviceCode, c.code);
    EXPECT_EQ(m_app->GetFileFirmwareVersion(), QLatin1String(c.firmware));
    CKVZSetDoc* reopened = document();
    ASSERT_NE(reopened, nullptr);
    // This closes the chain: the word went from the relay's register into the document, through
    // the saved file and into the reopened document.
    EXPECT_EQ(reopened->m_pInfoSetting->entries().front()->ToRegister(), word);
}

// A loaded file keeps its layout: a relay whose firmware uses the other SGR
// layout is refused, and the file still saves and opens as it was.
TEST_F(LoadedFileLayout, RelayWithTheOtherSgrLayoutIsRefusedAndTheFileKeepsItsOwn)
{
    SimulatedRelay sim(22, "2.05");
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_app->m_bSuppressNewDocument = false;
    // A file of this relay's model and options, written at firmware 2.06.
    static_cast<ModelContext&>(*m_app) = sim::contextOf(22, sim.identity);
    m_app->m_strFirmwareVersion = QStringLiteral("2.06");
    m_app->m_bSgrCurrentAsDouble = true;
    NewKVZSetDocument(*m_app);
    const QString path = m_dir.filePath(QStringLiteral("neva.vxs"));
    ASSERT_TRUE(document()->OnSaveDocument(path));
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
    ASSERT_TRUE(m_app->m_bSgrCurrentAsDouble);

    clearRecords();
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_EQ(boxTexts(), QStringList{"Unable to connect to the relay. (MPU Version is different.)"});
    // A refused connection must leave the flag alone. If it took the relay's layout, the document
    // in memory and the flag used to save it would no longer agree, which the second save and
    // reopen below would reveal.
    EXPECT_TRUE(m_app->m_bSgrCurrentAsDouble);

    const QString again = m_dir.filePath(QStringLiteral("again.vxs"));
    ASSERT_TRUE(document()->OnSaveDocument(again));
    clearRecords();
    ASSERT_NE(m_template->OpenDocumentFile(again), nullptr) << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SaveAfterConnect, ::testing::ValuesIn(everyModelAtBothFirmwares()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot at index 1 is removed: code 22 at "2.05" becomes
                             // "code22_fw205". This relies on versions with a single digit before
                             // the dot.
                             return "code" + std::to_string(info.param.code) + "_fw" +
                                    std::string(info.param.firmware).replace(1, 1, "");
                         });


// --- Geometry: every page readable at the main window's default size -------

// Two common screens, each less a task bar of 40 pixels.
struct ScreenCase {
    const char* name;
    QSize available;
};
// The available height is the screen's less the 40 pixels: 768 - 40 = 728 and 1080 - 40 = 1040.
const ScreenCase kScreens[] = {{"1366x768", {1366, 728}}, {"1920x1080", {1920, 1040}}};

struct ModelVariant {
    int code;
    const char* firmware;
    const char* option;
    const char* optionE = nullptr;   // set after the option code (old files)
    int ctSecondary = 0;
};

// Every code as a relay reports it, and one model for each option or
// firmware that changes a page: option P on DARO and RUNA, option E of old
// files, option O on TOVL/TOVM, the firmware thresholds of TOVA, TOVB, DARO
// and VANTE, the 5 A secondary of the I6 models.
std::vector<ModelVariant> everyPageVariant()
{
    // The loop gives every code one common option string, and the entries after it change one or
    // more parts for chosen models. Variants that share code, firmware and option must differ in
    // option E or the secondary, because variantName builds test names and picture names from
    // these fields.
    std::vector<ModelVariant> v;
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        v.push_back({code, "2.06", "L0E1T2D1P0O1"});
    v.push_back({26, "2.06", "L0E1T2D1P1O1"});
    v.push_back({27, "4.21", "L0E1T2D1P2O1"});
    v.push_back({26, "2.06", "L0E1T2D1P0O1", "E0"});
    v.push_back({14, "2.06", "L0E1T2D1P0O1", "E0"});
    v.push_back({6, "2.06", "L0E0T2D1P0O1", "E0"});
    v.push_back({8, "2.06", "L0E1T2D1P1O1"});
    v.push_back({30, "2.06", "L0E1T2D1P0O0"});
    for (int code : {1, 38})
        v.push_back({code, "1.00", "L0E1T2D1P0O1"});
    v.push_back({44, "1.20", "L0E1T2D1P0O1"});
    for (int code : {45, 47})
        v.push_back({code, "2.06", "L0E1T2D1P0O1", nullptr, 5});
    return v;
}


std::string variantName(const ModelVariant& m)
{
    // Builds a name usable both for tests and for files. Code 26 at "2.06" with option E gives
    // "code26_fw206_L0E1T2D1P0O1_E0"; the dot is erased at index 1, so the major version must be
    // one digit.
    std::string name = "code" + std::to_string(m.code) + "_fw" + std::string(m.firmware).erase(1, 1) + "_" +
                       std::string(m.option);
    if (m.optionE)
        name += std::string("_") + m.optionE;
    // The suffix is fixed because 5 is the only nonzero secondary in the list. A variant with
    // another value would need its own suffix to keep names distinct.
    if (m.ctSecondary)
        name += "_ct5";
    return name;
}

// Lays out what changed; nothing is painted.
void settle()
{
    // Only posted LayoutRequest events are delivered, for all receivers, so other queued events
    // stay where they are. The repeats let layouts that react to one another come to rest before
    // anything is measured.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Gives the widget's rectangle in the ancestor's coordinates, so that widgets with different
// parents can be compared. The ancestor must really be above the widget in its parent chain, as
// mapTo requires.
QRect rectIn(const QWidget* w, const QWidget* ancestor)
{
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// A caption, range text, unit, input or button the user reads or works.
bool isReadable(const QWidget* w)
{
    if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w) &&
        !qobject_cast<const QAbstractButton*>(w))
        return false;
    // Parts of a control, a tab row or a list are the control's own.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QScrollBar*>(p))
            return false;
    if (qobject_cast<const QToolButton*>(w) && qobject_cast<const QTabBar*>(w->parentWidget()))
        return false;
    // A label that shows only a picture is no text to read and may lie under other items. An empty
    // label without a picture still counts, since its text may be filled in later.
    if (const auto* l = qobject_cast<const QLabel*>(w); l && l->text().isEmpty() && !l->pixmap().isNull())
        return false;
    return true;
}

// One page as the view shows it: what is cut or overlaps, and whether the
// view scrolls sideways.
struct PageCheck {
    // Scrolling sideways is kept apart from the faults: the geometry test counts and prints it,
    // but only a non-empty fault list fails a page.
    bool sideways = false;
    QStringList faults;
};

QString describe(const QWidget* w)
{
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                              text.left(30));
}

// Measures the page now on display in three passes: single items for cuts and squeezed captions,
// pairs of items for overlap, and tab rows for the selected tab. The caller must already have
// chosen the page and the window size.
PageCheck checkView(QScrollArea* area)
{
    PageCheck result;
    // Both bars go back to zero because positions are taken relative to the viewport. A position
    // left over from the page before would shift the items and report false cuts.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    settle();
    result.sideways = area->horizontalScrollBar()->maximum() > 0;
    QWidget* viewport = area->viewport();
    QWidget* content = area->widget();
    // The width is the viewport's but the height is practically unlimited, since scrolling down is
    // allowed. An item 3000 pixels down passes, while one reaching past the right edge is cut.
    const QRect shown(0, 0, viewport->width(), std::numeric_limits<int>::max() / 2);
    // What is shown: hidden pages and their controls are passed over whole.
    std::vector<const QWidget*> visible;
    std::vector<const QWidget*> pending{content};
    while (!pending.empty()) {
        const QWidget* w = pending.back();
        pending.pop_back();
        // isHidden is true only for widgets hidden themselves, so it works even if the window is
        // not on screen. A hidden page is not pushed, so its children, which do not count as
        // hidden, are never reached.
        for (const QObject* o : w->children())
            if (o->isWidgetType() && !static_cast<const QWidget*>(o)->isHidden()) {
                visible.push_back(static_cast<const QWidget*>(o));
                pending.push_back(static_cast<const QWidget*>(o));
            }
    }
    std::vector<std::pair<const QWidget*, QRect>> items;
    for (const QWidget* w : visible) {
        if (w->isWindow() || !isReadable(w))
            continue;
        const QRect r = rectIn(w, viewport);
        // Widgets without area show nothing, and they would only confuse the containment and
        // overlap checks.
        if (r.isEmpty())
            continue;
        // Cut by the view's right edge, or by a box, tab or page it stands in.
        QRect clip = shown;
        // The clip shrinks by each parent between the item and the content widget. With a viewport
        // 800 wide and a group box ending at 300, a field reaching to 320 is reported although the
        // viewport has room for it.
        for (const QWidget* p = w->parentWidget(); p && p != content; p = p->parentWidget())
            clip &= rectIn(p, viewport);
        // QRect's right() is the last pixel inside, so 1 is added to report a width: a clip of 800
        // pixels starting at 0 has right() 799.
        if (!clip.contains(r))
            result.faults << QStringLiteral("cut: %1 at %2,%3 %4x%5 within %6 wide")
                                 .arg(describe(w))
                                 .arg(r.x())
                                 .arg(r.y())
                                 .arg(r.width())
                                 .arg(r.height())
                                 .arg(clip.right() + 1);
        // A caption squeezed narrower than its text.
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap() && l->width() < l->minimumSizeHint().width())
            result.faults << QStringLiteral("squeezed: %1").arg(describe(w));
        items.emplace_back(w, r);
    }
    // Each pair is compared once by starting j after i. Items that merely touch do not count:
    // pixels 0 to 9 and 10 to 19 share none, so intersects is false.
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            if (items[i].second.intersects(items[j].second))
                result.faults << QStringLiteral("overlap: %1 and %2").arg(describe(items[i].first), describe(items[j].first));
    // Each tab row shows its selected tab whole.
    for (const QWidget* w : visible) {
        const auto* bar = qobject_cast<const QTabBar*>(w);
        if (!bar || bar->currentIndex() < 0)
            continue;
        const QRect tab = bar->tabRect(bar->currentIndex());
        QRect clip = bar->rect();
        // The tool buttons directly inside a tab bar are its scroll arrows. If a visible one lies
        // over the selected tab, the clip becomes an empty rectangle, which contains nothing, so
        // the tab is reported below.
        for (const QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible() && b->geometry().intersects(tab))
                clip = QRect();
        QRect outer = shown;
        // This starts at the bar itself, not at its parent, so a tab reaching beyond its own bar
        // is caught as well as one cut by a surrounding page.
        for (const QWidget* p = bar; p && p != content; p = p->parentWidget())
            outer &= rectIn(p, viewport);
        // The tab's rectangle is in the bar's coordinates and the outer clip in the viewport's, so
        // it must be mapped before the two are compared.
        const QRect tabInView(bar->mapTo(viewport, tab.topLeft()), tab.size());
        if (!clip.contains(tab) || !outer.contains(tabInView))
            result.faults << QStringLiteral("selected tab \"%1\" not whole").arg(bar->tabText(bar->currentIndex()));
    }
    return result;
}

// Shows every page of a sheet in turn, and of the sheets inside it.
template <class Leaf>
void walkSheet(QTabWidget* sheet, const QString& path, Leaf leaf)
{
    // The leaf is called once for each page without sheets of its own, while that page is
    // selected. The path grows by one tab title per level, as in "setting/SYSTEM".
    for (int i = 0; i < sheet->count(); ++i) {
        if (auto* property = qobject_cast<CPropertySheet*>(sheet))
            property->SetActivePage(i);
        else
            sheet->setCurrentIndex(i);
        settle();
        QWidget* page = sheet->widget(i);
        const QString here = path + QLatin1Char('/') + sheet->tabText(i);
        std::vector<QTabWidget*> nested;
        // findChildren also returns sheets several levels down. Climbing to the nearest tab widget
        // keeps only those directly inside this one; deeper ones are reached by the recursion and
        // would otherwise be walked twice.
        for (QTabWidget* t : page->findChildren<QTabWidget*>()) {
            const QWidget* p = t->parentWidget();
            while (p && !qobject_cast<const QTabWidget*>(p))
                p = p->parentWidget();
            if (p == sheet)
                nested.push_back(t);
        }
        if (nested.empty())
            leaf(here);
        for (QTabWidget* t : nested)
            walkSheet(t, here, leaf);
    }
}

// A few models per test: one program shows them in turn, each in a new
// document, so the program's start is paid once per batch.
using VariantBatch = std::vector<ModelVariant>;

std::vector<VariantBatch> batchesOf(const std::vector<ModelVariant>& all, size_t size)
{
    std::vector<VariantBatch> batches;
    // The end is limited to the list's size, so the last batch may be shorter: 14 variants in
    // batches of 6 give 6, 6 and 2. The size must be above 0, or the loop would never advance.
    for (size_t i = 0; i < all.size(); i += size)
        batches.emplace_back(all.begin() + std::ptrdiff_t(i), all.begin() + std::ptrdiff_t(std::min(all.size(), i + size)));
    return batches;
}

// GoogleTest finds this function by argument lookup and uses it to print a failing parameter, so
// the message names the variants and does not dump their fields.
void PrintTo(const VariantBatch& b, std::ostream* os)
{
    for (const ModelVariant& m : b)
        *os << variantName(m) << ' ';
}

class PageGeometry : public ShellTest, public ::testing::WithParamInterface<VariantBatch> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Both views are registered because the test opens the setting view with a new document
        // and then switches that document to the monitor view.
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        m_template->SetViewClass(cmd::MonitorView, MonitorViewClass(*m_template, m_app->Context()));
    }

    // Every page of the view, each at every screen's default window size.
    void checkEveryPage(const ModelVariant& variant, CView* view, QTabWidget* sheet, const char* what)
    {
        auto* area = view->findChild<QScrollArea*>();
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on with
        // its next view or variant.
        ASSERT_NE(area, nullptr);
        struct Count {
            int pages = 0, sideways = 0, widest = 0;
            QSize view;
        };
        std::array<Count, std::size(kScreens)> counts{};
        const QByteArray shots = qgetenv("KVZ_SCREENSHOT_DIR");
        walkSheet(sheet, QString::fromLatin1(what), [&](const QString& where) {
            // The page stays selected while the window takes each screen's default size in turn,
            // so the sheet is walked only once. Each size has its own slot in counts.
            for (size_t s = 0; s < std::size(kScreens); ++s) {
                const ScreenCase& screen = kScreens[s];
                m_frame->ApplyDefaultSize(screen.available);
                const PageCheck c = checkView(area);
                Count& n = counts[s];
                ++n.pages;
                n.sideways += c.sideways ? 1 : 0;
                // Keeps the largest width any page asks for. Compared with the printed view width,
                // it shows how far a page is from fitting without a sideways scroll.
                n.widest = std::max(n.widest, area->widget()->minimumSizeHint().width());
                n.view = area->size();
                EXPECT_TRUE(c.faults.isEmpty()) << screen.name << ' ' << where.toStdString() << ":\n  "
                                                << c.faults.join(QStringLiteral("\n  ")).toStdString();
                if (!shots.isEmpty()) {
                    QString name = QString::fromStdString(variantName(variant)) + QLatin1Char('_') +
                                   QLatin1String(screen.name) + where;
                    // Page titles can contain slashes and spaces, so each run of characters
                    // outside letters, digits and underscore becomes one underscore: "/CONTACT
                    // IN/OUT" turns into "_CONTACT_IN_OUT" and stays a single file name.
                    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), QStringLiteral("_"));
                    view->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(name + QStringLiteral(".png")));
                }
            }
        });
        // The summary goes to standard output for comparison between runs and is not checked;
        // pages that need sideways scrolling are counted here without failing the test.
        for (size_t s = 0; s < std::size(kScreens); ++s)
            std::cout << "[layout] " << variantName(variant) << ' ' << what << ' ' << kScreens[s].name
                      << " view " << counts[s].view.width() << 'x' << counts[s].view.height() << ": "
                      << counts[s].pages << " page views, " << counts[s].sideways
                      << " need sideways scrolling, widest " << counts[s].widest << '\n';
    }
};

TEST_P(PageGeometry, EveryPageShowsItsTextsAndInputsAtTheDefaultWindowSize)
{
    for (const ModelVariant& v : GetParam()) {
        SCOPED_TRACE(variantName(v));
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(v.code).toStdString();
        id.firmware = v.firmware;
        id.optionCode = v.option;
        id.ctSecondary = v.ctSecondary;
        // Option E is not part of the identity, so it is set on the finished context. The context
        // must be complete before it is copied into the program, because the new document is built
        // from it.
        ModelContext ctx = sim::contextOf(v.code, id);
        if (v.optionE)
            ctx.m_strOptionE = QString::fromLatin1(v.optionE);
        static_cast<ModelContext&>(*m_app) = ctx;
        m_app->m_bSuppressNewDocument = false;
        NewKVZSetDocument(*m_app);
        ASSERT_NE(document(), nullptr);
        // Makes sure the new document took this variant's model; otherwise the pages of the
        // variant before would be measured under the wrong name.
        ASSERT_EQ(document()->Model().m_nDeviceCode, v.code);

        auto* setting = dynamic_cast<CKVZSetView*>(m_frame->GetActiveView());
        ASSERT_NE(setting, nullptr);
        // The sheet must have exactly the pages listed for this context. Without this check a page
        // that was never created would simply not be measured, and the test would still pass.
        ASSERT_EQ(size_t(setting->m_wndSheet.count()), settings::settingSheetPages(ctx).size());
        checkEveryPage(v, setting, &setting->m_wndSheet, "setting");

        // The command goes to the template, which replaces the active view, so the setting pointer
        // must not be used after this line.
        ASSERT_TRUE(m_template->OnCmdMsg(cmd::MonitorView, nullptr));
        auto* monitor = dynamic_cast<CKVZMonitorView*>(m_frame->GetActiveView());
        ASSERT_NE(monitor, nullptr);
        ASSERT_EQ(monitor->Sheet().count(), int(monitor::MonitorSheetTabs(v.code).size()));
        checkEveryPage(v, monitor, &monitor->Sheet(), "monitor");
        EXPECT_TRUE(boxes().empty()) << boxTexts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, PageGeometry, ::testing::ValuesIn(batchesOf(everyPageVariant(), 6)),
                         [](const ::testing::TestParamInfo<VariantBatch>& info) {
                             // A batch is named after its first variant and the number of others,
                             // such as "code0_fw206_L0E1T2D1P0O1_and_5_more". First variants
                             // differ between batches, so the names stay unique.
                             return variantName(info.param.front()) + "_and_" +
                                    std::to_string(info.param.size() - 1) + "_more";
                         });

// --- The curve window's labels ----------------------------------------------

// In the chart's own fonts, at the window's least size, about its size in
// the default main window and larger, over the full view of every curve at
// several time multipliers and zoomed in: no label touches another, the axes
// or the window's edge, and every decade keeps "10" with its exponent raised
// clear to its right.
TEST(CurveWindowLabels, NeverTouchEachOtherOrTheAxes)
{
    using namespace protect;
    CRelayCurveWnd wnd;
    CLogChart& chart = wnd.m_chart;
    const QSize sizes[] = {{280, 420}, {420, 460}, {760, 820}};
    std::vector<AxisLimits> views;
    for (CurveTable table : {CurveTable::Single, CurveTable::FourGroup})
        for (int record = 0; record < kCurveRecordCount; ++record)
            for (double td : {0.05, 1.0, 10.0}) {
                const AxisLimits full = fullViewLimits(table, record, td);
                views.push_back(full);
                // Zoomed in on the middle of each axis.
                const double cx = std::sqrt(full.xMin * full.xMax), cy = std::sqrt(full.yMin * full.yMax);
                views.push_back({cx / 3.0, cx * 3.0, cy / 3.0, cy * 3.0});
            }
    int checked = 0;
    for (const QSize size : sizes)
        for (const AxisLimits& v : views) {
            // One chart is reused for all cases, so all four limits and the client rectangle must
            // be set before Layout is asked for.
            chart.m_dXMin = v.xMin;
            chart.m_dXMax = v.xMax;
            chart.m_dYMin = v.yMin;
            chart.m_dYMax = v.yMax;
            chart.SetClientRect(QRect(QPoint(0, 0), size));
            const ChartLayout layout = chart.Layout();
            const PlotRect room{0, 0, size.width(), size.height()};
            // The text is built by a lambda because the stream after an assertion is evaluated
            // only on failure; formatting it for every label pair would slow the sweep for
            // nothing.
            const auto where = [&] {
                return QStringLiteral("%1x%2 X %3..%4 Y %5..%6")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(v.xMin)
                    .arg(v.xMax)
                    .arg(v.yMin)
                    .arg(v.yMax)
                    .toStdString();
            };
            const auto& labels = layout.labels;
            for (size_t i = 0; i < labels.size(); ++i) {
                const ChartLabel& a = labels[i];
                // The check uses the ink, the area the glyphs really cover, and includes the
                // window's edges: ink ending exactly at the window's width still passes.
                ASSERT_TRUE(a.ink.left >= room.left && a.ink.right <= room.right && a.ink.top >= room.top &&
                            a.ink.bottom <= room.bottom)
                    << where() << " outside the window: " << a.text.toStdString();
                ASSERT_FALSE(closerThan(a.ink, layout.plot, 1)) << where() << " on the axes: " << a.text.toStdString();
                for (size_t j = i + 1; j < labels.size(); ++j)
                    ASSERT_FALSE(closerThan(a.ink, labels[j].ink, 1))
                        << where() << ' ' << a.text.toStdString() << " touches " << labels[j].text.toStdString();
            }
            // Every decade line has its label; each exponent stands raised and
            // to the right of its "10".
            const LogAxes axes(layout.plot, v.xMin, v.xMax, v.yMin, v.yMax);
            size_t decades = 0;
            for (const auto& lines : {xGridLines(axes), yGridLines(axes)})
                for (const GridLine& g : lines)
                    decades += g.mantissa == 1 ? 1 : 0;
            size_t tens = 0;
            for (size_t i = 0; i < labels.size(); ++i) {
                if (labels[i].kind != ChartLabel::Kind::Decade)
                    continue;
                ++tens;
                // The layout lists each exponent directly after its "10". Checking the index first
                // keeps a trailing decade label from reading past the end of the list.
                ASSERT_LT(i + 1, labels.size());
                const ChartLabel& e = labels[i + 1];
                ASSERT_EQ(e.kind, ChartLabel::Kind::Exponent);
                // The exponent may start right at the edge of the "10": with ink ending at 40, its
                // left side must lie beyond 39. Heights grow downwards, so the smaller top and
                // bottom below mean that it is raised.
                EXPECT_GT(e.ink.left, labels[i].ink.right - 1) << where();
                EXPECT_LT(e.ink.bottom, labels[i].ink.bottom) << where();
                EXPECT_LT(e.ink.top, labels[i].ink.top) << where();
            }
            // Equal counts rule out both a decade line without a label and a label without a line.
            // The loop above alone would pass if the chart drew no decade labels at all.
            EXPECT_EQ(tens, decades) << where();
            // Only every 40th case is saved (0, 40, 80 and so on), which keeps the number of
            // pictures small. The count goes into the file name so that pictures of the same size
            // do not overwrite each other.
            if (const QByteArray shots = qgetenv("KVZ_SCREENSHOT_DIR"); !shots.isEmpty() && checked % 40 == 0) {
                wnd.resize(size);
                wnd.grab().save(QDir(QString::fromLocal8Bit(shots))
                                    .filePath(QStringLiteral("curve_%1x%2_%3.png")
                                                  .arg(size.width())
                                                  .arg(size.height())
                                                  .arg(checked)));
            }
            ++checked;
        }
    // Guards against loops that run empty. Three sizes, two tables, three multipliers and two
    // views give 36 cases per curve record, so more than 200 needs at least six records (216).
    EXPECT_GT(checked, 200);
}

} // namespace

