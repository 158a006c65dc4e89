/*
 * Works the log-in, revision history and About dialogs and checks the login flag, the log and the
 * boxes they leave. A modal dialog holds up the command that opened it, so a timer running in the
 * dialog's event loop does the typing and clicking. The log-in tests pass their steps to one
 * runner, which carries them out in order and insists that the last one ends the dialog. The
 * revision history tests mostly skip the modal loop and initialise the dialog directly on files
 * they write into a temporary folder.
 */
#include "ShellFixture.h"

#include "appcore/SetupPassword.h"
#include "framework/CommandIds.h"
#include "app/shell/HelpDialogs.h"
#include "common/TextIds.h"
#include "support/ListReach.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

using namespace shelltest;

namespace {

// The password that is accepted as long as a test stores no hash of its own. It is all lower case,
// so its upper-case form can test that case matters.
const QString kShipped = QStringLiteral("qorvald");

// Fixture for the dialogs: prepares the state in which the log-in is offered and supplies the
// steps that runLogin() plays.
class Login : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The log-in is offered once there is a document or a connection.
        m_app->m_bDocumentCreated = true;
        // Setting up may leave records of its own; the tests count lines and boxes from here.
        clearRecords();
    }

    // Runs the log-in command; steps act on its dialog, one event-loop turn
    // apart and never while an entry is being checked, and the last one must
    // end it.
    void runLogin(std::vector<std::function<void(CPasswordDlg&)>> steps)
    {
        // The timer and the counter are locals captured by reference. That holds because
        // SendCommand() below does not return until the dialog has ended.
        QTimer timer;
        size_t next = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget());
            // While a message box is in front the cast gives null, so no step is played into it.
            if (!dlg || dlg->IsChecking())
                return;
            if (next < steps.size()) {
                // The index moves on before the step runs. If the step runs an event loop of its
                // own, the timer can fire inside it without playing the same step twice.
                steps[next++](*dlg);
            } else {
                ADD_FAILURE() << "the log-in dialog is still open after its last step";
                // Closes the dialog by force, since the modal call would otherwise never return
                // and the test would hang.
                dlg->reject();
            }
        });
        timer.start(5);
        ASSERT_TRUE(m_frame->SendCommand(cmd::FactorySetup));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Catches a dialog that ended too early and left steps unplayed.
        EXPECT_EQ(next, steps.size());
    }

    // Sends the key straight to the widget, so it arrives before the call returns and without the
    // window having to be active.
    static void pressEnter(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    static std::function<void(CPasswordDlg&)> enter(const QString& text)
    {
        // The text is captured by value because the step runs long after enter() has returned.
        return [text](CPasswordDlg& d) {
            d.PasswordEdit()->setFocus();
            d.PasswordEdit()->setText(text);
            pressEnter(d.PasswordEdit());
        };
    }
    // Buttons are found by object name, which is their numeric id. The pointer itself is captured,
    // so pass a string literal or something else that outlives the run.
    static std::function<void(CPasswordDlg&)> click(const char* button)
    {
        return [button](CPasswordDlg& d) { d.findChild<QPushButton*>(QLatin1String(button))->click(); };
    }
    static std::function<void(CPasswordDlg&)> escape()
    {
        return [](CPasswordDlg& d) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&d, &press);
        };
    }

    // The log's lines with their error flags, oldest first.
    std::vector<std::pair<QString, bool>> logWithFlags() const
    {
        CMessageLog* log = m_frame->m_wndMonitorBar->log();
        // Takes in the lines still waiting, so that the count below covers them.
        log->drain();
        std::vector<std::pair<QString, bool>> out;
        for (int i = log->lineCount() - 1; i >= 0; --i)
            out.emplace_back(log->line(i), log->isErrorLine(i));
        return out;
    }
};

