/*
 * Runs the File menu commands on real files in the test's folder, with the file dialogs replaced
 * by a hook that returns a name chosen by the test. Covered are saving and opening, the recent
 * file list, the questions asked before a modified document is lost, and files that fail to open.
 * Most tests create a document for a model, save it, and then compare document pointers, file
 * bytes and recorded boxes around a command. Box answers and records are shared through the
 * fixture, so they are set and cleared just before the command under test.
 */
#include "ShellFixture.h"

#include "appcore/RecentFileList.h"
#include "framework/CommandIds.h"
#include "app/shell/FileCommands.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace shelltest;

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    // The file is closed when the function returns, so the bytes are there for the next command to
    // read.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The File menu with the file dialogs answered by the test.
class FileMenu : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Notes each request and answers with the prepared name. An empty name stands for Cancel.
        SetFileDialogHook([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            return m_nextName;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        SetFileDialogHook({});
        ShellTest::TearDown();
    }

    // A new document of the given model, as after identification.
    void newDocument(int deviceCode = 6)
    {
        // Creation must be allowed, and the model code and its options set, before File New is
        // sent, since the new document is made for the current model.
        m_app->m_bSuppressNewDocument = false;
        m_app->m_nDeviceCode = deviceCode;
        model::ApplyOptionCode(*m_app);
        ASSERT_TRUE(m_frame->SendCommand(cmd::FileNew));
        ASSERT_NE(document(), nullptr);
    }
    // Returns the path the document has afterwards, which is empty if there is no document. The
    // current document takes on the new name.
    QString saveAs(const QString& name)
    {
        m_nextName = m_dir.filePath(name);
        m_frame->SendCommand(cmd::FileSaveAs);
        return m_template->GetOnlyDocument() ? m_template->GetOnlyDocument()->GetPathName() : QString();
    }
    void open(const QString& path)
    {
        m_nextName = path;
        m_frame->SendCommand(cmd::FileOpen);
    }
    // Newest entry first.
    QStringList recent() const { return m_app->m_recentFileList.Paths(); }

    // Adds up over the whole test. clearRecords does not empty it, so the sizes checked are
    // running totals.
    std::vector<FileDialogRequest> m_requests;
    QString m_nextName;
};

