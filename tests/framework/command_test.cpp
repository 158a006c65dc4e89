/*
 * Checks how commands find their handler, how a document updates its views, and which commands the
 * frame enables, all without a main window or a relay. A CommandRouter asks a function for the
 * chain of targets: Execute runs the first handler it finds, while Update fills a CCmdUI from
 * update handlers and may disable what nobody handles. The fw functions tested in the second half
 * compute enabling and visibility from a plain FrameState, so their tests only feed in states and
 * compare the answers. An empty optional there means that no rule applies, which differs from
 * "disabled".
 */
#include "framework/CmdTarget.h"
#include "framework/CommandIds.h"
#include "framework/CommandRules.h"
#include "framework/Document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A chain of named targets that records which one ran a command.
struct Chain {
    CCmdTarget view, frame, app, docTemplate;
    CDocument document;
    std::vector<std::string> ran;

    // chainOf() has no parameter for the template. It joins the chain through the document, so
    // without this line its handlers would never be reached.
    Chain() { document.SetDocTemplate(&docTemplate); }

    CommandRouter router()
    {
        // The lambda keeps a pointer to this object, so the router must not outlive the Chain, and
        // the Chain must not be moved or copied while a router is in use.
        return CommandRouter([this] { return CommandRouter::chainOf(&view, &document, &frame, &app); });
    }
    void handle(CCmdTarget& t, int id, const char* name)
    {
        // Only the pointer to the name is kept, so the text must live as long as the handler; the
        // callers pass literals.
        t.OnCommand(id, [this, name] { ran.push_back(name); });
    }
};

TEST(CommandRouting, FirstTargetOfTheChainWins)
{
    Chain c;
    const CommandRouter r = c.router();
    // The handlers for id 1 are registered from the far end of the chain to the near end, so the
    // result cannot come from the order of registration.
    c.handle(c.app, 1, "app");
    c.handle(c.frame, 1, "frame");
    c.handle(c.docTemplate, 1, "template");
    c.handle(c.document, 1, "document");
    c.handle(c.view, 1, "view");
    c.handle(c.frame, 2, "frame");
    c.handle(c.app, 2, "app");
    c.handle(c.docTemplate, 3, "template");
    c.handle(c.frame, 3, "frame");
    c.handle(c.app, 4, "app");

    EXPECT_TRUE(r.Execute(1));
    EXPECT_TRUE(r.Execute(2));
    EXPECT_TRUE(r.Execute(3));
    EXPECT_TRUE(r.Execute(4));
    // Nobody handles 5, so Execute reports false and adds no name. Ids 1 to 4 stop at view, frame,
    // template and app in turn; id 3 shows that the template comes before the frame.
    EXPECT_FALSE(r.Execute(5));
    EXPECT_EQ(c.ran, (std::vector<std::string>{"view", "frame", "template", "app"}));
}

TEST(CommandRouting, RangeHandlerGetsTheId)
{
    CCmdTarget frame;
    std::vector<int> got;
    frame.OnCommandRange(cmd::ActiveGroup1, cmd::ActiveGroup4, [&](int id) { got.push_back(id); });
    const CommandRouter r([&] { return std::vector<CCmdTarget*>{&frame}; });
    EXPECT_TRUE(r.Execute(cmd::ActiveGroup3));
    // The first id past the range finds no handler, so the upper end is included but not exceeded.
    EXPECT_FALSE(r.Execute(cmd::ActiveGroup4 + 1));
    EXPECT_EQ(got, std::vector<int>{cmd::ActiveGroup3});
}

TEST(CommandRouting, ChainIsTakenAtEachCall)
{
    CCmdTarget a, b;
    CCmdTarget* active = &a;
    int ranA = 0, ranB = 0;
    a.OnCommand(7, [&] { ++ranA; });
    b.OnCommand(7, [&] { ++ranB; });
    // The lambda refers to the variable active rather than to its value, so the second call
    // reaches b without a new router. Places in the chain that are not filled may be null.
    const CommandRouter r([&] { return CommandRouter::chainOf(active, nullptr, nullptr, nullptr); });
    r.Execute(7);
    active = &b;
    r.Execute(7);
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 1);
}