TEST_F(Login, WrongPasswordsAreRefusedWithoutATraceAndTheRightOneLogsIn)
{
    EXPECT_FALSE(m_app->m_bSetupManagerLoggedIn);
    QStringList shownAfterRefusal;
    bool openAfterRefusal = true;
    // Played as a step of its own after each wrong entry, when the check is over: the edit must
    // have been emptied and the dialog still be open.
    auto check = [&](CPasswordDlg& d) {
        shownAfterRefusal << d.PasswordEdit()->text();
        openAfterRefusal = openAfterRefusal && d.isVisible();
    };
    // Wrong, wrong in letter case only, then right; Enter from the edit and
    // the OK button.
    runLogin({enter(QStringLiteral("wrong-guess")), check, enter(QStringLiteral("QORVALD")), check,
              [](CPasswordDlg& d) {
                  d.PasswordEdit()->setText(kShipped);
                  d.findChild<QPushButton*>(QStringLiteral("3078"))->click();
              }});

    // Three entries but two boxes: the right password is accepted without one.
    EXPECT_EQ(boxTexts(), (QStringList{"Incorrect Password.", "Incorrect Password."}));
    EXPECT_EQ(shownAfterRefusal, (QStringList{"", ""}));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(m_app->m_bSetupManagerLoggedIn);
    // Only the log-in, as an error line; no entry ever reaches the log.
    const auto lines = logWithFlags();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "Setup Manager have Logged in");
    EXPECT_TRUE(lines[0].second);
    for (const auto& [text, error] : lines)
        for (const char* entered : {"wrong-guess", "QORVALD", "qorvald"})
            EXPECT_FALSE(text.contains(QLatin1String(entered), Qt::CaseInsensitive)) << text.toStdString();
}

TEST_F(Login, LoggedInShowsAMaskNotThePasswordAndCancelLogsOut)
{
    // Leaves the user logged in, which the rest of the test starts from.
    runLogin({enter(kShipped)});
    ASSERT_TRUE(m_app->m_bSetupManagerLoggedIn);

    // Reopened: a filled, masked edit that is not the password; Enter on it
    // keeps the log-in.
    QString shown;
    // Starts as the opposite of the expected mode, so the check below cannot pass unless the step
    // has run.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    runLogin({[&](CPasswordDlg& d) {
                  shown = d.PasswordEdit()->text();
                  echo = d.PasswordEdit()->echoMode();
              },
              [](CPasswordDlg& d) { pressEnter(d.PasswordEdit()); }});
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, kShipped);
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_TRUE(m_app->m_bSetupManagerLoggedIn);

    // A wrong entry, then Escape: the state stays as it was.
    clearRecords();
    runLogin({enter(QStringLiteral("nope")), escape()});
    EXPECT_TRUE(m_app->m_bSetupManagerLoggedIn);
    EXPECT_EQ(boxTexts(), QStringList{"Incorrect Password."});
    EXPECT_TRUE(logLines().isEmpty());

    // "CANCEL" logs out, also when nobody is logged in.
    for (int round = 0; round < 2; ++round) {
        // The second round starts logged out and must still log the same line, so the records are
        // cleared each time.
        clearRecords();
        runLogin({click("2203")});
        EXPECT_FALSE(m_app->m_bSetupManagerLoggedIn);
        EXPECT_EQ(logLines(), QStringList{"Setup Manager have Logged out"});
    }
}

TEST_F(Login, TheStoredHashDecides)
{
    // Replaces the stored hash. The password accepted in the other tests is now refused and only
    // the new one logs in.
    m_app->m_strSetupManagerPassword = setuppw::hashPassword(QStringLiteral("zebra12"));
    runLogin({enter(kShipped), enter(QStringLiteral("zebra12"))});
    EXPECT_EQ(boxTexts(), QStringList{"Incorrect Password."});
    EXPECT_TRUE(m_app->m_bSetupManagerLoggedIn);
}

// A failed ASSERT in here leaves this helper alone and not the calling test. The file is closed,
// and so written out, when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Texts of the first column from top to bottom. Each row must have an item there, blank ones
// included.
QStringList rows(const QTableWidget& list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.item(r, 0)->text();
    return out;
}