TEST_F(FileMenu, SaveAsAndOpenGoThroughTheDocument)
{
    newDocument(6);
    const QString path = saveAs("first");  // the extension is added
    EXPECT_EQ(path, m_dir.filePath("first.vxs"));
    ASSERT_TRUE(QFileInfo::exists(path));
    // Needed before the first request is looked at.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].save);
    EXPECT_EQ(m_requests[0].title, "Save As");
    EXPECT_EQ(m_requests[0].filter, "KVZSet Setting Files [*.vxs] (*.vxs);;All Files (*.*) (*)");
    EXPECT_TRUE(m_requests[0].suggested.endsWith(".vxs")) << m_requests[0].suggested.toStdString();
    EXPECT_EQ(m_template->GetOnlyDocument()->GetTitle(), "first.vxs");
    EXPECT_FALSE(document()->IsModified());

    // Save of a named document asks for no name.
    overwrite(path, "stale");
    document()->SetModifiedFlag(true);
    ASSERT_TRUE(m_frame->SendCommand(cmd::FileSave));
    EXPECT_EQ(m_requests.size(), 1u);
    // The stale bytes are gone, so Save did write the file although no dialog was opened.
    EXPECT_NE(contents(path), "stale");
    EXPECT_FALSE(document()->IsModified());

    // Another model in a new document; opening the file brings its model back.
    newDocument(42);
    EXPECT_TRUE(m_template->GetOnlyDocument()->GetPathName().isEmpty());
    clearRecords();
    open(path);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_FALSE(m_requests[1].save);
    EXPECT_EQ(m_requests[1].title, "Open");
    EXPECT_EQ(m_requests[1].filter, SettingFileFilter());
    ASSERT_NE(document(), nullptr);
    EXPECT_EQ(m_template->GetOnlyDocument()->GetPathName(), path);
    // The model goes from 42 back to 6, which can only come from the opened file.
    EXPECT_EQ(m_app->m_nDeviceCode, 6);
    EXPECT_TRUE(m_app->m_bDocumentLoaded);
    EXPECT_TRUE(boxes().empty()) << boxTexts().join('|').toStdString();
    ASSERT_EQ(childFrames().size(), 1u);
    EXPECT_EQ(childFrames()[0]->windowTitle(), "first.vxs");

    // Cancel in either dialog changes nothing.
    CTemplateDocument* doc = m_template->GetOnlyDocument();
    open(QString());
    m_nextName.clear();
    m_frame->SendCommand(cmd::FileSaveAs);
    // The same pointer shows that the document was kept, not closed and opened again.
    EXPECT_EQ(m_template->GetOnlyDocument(), doc);
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(FileMenu, RecentListKeepsFourAndMovesTheReopenedOneFirst)
{
    newDocument(6);
    QStringList saved;
    for (const char* name : {"a.vxs", "b.vxs", "c.vxs", "d.vxs", "e.vxs"})
        saved << saveAs(QString::fromLatin1(name));
    // Five files were saved and the list holds four, so a.vxs, the oldest, has dropped out.
    EXPECT_EQ(recent(), (QStringList{saved[4], saved[3], saved[2], saved[1]}));

    // The menu shows them numbered; the fourth entry reopens b.
    m_frame->OnIdleUpdate();
    // Offset 3 is the fourth entry, b.vxs, which is saved[1].
    QAction* fourth = m_frame->CommandAction(cmd::FileMruFirst + 3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_TRUE(fourth->isVisible());
    EXPECT_TRUE(fourth->isEnabled());
    EXPECT_EQ(fourth->text(), "&4 " + QDir::toNativeSeparators(saved[1]));
    fourth->trigger();
    EXPECT_EQ(m_template->GetOnlyDocument()->GetPathName(), saved[1]);
    // The reopened file moves to the front and the other three keep their order.
    EXPECT_EQ(recent(), (QStringList{saved[1], saved[4], saved[3], saved[2]}));
    m_frame->OnIdleUpdate();
    EXPECT_EQ(m_frame->CommandAction(cmd::FileMruFirst)->text(), "&1 " + QDir::toNativeSeparators(saved[1]));

    // An entry whose file is gone fails once and leaves the list.
    QFile::remove(saved[2]);
    clearRecords();
    // The last entry is now c.vxs, the file just removed. The command counts as handled even
    // though the open fails.
    ASSERT_TRUE(m_frame->SendCommand(cmd::FileMruFirst + 3));
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(recent(), (QStringList{saved[1], saved[4], saved[3]}));

    // Stored at exit, read back at the next start.
    m_app->ExitInstance();
    QSettings profile(QSettings::NativeFormat, QSettings::UserScope, "Zentrova", "KVZSet");
    EXPECT_EQ(profile.value("Recent File List/File1").toString(), saved[1]);
    // Three entries are left, so the stored numbers end at File3.
    EXPECT_FALSE(profile.contains("Recent File List/File4"));
    // Starts from an empty list, so the entries checked below must come from the stored settings.
    m_app->m_recentFileList = CRecentFileList();
    m_app->LoadSettings();
    EXPECT_EQ(recent(), (QStringList{saved[1], saved[4], saved[3]}));
}

TEST_F(FileMenu, AnEmptyListShowsADisabledPlaceholder)
{
    // The menu texts are brought up to date by the idle update, so it has to run before they are
    // read.
    m_frame->OnIdleUpdate();
    QAction* first = m_frame->CommandAction(cmd::FileMruFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Recent File");
    EXPECT_FALSE(first->isEnabled());
    // Only the first slot serves as the placeholder; the one after it is hidden.
    EXPECT_FALSE(m_frame->CommandAction(cmd::FileMruFirst + 1)->isVisible());
}

// The question before a modified document is replaced or closed, for each answer.
struct QuestionCase {
    // Also becomes the last part of the test's name.
    const char* name;
    int answer;
    bool replaced;     // the document went (File New ran)
    bool fileWritten;  // the changes were saved first
};

// Each test of this class runs once for each answer, with the expected outcome carried in the
// parameter.
class ModifiedQuestion : public FileMenu, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(ModifiedQuestion, BeforeFileNewAndOpen)
{
    const QuestionCase c = GetParam();
    newDocument(6);
    const QString path = saveAs("relay.vxs");
    const QString other = saveAs("other.vxs");
    const QString pathBytesMark = QStringLiteral("untouched");
    // Both commands replace the document and must ask the same question with the same effect.
    for (const int command : {cmd::FileNew, cmd::FileOpen}) {
        SCOPED_TRACE(command);
        open(path);
        ASSERT_EQ(m_template->GetOnlyDocument()->GetPathName(), path);
        // Marks the file only after it has been opened, since the marked bytes are no setting
        // file. If the mark is still there later, nothing was saved.
        overwrite(path, pathBytesMark.toLatin1());
        document()->SetModifiedFlag(true);
        CTemplateDocument* doc = m_template->GetOnlyDocument();
        // Leaves out any box from the preparation, so the count below belongs to the command
        // alone.
        clearRecords();
        answerBoxes(c.answer);
        if (command == cmd::FileNew) {
            m_frame->SendCommand(cmd::FileNew);
        } else {
            m_nextName = other;
            m_frame->SendCommand(cmd::FileOpen);
        }
        answerBoxes(ui::IdOk);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "Save changes to " + path + "?");
        EXPECT_EQ(boxes()[0].buttons, ui::Buttons::YesNoCancel);
        // The old pointer is only compared and not used, because its document may be gone by now.
        EXPECT_EQ(m_template->GetOnlyDocument() != doc, c.replaced);
        if (!c.replaced)
            EXPECT_TRUE(document()->IsModified());
        // Only Yes writes the file. No replaces the document and leaves the mark in place.
        EXPECT_EQ(contents(path) != pathBytesMark.toLatin1(), c.fileWritten);
        // A good file under the name again for the next round.
        saveAs("relay.vxs");
    }
}

TEST_P(ModifiedQuestion, BeforeTheMainWindowCloses)
{
    const QuestionCase c = GetParam();
    newDocument(6);
    const QString path = saveAs("relay.vxs");
    overwrite(path, "untouched");
    document()->SetModifiedFlag(true);
    clearRecords();
    answerBoxes(c.answer);
    m_frame->close();
    answerBoxes(ui::IdOk);
    ASSERT_EQ(boxes().size(), 1u);
    // Cancel keeps the window open and the document with it. The other two answers close both.
    EXPECT_EQ(m_frame->isVisible(), !c.replaced);
    EXPECT_EQ(m_template->GetOnlyDocument() == nullptr, c.replaced);
    EXPECT_EQ(contents(path) != "untouched", c.fileWritten);
}

// Cancel keeps the document, No drops the changes, and Yes saves them first. The lambda gives
// names such as BeforeFileNewAndOpen/Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, ModifiedQuestion,
                         ::testing::Values(QuestionCase{"Cancel", ui::IdCancel, false, false},
                                           QuestionCase{"No", ui::IdNo, true, false},
                                           QuestionCase{"Yes", ui::IdYes, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileMenu, AnAutomaticRunClosesWithoutTheQuestion)
{
    // Either condition is enough on its own: the first round has the download flag with boxes on,
    // the second has no download but boxes off.
    for (const bool autoDownload : {true, false}) {
        newDocument(6);
        document()->SetModifiedFlag(true);
        m_app->m_autoRun.m_bAutoDownload = autoDownload;
        m_app->m_autoRun.m_bShowMessageBoxes = autoDownload;  // else NOT_BT_OK
        clearRecords();
        // The first round closed the window, so it must be shown again for the second close to
        // mean anything.
        m_frame->show();
        m_frame->close();
        EXPECT_TRUE(boxes().empty()) << autoDownload;
        EXPECT_FALSE(m_frame->isVisible());
        EXPECT_EQ(m_template->GetOnlyDocument(), nullptr);
    }
}

TEST_F(FileMenu, AnUnmodifiedDocumentGoesWithoutAQuestion)
{
    newDocument(6);
    const QString path = saveAs("relay.vxs");
    clearRecords();
    // File New and the open that follows both replace a document without changes, so neither may
    // ask.
    m_frame->SendCommand(cmd::FileNew);
    EXPECT_TRUE(m_template->GetOnlyDocument()->GetPathName().isEmpty());
    open(path);
    EXPECT_EQ(m_template->GetOnlyDocument()->GetPathName(), path);
    EXPECT_TRUE(boxes().empty()) << boxTexts().join('|').toStdString();
}

TEST_F(FileMenu, OpeningTheOpenFileAgainAsks)
{
    newDocument(6);
    const QString path = saveAs("relay.vxs");
    CTemplateDocument* doc = m_template->GetOnlyDocument();
    document()->SetModifiedFlag(true);
    clearRecords();

    // Cancel keeps the open document with its changes; quotes around the
    // name, as from a command line, are dropped.
    answerBoxes(ui::IdCancel);
    // After Cancel the call returns the document that is already open, not null.
    EXPECT_EQ(CMyDocManager(*m_app).OpenDocumentFile('"' + path + '"'), doc);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Do you want to open the last saved file?");
    EXPECT_EQ(boxes()[0].buttons, ui::Buttons::OkCancel);
    EXPECT_TRUE(document()->IsModified());

    // OK opens the saved file again, with no question to save.
    clearRecords();
    answerBoxes(ui::IdOk);
    CTemplateDocument* again = CMyDocManager(*m_app).OpenDocumentFile(path);
    ASSERT_NE(again, nullptr);
    // A different object: the file was really read again, which is also why the modified flag is
    // clear.
    EXPECT_NE(again, doc);
    EXPECT_EQ(again->GetPathName(), path);
    EXPECT_FALSE(document()->IsModified());
    // Just the one question. Agreeing to reopen the file already means giving up the changes.
    EXPECT_EQ(boxTexts(), QStringList{"Do you want to open the last saved file?"});
}

TEST_F(FileMenu, AFileThatCannotBeOpenedChangesNothing)
{
    newDocument(6);
    const QString good = saveAs("good.vxs");
    const QString bad = m_dir.filePath("bad.vxs");
    // 300 equal bytes, which do not form a setting file.
    overwrite(bad, QByteArray(300, '\x7f'));
    const QString gone = m_dir.filePath("gone.vxs");
    // A copy of a good file, so that it opens once and enters the recent list before it is
    // deleted.
    overwrite(gone, contents(good));
    newDocument(42);
    saveAs("recent.vxs");   // a recent entry ahead of gone.vxs
    open(good);
    open(gone);
    QFile::remove(gone);
    ASSERT_EQ(m_template->GetOnlyDocument()->GetPathName(), gone);
    open(good);
    // The list now reads good, gone, recent. The second attempt below relies on gone.vxs being at
    // index 1.
    ASSERT_EQ(m_app->m_recentFileList.At(1), gone);

    CTemplateDocument* doc = m_template->GetOnlyDocument();
    CKVZSetDoc* data = document();
    data->SetModifiedFlag(true);
    // Kept to show later that the very same windows are still there, not new ones of the same
    // number.
    const std::vector<CChildFrame*> frames = childFrames();
    ASSERT_FALSE(frames.empty());

    // File > Open of a damaged file after No to the save question, and a
    // recent entry whose file is gone: one box each, and the open document
    // stays with its views, its changes and its model.
    const std::vector<std::function<void()>> attempts = {
        [&] { open(bad); },
        [&] { m_frame->SendCommand(cmd::FileMruFirst + 1); },
    };
    for (size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE(i);
        clearRecords();
        // No gives up the changes, yet they must survive, because the new file turns out not to
        // open. The answer holds for the failure box as well.
        answerBoxes(ui::IdNo);
        attempts[i]();
        answerBoxes(ui::IdOk);
        EXPECT_EQ(m_template->GetOnlyDocument(), doc);
        EXPECT_EQ(document(), data);
        EXPECT_EQ(doc->GetPathName(), good);
        EXPECT_TRUE(data->IsModified());
        EXPECT_EQ(childFrames(), frames);
        // Still the model of good.vxs: a failed open must not leave the application set to another
        // one.
        EXPECT_EQ(m_app->m_nDeviceCode, 6);
        EXPECT_TRUE(m_app->m_bDocumentLoaded);
        const QStringList texts = boxTexts();
        // The save question comes first, then one failure box that names the file.
        ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].startsWith("Save changes to ")) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].contains(i == 0 ? bad : gone)) << texts[1].toStdString();
    }
    // The entry that no longer opens has left the list.
    EXPECT_FALSE(recent().contains(gone));
}