TEST(CommandUpdate, UpdateHandlerDecidesOtherwiseAnyCommandHandlerEnables)
{
    Chain c;
    const CommandRouter r = c.router();
    // The view disables command 1 although the app could run it: an update handler's answer takes
    // precedence over the mere existence of a command handler.
    c.view.OnUpdateCommand(1, [](CCmdUI* ui) {
        ui->Enable(false);
        ui->SetCheck(1);
    });
    c.handle(c.app, 1, "app");   // enabled by its handler, but the view's update decides
    c.handle(c.app, 2, "app");   // no update handler anywhere: enabled
    c.document.OnUpdateCommand(3, [](CCmdUI* ui) { ui->SetText("pane"); });
    c.frame.OnUpdateCommand(6, [](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(1);
    });

    // A fresh CCmdUI has no value for enabled, so has_value() being false later means that nobody
    // decided.
    CCmdUI one(1), two(2), three(3), four(4), five(5), six(6), paneSix(6);
    r.Update(one);
    r.Update(two);
    // Passing false turns off the final step that disables commands without a handler. That is why
    // 3 and 5 stay undecided, while 4, updated without it, ends up disabled.
    r.Update(three, false);
    r.Update(four);
    r.Update(five, false);
    r.Update(six);
    r.Update(paneSix, false);
    EXPECT_EQ(one.enabled(), false);
    EXPECT_EQ(one.checked(), 1);
    EXPECT_EQ(two.enabled(), true);
    EXPECT_FALSE(three.enabled().has_value());  // the handler only set the text
    EXPECT_EQ(three.text(), QString("pane"));
    EXPECT_EQ(four.enabled(), false);  // nobody can run it
    EXPECT_FALSE(five.enabled().has_value());
    // An update handler cannot offer a command that nobody runs; a pane's
    // update (no disabling) decides alone.
    EXPECT_EQ(six.enabled(), false);
    EXPECT_EQ(six.checked(), 1);
    EXPECT_EQ(paneSix.enabled(), true);
    // CanExecute looks only for a command handler. Command 1 counts as executable although the
    // view's update disabled it, and 6 does not although the frame's update enabled it.
    EXPECT_TRUE(r.CanExecute(1));
    EXPECT_FALSE(r.CanExecute(6));
    // With a handler in place the frame's Enable(true) stands. A new CCmdUI is used because the
    // old one still holds its earlier answer.
    c.handle(c.view, 6, "view");
    CCmdUI runnableSix(6);
    r.Update(runnableSix);
    EXPECT_EQ(runnableSix.enabled(), true);
}

TEST(CommandUpdate, DocumentTemplateAnswersAfterTheDocument)
{
    Chain c;
    const CommandRouter r = c.router();
    c.docTemplate.OnUpdateCommand(cmd::EventView, [](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(1);
    });
    // The command handler is needed as well: without it, Update would disable the command again,
    // as it does with command 6 in the test above.
    c.handle(c.docTemplate, cmd::EventView, "template");
    c.handle(c.docTemplate, cmd::FaultView, "template");
    CCmdUI event(cmd::EventView), fault(cmd::FaultView);
    r.Update(event);
    r.Update(fault);
    EXPECT_EQ(event.enabled(), true);
    EXPECT_EQ(event.checked(), 1);  // the template's update ran
    EXPECT_EQ(fault.enabled(), true);
}

// A view that records its updates and can close another view while updating.
struct RecordingView : CViewBase {
    // Must be set before the first update, because OnUpdate uses it without a check.
    std::vector<long>* log = nullptr;
    int tag = 0;
    std::function<void()> onUpdate;
    void OnUpdate(CViewBase*, long hint, void*) override
    {
        // The entry combines view and hint: tag 2 with hint 3 gives 23. This stays readable only
        // while hints have one digit. It is written before the callback runs, so the order of the
        // log is the order in which views were reached.
        log->push_back(tag * 10 + hint);
        if (onUpdate)
            onUpdate();
    }
};

