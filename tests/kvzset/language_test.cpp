/*
 * Switches the program's language and checks that menus, toolbar, setting sheet and string table
 * follow, what happens when a language file is absent, and that Ctrl+Space leads to File Open. The
 * fixture points the resource folder at an empty temporary directory, so a language file exists
 * only if the test wrote it. Tests write the file first, send the language command and then
 * compare texts, where the "[tr]" mark tells a text from the file apart from a built-in one.
 * Built-in strings are restored after each test.
 */
#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "framework/StringTable.h"
#include "common/TextIds.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SettingViewClass.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

using namespace shelltest;

namespace {

// A language file with marked texts, so that a test sees where each text
// came from.
const char* const kMarkedTurkish = "menu.File\t&[tr] File\n"
                                   "menu.2837\t&[tr] Turkish\tignored\n"
                                   "1530\t[tr] SYSTEM\n"
                                   "1635\t[tr] CONTACT IN/OUT\n"
                                   "1636\t[tr] Contact In\n"
                                   "2835\t[tr] Setting view\\n[tr] Setting\n";

class Language : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its private folder.
        ASSERT_TRUE(m_files.isValid());
        m_app->m_strResourceFolder = m_files.path();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // The strings are switched through a free function and not through the program object, so
        // a language chosen in one test is undone here before the next test starts.
        fw::useBuiltInStrings();
    }

    // Truncate replaces an earlier file of the same name. The file closes when f leaves scope, so
    // the text is on disk by the time a language command looks for it.
    void writeLanguageFile(const char* name, const char* text)
    {
        QFile f(m_files.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // The menu is found by its object name, because its title is the very thing that changes with
    // the language.
    QString fileMenuTitle() const { return m_frame->findChild<QMenu*>(QStringLiteral("menuFile"))->title(); }
    QString actionText(int id) const { return m_frame->CommandAction(id)->text(); }

    CKVZSetView* settingView() const
    {
        for (CChildFrame* f : childFrames())
            if (auto* v = dynamic_cast<CKVZSetView*>(f->GetActiveView()))
                return v;
        return nullptr;
    }

    // Removes the directory and the written language files when the fixture is destroyed.
    QTemporaryDir m_files;
};

} // namespace