TEST_F(FileMenu, AutomaticDownloadTakesARelativeNameFromTheProgramFolder)
{
    newDocument(6);
    const QString path = saveAs("auto.vxs");
    // Moves away from auto.vxs, so that opening it below is not a reopening of the current
    // document.
    m_frame->SendCommand(cmd::FileNew);
    m_app->m_autoRun.m_bAutoDownload = true;

    // An absolute path opens as it is.
    ASSERT_NE(CMyDocManager(*m_app).OpenDocumentFile(path), nullptr);
    EXPECT_EQ(m_template->GetOnlyDocument()->GetPathName(), path);

    // A bare name is looked for beside the program, not in the current folder.
    const QString name = QStringLiteral("file_menu_test_%1.vxs").arg(QCoreApplication::applicationPid());
    const QString besideProgram = QCoreApplication::applicationDirPath() + '/' + name;
    ASSERT_TRUE(QFile::copy(path, besideProgram));
    const QString cwd = QDir::currentPath();
    // The current folder has no file of this name, so a lookup there would find nothing.
    QDir::setCurrent(m_dir.path());
    CTemplateDocument* doc = CMyDocManager(*m_app).OpenDocumentFile(name);
    // The folder is restored and the copy deleted before the checks, so a failure leaves neither
    // behind.
    QDir::setCurrent(cwd);
    QFile::remove(besideProgram);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), besideProgram);
}

TEST_F(FileMenu, AutomaticLanguageFollowsTheOpenedFile)
{
    newDocument(6);  // option code L0...
    const QString path = saveAs("english.vxs");
    m_frame->SendCommand(cmd::FileNew);
    // Differs from the language of the saved file, so a change made by opening it can be seen.
    m_app->m_nLanguage = 1;
    m_app->m_bAutoLanguage = false;
    open(path);
    // With the automatic choice off, opening the file leaves the language at 1.
    EXPECT_EQ(m_app->m_nLanguage, 1);
    m_frame->SendCommand(cmd::FileNew);
    m_app->m_bAutoLanguage = true;
    open(path);
    // The same file now switches the language from 1 to 0, in line with its option code.
    EXPECT_EQ(m_app->m_nLanguage, 0);
}

} // namespace