TEST(DocumentViews, UpdateSkipsTheSenderAndKeepsOrder)
{
    std::vector<long> log;
    CDocument doc;
    RecordingView a, b, c;
    for (auto [v, tag] : {std::pair{&a, 1}, std::pair{&b, 2}, std::pair{&c, 3}}) {
        v->log = &log;
        v->tag = tag;
        doc.AddView(v);
    }
    doc.UpdateAllViews(&b, HintReloaded);
    doc.UpdateAllViews(nullptr, HintLanguage);
    // The first call names b as the sender and reaches only a and c: 11, 31. The second has no
    // sender and reaches all three in the order they were added: 13, 23, 33.
    EXPECT_EQ(log, (std::vector<long>{11, 31, 13, 23, 33}));
    EXPECT_EQ(a.GetDocument(), &doc);
}

TEST(DocumentViews, ViewClosedDuringAnUpdateIsNotUpdated)
{
    std::vector<long> log;
    CDocument doc;
    RecordingView a;
    // On the heap, because the callback of a deletes it while the document is still going through
    // its views.
    auto* b = new RecordingView;
    a.log = b->log = &log;
    a.tag = 1;
    b->tag = 2;
    doc.AddView(&a);
    doc.AddView(b);
    a.onUpdate = [&] {
        delete b;
        // Set to null so that another update of a would delete nothing a second time.
        b = nullptr;
    };
    doc.UpdateAllViews(nullptr, HintChanged);
    // Only a is logged, as 1 * 10 + 0. The deleted view must have left the document's list, and
    // the running update must not touch it.
    EXPECT_EQ(log, std::vector<long>{10});
    EXPECT_EQ(doc.GetViews().size(), 1u);
}

TEST(DocumentViews, DocumentGoingFirstReleasesItsViews)
{
    // Declared outside the block, so the view outlives both documents.
    RecordingView v;
    {
        CDocument doc;
        doc.AddView(&v);
        CDocument other;
        // Adding the view to a second document takes it out of the first, whose list is then
        // empty. When the block ends, the second document clears the view's pointer, which would
        // otherwise dangle.
        other.AddView(&v);  // a view belongs to one document
        EXPECT_TRUE(doc.GetViews().empty());
    }
    EXPECT_EQ(v.GetDocument(), nullptr);
}

// The main frame's enabling table, one row per case.
struct EnableCase {
    int id;
    fw::FrameState state;
    bool enabled;
    // Empty means that the rule says nothing about a check mark; false means that the command can
    // be checked and is not.
    std::optional<bool> checked;
};

fw::FrameState connectedTo(int code)
{
    fw::FrameState s;
    s.connected = true;
    s.deviceCode = code;
    return s;
}

class FrameEnablingTest : public testing::TestWithParam<EnableCase> {};

TEST_P(FrameEnablingTest, FollowsTheTable)
{
    const EnableCase& c = GetParam();
    const auto st = fw::frameCommandState(c.id, c.state);
    // ASSERT rather than EXPECT, because the lines below read through the optional.
    ASSERT_TRUE(st.has_value()) << c.id;
    EXPECT_EQ(st->enabled, c.enabled) << c.id;
    EXPECT_EQ(st->checked, c.checked) << c.id;
}

// The state is taken by value, so the caller's copy is unchanged. The change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
fw::FrameState with(fw::FrameState s, void (*change)(fw::FrameState&))
{
    change(s);
    return s;
}