TEST_F(Language, ChoosingALanguageRetitlesMenusToolbarAndTheSettingSheet)
{
    SimulatedRelay sim(6);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    ASSERT_TRUE(connectAndRead(link));
    CKVZSetView* view = settingView();
    ASSERT_NE(view, nullptr);
    CSettingSheet& sheet = view->m_wndSheet;
    // The index is looked up, since the page's position belongs to the sheet. It must be above 0
    // because tab 0 is the SYSTEM page checked separately below.
    const int contact = sheet.GetPageIndex(&sheet.m_pageContact);
    ASSERT_GT(contact, 0);
    ASSERT_TRUE(sheet.SetActivePage(contact));
    QTabBar* innerTabs = sheet.m_pageContact.Sheet().tabBar();
    ASSERT_EQ(sheet.tabText(0), "SYSTEM");
    ASSERT_EQ(innerTabs->tabText(0), "Contact In");

    // English is in force: choosing it reads no file (there is none yet).
    ASSERT_TRUE(m_frame->SendCommand(cmd::LanguageEnglish));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(fileMenuTitle(), "&File");

    writeLanguageFile("ResourceTurkish.tsv", kMarkedTurkish);
    // The English file holds only a comment line but must exist: going back to English from
    // Turkish reads it, and an absent file is an error, as the next test shows.
    writeLanguageFile("ResourceEnglish.tsv", "# nothing but the built-in texts\n");
    ASSERT_TRUE(m_frame->SendCommand(cmd::LanguageTurkish));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(m_app->m_nLanguage, 1);
    EXPECT_EQ(fileMenuTitle(), "&[tr] File");
    EXPECT_EQ(actionText(cmd::LanguageTurkish), "&[tr] Turkish");
    // A text the file leaves out falls back to the built-in one, so a partial translation still
    // gives a complete menu.
    EXPECT_EQ(actionText(cmd::LanguageEnglish), "&English");  // not in the file
    EXPECT_EQ(m_frame->CommandAction(cmd::FileOpen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // The negated command id fetches the toolbar button, the positive one the menu action. Entry
    // 2835 feeds both: the part before its \n, "[tr] Setting view", becomes the status tip, and
    // the part after it, "[tr] Setting", the button text.
    QAction* settingButton = m_frame->CommandAction(-cmd::SettingView);
    ASSERT_NE(settingButton, nullptr);
    EXPECT_EQ(settingButton->text(), "[tr] Setting");
    EXPECT_EQ(settingButton->statusTip(), "[tr] Setting view");
    EXPECT_EQ(m_frame->CommandAction(cmd::SettingView)->statusTip(), "[tr] Setting view");
    EXPECT_EQ(sheet.tabText(0), "[tr] SYSTEM");
    EXPECT_EQ(sheet.tabText(contact), "[tr] CONTACT IN/OUT");
    EXPECT_EQ(innerTabs->tabText(0), "[tr] Contact In");

    ASSERT_TRUE(m_frame->SendCommand(cmd::LanguageEnglish));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(m_app->m_nLanguage, 0);
    EXPECT_EQ(fileMenuTitle(), "&File");
    EXPECT_EQ(actionText(cmd::LanguageTurkish), "&Turkish");
    // The pointer fetched under Turkish is used again, so this also checks that the button is
    // retitled in place and not replaced.
    EXPECT_EQ(settingButton->text(), "Setting");
    EXPECT_EQ(sheet.tabText(0), "SYSTEM");
    EXPECT_EQ(sheet.tabText(contact), "CONTACT IN/OUT");
    EXPECT_EQ(innerTabs->tabText(0), "Contact In");
    m_frame->OnDisconnect();
}

TEST_F(Language, MissingFileSaysResourceInitializeFailKeepsTheTextsAndEndsTheProgram)
{
    writeLanguageFile("ResourceTurkish.tsv", kMarkedTurkish);
    ASSERT_TRUE(m_frame->SendCommand(cmd::LanguageTurkish));
    ASSERT_EQ(fileMenuTitle(), "&[tr] File");

    // No ResourceEnglish.tsv beside the program.
    answerBoxes(ui::IdNo);
    // The command counts as handled although loading fails; the failure shows only in the box and
    // in the texts that stay as they were.
    ASSERT_TRUE(m_frame->SendCommand(cmd::LanguageEnglish));
    const std::vector<Box> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Resource Initialize Fail");
    EXPECT_EQ(shown[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(m_app->m_nLanguage, 0);  // stored at exit as chosen
    // The language number has already moved to English while the Turkish texts stay in force, so
    // the two disagree from here until the program ends.
    EXPECT_EQ(fileMenuTitle(), "&[tr] File");
    EXPECT_EQ(actionText(cmd::LanguageTurkish), "&[tr] Turkish");
    EXPECT_EQ(ui::str(txt::System), "[tr] SYSTEM");

    // The event loop ends as soon as it runs; the guard only bounds a failure.
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 1 sets a timeout apart from the program's own end, which must return 0. Without
    // the guard a loop that never ends would hang the whole test run.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(30000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(Language, CtrlSpaceIsFileOpen)
{
    auto* key = m_frame->findChild<QShortcut*>(QStringLiteral("OpenShortcut"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->key(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    EXPECT_EQ(key->context(), Qt::ApplicationShortcut);
    int opened = 0;
    // The handler only counts, so the test needs no file dialog. Emitting the shortcut's signal
    // directly also avoids depending on keyboard focus.
    m_app->OnCommand(cmd::FileOpen, [&opened] { ++opened; });
    emit key->activated();
    EXPECT_EQ(opened, 1);
}