TEST_F(Login, RevisionHistoryListsTheFileOrSaysItIsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(CRevisionHistoryDlg::kFileName));

    {
        CRevisionHistoryDlg dlg(folder.path());
        // Without the file the dialog gives its message and returns by itself, so no timer is
        // needed to close it.
        EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);  // ends at once, no dialog
        EXPECT_EQ(boxTexts(), QStringList{ui::str(txt::VersionFileMissing)});
        EXPECT_EQ(dlg.List()->rowCount(), 0);
    }

    clearRecords();
    const QByteArray longLine(300, 'x');
    // Covers both line endings, a blank line that keeps its row, a last line without an ending,
    // and a long one: 300 characters become rows of 255 and 45.
    writeFile(path, "1.5.0 first\r\n\r\n1.4.9 second\n" + longLine + "\nlast");
    {
        CRevisionHistoryDlg dlg(folder.path());
        // Fills the list without entering the modal loop.
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_EQ(rows(*dlg.List()), (QStringList{"1.5.0 first", "", "1.4.9 second", QString(255, u'x'),
                                                   QString(45, u'x'), "last"}));
        EXPECT_EQ(dlg.List()->horizontalHeaderItem(0)->text(), "Revision History");
        // The 255 characters of a long line are wider than the dialog: none is cut.
        dlg.show();
        QApplication::processEvents();
        // Makes sure that the check below means something: the row has to be wider than the
        // dialog, or it would be reachable without scrolling.
        EXPECT_LT(dlg.width(), QFontMetrics(dlg.List()->font()).horizontalAdvance(QString(255, u'x')));
        for (int row = 0; row < dlg.List()->rowCount(); ++row)
            EXPECT_TRUE(kvztest::wholeLineReachable(*dlg.List(), row)) << row;
    }

    // An empty file is not an absent one: the dialog opens with no rows and gives no message.
    writeFile(path, "");
    {
        CRevisionHistoryDlg dlg(folder.path());
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_EQ(dlg.List()->rowCount(), 0);
    }
    // Covers both files written since the records were cleared.
    EXPECT_TRUE(boxTexts().isEmpty());

    // The command looks beside the program, where this test puts none.
    ASSERT_FALSE(QFile::exists(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(CRevisionHistoryDlg::kFileName))));
    ASSERT_TRUE(m_frame->SendCommand(cmd::RevisionHistory));
    EXPECT_EQ(boxTexts(), QStringList{ui::str(txt::VersionFileMissing)});
}

TEST_F(Login, AboutShowsTheVersionCaptionOfTheLanguageOutsideProductionMode)
{
    // Starts from the hooks in place and replaces the text lookup alone, so the fixture's other
    // hooks stay in force.
    ui::Hooks h = ui::hooks();
    h.text = [](int id) { return id == txt::Version.id ? QStringLiteral("<1710>") : QString(); };
    ui::setHooks(h);
    for (const bool production : {false, true}) {
        m_app->m_bProductionMode = production;
        CAboutDlg dlg(*m_app);
        // In production mode OnInitDialog() returns false and the caption is the fixed "Version";
        // otherwise it returns true and the caption comes from the text hook.
        EXPECT_EQ(dlg.OnInitDialog(), !production);
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("2452"))->text(), production ? "Version" : "<1710>");
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("2454"))->text(), "1.5.0");
        EXPECT_EQ(dlg.windowTitle(), "About KVZSet");
    }

    // The command shows it modally until OK.
    QTimer timer;
    bool shown = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
            shown = true;
            dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
    });
    timer.start(5);
    // Returns only once the timer has pressed OK, so the flag is already settled when it is
    // checked.
    ASSERT_TRUE(m_frame->SendCommand(cmd::AppAbout));
    EXPECT_TRUE(shown);
}

} // namespace