// Rows are chosen around the edges of a rule. The Cb2 commands are on for codes 38 and 41 and off
// for 42. CalibrationView needs both code 44 and the login: 44 alone is off, and so is 6 with the
// login. ProductionTovbView stays off with the login alone, without a connection. When a rule
// changes, the rows on both sides of its edge should be looked at together.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrameEnablingTest,
    testing::Values(
        EnableCase{cmd::Connect, {}, true, {}}, EnableCase{cmd::Connect, connectedTo(0), false, {}},
        EnableCase{cmd::CommOption, connectedTo(0), false, {}}, EnableCase{cmd::Disconnect, {}, false, {}},
        EnableCase{cmd::Disconnect, connectedTo(0), true, {}},
        EnableCase{cmd::AddressCombo, connectedTo(0), false, {}},
        EnableCase{cmd::AddressCombo, with(connectedTo(0), [](fw::FrameState& s) { s.useModem = true; }), true, {}},
        EnableCase{cmd::Cb1Open, connectedTo(6), true, {}}, EnableCase{cmd::Cb1Close, connectedTo(44), false, {}},
        EnableCase{cmd::Cb1Open, fw::FrameState{}, false, {}},
        EnableCase{cmd::Cb2Open, connectedTo(38), true, {}}, EnableCase{cmd::Cb2Close, connectedTo(41), true, {}},
        EnableCase{cmd::Cb2Open, connectedTo(42), false, {}},
        EnableCase{cmd::ActiveGroup1, connectedTo(42), true, {}},
        EnableCase{cmd::ActiveGroup4, connectedTo(47), true, {}},
        EnableCase{cmd::ActiveGroup2, connectedTo(44), false, {}},
        EnableCase{cmd::ProductionMenu, connectedTo(38), false, {}},
        EnableCase{cmd::ProductionMenu, connectedTo(0), true, {}},
        EnableCase{cmd::CalibrationView, connectedTo(44), false, false},
        EnableCase{cmd::CalibrationView,
                   with(connectedTo(44), [](fw::FrameState& s) { s.setupManagerLoggedIn = true; }), true, false},
        EnableCase{cmd::CalibrationView,
                   with(connectedTo(6), [](fw::FrameState& s) { s.setupManagerLoggedIn = true; }), false, false},
        EnableCase{cmd::ProductionView,
                   with(connectedTo(0), [](fw::FrameState& s) { s.setupManagerLoggedIn = s.productionMode = true; }),
                   true, true},
        EnableCase{cmd::ProductionTovbView,
                   with(fw::FrameState{}, [](fw::FrameState& s) { s.setupManagerLoggedIn = true; }), false, false},
        EnableCase{cmd::Ondrix, {}, true, {}}, EnableCase{cmd::AutoLanguage, {}, true, false},
        EnableCase{cmd::AutoLanguage, with(fw::FrameState{}, [](fw::FrameState& s) { s.autoLanguage = true; }), true,
                   true},
        EnableCase{cmd::CopySetting, connectedTo(43), true, {}},
        EnableCase{cmd::CopySetting, connectedTo(41), false, {}},
        EnableCase{cmd::CopySetting,
                   with(fw::FrameState{}, [](fw::FrameState& s) {
                       // This state is not connected: a loaded setting file with code 47 is enough
                       // for copying. The next row has a code but neither a file nor a connection,
                       // and is off.
                       s.deviceCode = 47;
                       s.settingFileLoaded = true;
                   }),
                   true, {}},
        EnableCase{cmd::CopySetting, with(fw::FrameState{}, [](fw::FrameState& s) { s.deviceCode = 42; }), false, {}},
        EnableCase{cmd::FactorySetup, connectedTo(0), true, {}},
        EnableCase{cmd::FactorySetup, connectedTo(2), false, {}},
        EnableCase{cmd::FactorySetup, connectedTo(32), true, {}},
        EnableCase{cmd::FactorySetup, connectedTo(33), false, {}},
        EnableCase{cmd::FactorySetup, with(fw::FrameState{}, [](fw::FrameState& s) { s.documentCreated = true; }),
                   true, {}},
        EnableCase{cmd::FactorySetup, fw::FrameState{}, false, {}}));

TEST(FrameEnabling, CommandsWithoutARuleGoOnAlongTheChain)
{
    // No value, as opposed to a disabled state, leaves the decision to the other targets of the
    // chain.
    EXPECT_FALSE(fw::frameCommandState(cmd::Read, connectedTo(0)).has_value());
    EXPECT_FALSE(fw::frameCommandState(cmd::EventView, connectedTo(0)).has_value());
}

TEST(ToolbarState, HidesRecordAndFactoryButtonsUntilThereIsSomethingToShow)
{
    using V = std::vector<std::pair<int, bool>>;
    // The lists are compared element by element, so the order of the buttons is part of the
    // expectation.
    EXPECT_EQ(fw::toolbarButtonVisibility({}),
              (V{{cmd::EventView, false},
                 {cmd::FaultView, false},
                 {cmd::WaveformView, false},
                 {cmd::DataLoggerView, false},
                 {cmd::CalibrationView, false},
                 {cmd::ProductionView, false},
                 {cmd::ProductionTovbView, false},
                 {cmd::Ondrix, false}}));
    // For a known state the expected list holds the three factory buttons first and then these
    // four. Ondrix has no entry, so nothing is said about its visibility, which is not the same as
    // hiding it.
    const V recordsHidden{{cmd::EventView, false}, {cmd::FaultView, false}, {cmd::WaveformView, false},
                          {cmd::DataLoggerView, false}};
    auto shown = [&](int vante, int prod, int tovb) {
        V v{{cmd::CalibrationView, bool(vante)}, {cmd::ProductionView, bool(prod)},
            {cmd::ProductionTovbView, bool(tovb)}};
        v.insert(v.end(), recordsHidden.begin(), recordsHidden.end());
        return v;
    };
    EXPECT_EQ(fw::toolbarButtonVisibility(connectedTo(44)), shown(1, 0, 0));
    EXPECT_EQ(fw::toolbarButtonVisibility(connectedTo(39)), shown(0, 0, 1));
    EXPECT_EQ(fw::toolbarButtonVisibility(connectedTo(6)), shown(0, 1, 0));
    // Not connected, yet in production mode with code 44: the result is the same as for a
    // connected 44.
    fw::FrameState production;
    production.productionMode = true;
    production.deviceCode = 44;
    EXPECT_EQ(fw::toolbarButtonVisibility(production), shown(1, 0, 0));
}

TEST(ViewCommands, EnabledWithADocumentAndCheckedForTheActiveKind)
{
    // Without a document there is no answer, not even for a view command. Connect gets none even
    // with a document, because it does not open a view.
    EXPECT_FALSE(fw::viewCommandState(cmd::EventView, false, 0).has_value());
    EXPECT_FALSE(fw::viewCommandState(cmd::Connect, true, 0).has_value());
    const auto active = fw::viewCommandState(cmd::SettingView, true, cmd::SettingView);
    // The last argument is the command of the active view. Another view's command stays enabled
    // but unchecked, and 0 means that no view is active, so nothing is checked.
    const auto other = fw::viewCommandState(cmd::MonitorView, true, cmd::SettingView);
    const auto none = fw::viewCommandState(cmd::ProductionTovbView, true, 0);
    ASSERT_TRUE(active && other && none);
    EXPECT_TRUE(active->enabled && *active->checked);
    EXPECT_TRUE(other->enabled && !*other->checked);
    EXPECT_TRUE(none->enabled && !*none->checked);

    ASSERT_EQ(fw::viewKinds().size(), 9u);
    int autoOpen = 0;
    // Each kind adds 0 or 1, so the sum is the number of views that open by themselves, and
    // exactly one may do so.
    for (const fw::ViewKind& k : fw::viewKinds())
        autoOpen += k.autoOpen;
    EXPECT_EQ(autoOpen, 1);
    EXPECT_STREQ(fw::viewKindOfCommand(cmd::SettingView)->viewClass, "CKVZSetView");
    EXPECT_EQ(fw::viewKindOfCommand(cmd::CalibrationView)->showCommand, 0);
}

TEST(UnitAddress, OnlyValidAddressesAreOffered)
{
    const QStringList items = fw::unitAddressItems();
    // One prompt at index 0 plus the addresses 1 to 247 make 248 entries, so an entry's index
    // equals its address. Both conversions below depend on this.
    ASSERT_EQ(items.size(), 248);
    EXPECT_EQ(items.front(), "Sel. Address");
    EXPECT_EQ(items[1], "Address: 1");
    EXPECT_EQ(items.back(), "Address: 247");

    EXPECT_FALSE(fw::unitAddressOfIndex(0).has_value());  // "Sel. Address" changes nothing
    EXPECT_EQ(fw::unitAddressOfIndex(1), 1);
    EXPECT_EQ(fw::unitAddressOfIndex(247), 247);
    EXPECT_FALSE(fw::unitAddressOfIndex(248).has_value());
    EXPECT_FALSE(fw::unitAddressOfIndex(-1).has_value());

    // Going back, a valid address is its own index, and anything outside 1 to 247 falls back to
    // the prompt at 0.
    EXPECT_EQ(fw::indexOfUnitAddress(17), 17);
    EXPECT_EQ(fw::indexOfUnitAddress(0), 0);    // broadcast is never selected
    EXPECT_EQ(fw::indexOfUnitAddress(256), 0);  // went out as unit 0 once
    EXPECT_FALSE(fw::isValidUnitAddress(0));
    EXPECT_FALSE(fw::isValidUnitAddress(248));
}

} // namespace
