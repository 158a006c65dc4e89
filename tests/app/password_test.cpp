/*
 * Covers the setup manager password from the key derivation up to the log-in dialog and the saved
 * settings. A password is kept as four parts joined by $: the scheme, the iteration count, the
 * salt and the derived key. Checking one derives the key again from the entry, which is slow on
 * purpose, so the dialog runs it on a worker and can cancel it. The tests measure elapsed time to
 * tell a refused or cancelled check from a computed one.
 */
#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "appcore/SetupPassword.h"
#include "app/shell/HelpDialogs.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The password that setuppw::kDefaultHash stands for; the tests below verify the pair.
const QString kShipped = QStringLiteral("qorvald");

TEST(SetupPassword, Pbkdf2MatchesPublishedVectors)
{
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        int length;
        const char* hex;
    };
    // SHA-256 yields 32 bytes a block, so the first two rows need one block and differ only in the
    // iteration count. The third asks for 40 bytes: a full block and 8 bytes of the next.
    const Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        // Two blocks, the second cut.
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setuppw::pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password << " " << c.iterations;
}

TEST(SetupPassword, StoredFormIsSaltedAndOnlyTheExactPasswordMatches)
{
    const QString a = setuppw::hashPassword(kShipped);
    const QString b = setuppw::hashPassword(kShipped);
    EXPECT_NE(a, b);  // a new salt each time
    // A fixed salt and only 100 iterations keep the many wrong guesses below quick.
    const QString fast = setuppw::hashPassword(kShipped, "fixed salt", 100);
    for (const QString& stored : {a, b, fast, QString::fromLatin1(setuppw::kDefaultHash)}) {
        EXPECT_TRUE(setuppw::isValidHash(stored)) << stored.toStdString();
        EXPECT_FALSE(stored.contains(kShipped, Qt::CaseInsensitive));
        EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$")));
        EXPECT_TRUE(setuppw::verifyPassword(kShipped, stored));
    }
    // Tried once against the default hash, where each check costs its full iteration count; the
    // other wrong entries use the fast form.
    EXPECT_FALSE(setuppw::verifyPassword(QStringLiteral("Qorvald"), QString::fromLatin1(setuppw::kDefaultHash)));
    // Covers a change of case, a blank at either end, one character too few or too many, and the
    // empty entry.
    for (const char* wrong : {"Qorvald", "QORVALD", "qorvald ", " qorvald", "qorval", "qorvaldd", ""})
        EXPECT_FALSE(setuppw::verifyPassword(QString::fromLatin1(wrong), fast)) << wrong;
}

TEST(SetupPassword, AMalformedStoredValueMatchesNothing)
{
    // A valid value is taken apart and rebuilt with one fault at a time, so each rejection has a
    // single cause.
    const QString good = setuppw::hashPassword(kShipped, "0123456789abcdef", 1000);
    const QStringList parts = good.split(u'$');
    // After the plain text and the empty value come an unknown scheme, the iteration counts zero,
    // not a number, above the limit and too big for 32 bits, an empty salt, a key that is not
    // Base64, a shortened key and a fifth part.
    const QString bad[] = {
        kShipped,  // the text itself is never a stored form
        QString(),
        QStringLiteral("sha256$1000$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$0$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$x$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$99999999$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$99999999999$") + parts[2] + u'$' + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$$") + parts[3],
        QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + QStringLiteral("$!!!"),
        QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + u'$' + parts[3].left(20),
        good + QStringLiteral("$x"),
    };
    // Confirms that the unaltered value does match, otherwise the rejections below would prove
    // nothing.
    EXPECT_TRUE(setuppw::verifyPassword(kShipped, good));
    for (const QString& stored : bad) {
        EXPECT_FALSE(setuppw::isValidHash(stored)) << stored.toStdString();
        EXPECT_FALSE(setuppw::verifyPassword(kShipped, stored)) << stored.toStdString();
        // Entering the stored text itself must fail as well, which rules out a plain comparison as
        // a fallback.
        EXPECT_FALSE(setuppw::verifyPassword(stored, stored)) << stored.toStdString();
    }
}

TEST(SetupPassword, IterationsAboveTheBoundAreRefusedWithoutComputing)
{
    const QByteArray salt = "0123456789abcdef";
    // Only the written count is changed, so building the value costs 1000 iterations instead of a
    // million. Its key no longer fits the count, which does not matter as only the form and the
    // refusal are tested.
    const QString atBound = setuppw::hashPassword(kShipped, salt, 1000).replace(
        QStringLiteral("$1000$"), QStringLiteral("$%1$").arg(setuppw::kMaxIterations));
    // The limit itself is still allowed; only counts above it are refused.
    EXPECT_TRUE(setuppw::isValidHash(atBound));
    EXPECT_TRUE(setuppw::storedHashProblem(atBound).isEmpty());
    // What the issue saw: ten million iterations, 15 s and more per check.
    const QString tooMany = setuppw::hashPassword(kShipped, salt, 1000).replace(
        QStringLiteral("$1000$"), QStringLiteral("$%1$").arg(10'000'000));
    EXPECT_FALSE(setuppw::isValidHash(tooMany));
    EXPECT_EQ(setuppw::storedHashProblem(tooMany), "10000000 iterations, more than the 1000000 allowed");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(setuppw::verifyPassword(kShipped, tooMany));
    // Ten million iterations would take far longer, so a return within 100 ms means the count was
    // checked before any work.
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(setuppw::storedHashProblem(kShipped).isEmpty());

    // A cancelled check ends early and matches nothing.
    clock.restart();
    // The value is acceptable and the password is right, so only the callback, which asks to stop
    // at once, can end this early.
    EXPECT_FALSE(setuppw::verifyPassword(kShipped, atBound, [] { return true; }));
    EXPECT_LT(clock.elapsed(), 100);
}

// The log-in dialog checks the entry on a worker: OK returns at once, the
// window goes on serving its events, and the result comes when the check ends.
TEST(SetupPasswordDialog, TheCheckRunsOffTheGuiThread)
{
    // Collects the message boxes, so a wrong entry can be checked without anybody closing one.
    UiRecorder ui;
    // Enough iterations to keep the check running while the test looks at the dialog in the middle
    // of it.
    const QString slow = setuppw::hashPassword(kShipped, "0123456789abcdef", 300'000);
    struct Case {
        const char* entry;
        bool match;
    };
    for (const Case c : {Case{"wrong", false}, Case{"qorvald", true}}) {
        ui.clear();
        CPasswordDlg dlg(slow);
        dlg.show();
        dlg.OnInitDialog();
        dlg.PasswordEdit()->setText(QString::fromLatin1(c.entry));
        // Counts timer events on the GUI thread; the number grows only while that thread handles
        // events.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);
        QElapsedTimer clock;
        clock.start();
        dlg.findChild<QPushButton*>(QStringLiteral("3078"))->click();
        EXPECT_LT(clock.elapsed(), 50) << c.entry;
        // An ASSERT, because the steps that follow make sense only while the check is still
        // running.
        ASSERT_TRUE(dlg.IsChecking()) << c.entry;
        EXPECT_FALSE(dlg.PasswordEdit()->isEnabled()) << c.entry;
        // A second OK while the check runs is not a second check.
        dlg.findChild<QPushButton*>(QStringLiteral("3078"))->click();
        EXPECT_TRUE(kvztest::waitFor([&] { return !dlg.IsChecking(); }, 20000)) << c.entry;
        // More than ten ticks of 5 ms each mean that events were handled for about 50 ms or longer
        // during the check.
        EXPECT_GT(ticks, 10) << c.entry << ": the window's events were served during the check";
        EXPECT_EQ(dlg.m_bLoggedIn, c.match) << c.entry;
        EXPECT_EQ(dlg.result(), c.match ? QDialog::Accepted : QDialog::Rejected) << c.entry;
        // A match closes the dialog without a box. A mismatch gives exactly one, which also shows
        // that the second click started no second check, and leaves the dialog open with the field
        // enabled for another try.
        EXPECT_EQ(ui.boxes().size(), c.match ? 0u : 1u) << c.entry;
        EXPECT_EQ(dlg.isVisible(), !c.match) << c.entry;
        EXPECT_EQ(dlg.PasswordEdit()->isEnabled(), true) << c.entry;
    }

    // Closing the dialog in the middle stops the check at once.
    CPasswordDlg dlg(slow);
    dlg.show();
    dlg.PasswordEdit()->setText(kShipped);
    dlg.OnLogIn();
    ASSERT_TRUE(dlg.IsChecking());
    QElapsedTimer clock;
    clock.start();
    // The right password was entered, yet closing must end the check without logging in.
    // IsChecking has to be false as soon as reject returns, with no events handled in between.
    dlg.reject();
    EXPECT_FALSE(dlg.IsChecking());
    EXPECT_FALSE(dlg.m_bLoggedIn);
    EXPECT_LT(clock.elapsed(), 200);
}

TEST(SetupPasswordDialog, AStoredValueThatCannotBeUsedIsLoggedAndNothingIsComputed)
{
    UiRecorder ui;
    CMessageLog log;
    // The reason for the refusal goes to the active log, so the test supplies one and withdraws it
    // at the end.
    CMessageLog::setActive(&log);
    const QString tooMany = setuppw::hashPassword(kShipped, "0123456789abcdef", 1000).replace(
        QStringLiteral("$1000$"), QStringLiteral("$10000000$"));
    CPasswordDlg dlg(tooMany);
    dlg.show();
    dlg.PasswordEdit()->setText(kShipped);
    QElapsedTimer clock;
    clock.start();
    dlg.OnLogIn();
    // The refusal comes within OnLogIn itself, without starting a check, so there is nothing to
    // wait for.
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(dlg.IsChecking());
    EXPECT_FALSE(dlg.m_bLoggedIn);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(ui.boxes().size(), 1u);
    // The user sees the same text as after a wrong entry; only the log tells that the stored value
    // is at fault.
    EXPECT_EQ(ui.boxes()[0].text, "Incorrect Password.");
    log.drain();
    ASSERT_EQ(log.lineCount(), 1);
    EXPECT_EQ(log.line(0),
              "The stored setup manager password is refused: 10000000 iterations, more than the 1000000 allowed.");
    EXPECT_TRUE(log.isErrorLine(0));
    CMessageLog::setActive(nullptr);
}

// Points the settings at a temporary folder, so a test can begin with an empty profile and then
// search everything written to it.
class SetupPasswordProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    // Every byte the profile holds on disk.
    QByteArray profileFiles() const
    {
        QByteArray all;
        // Searches subfolders too, because QSettings puts its file in a folder named after the
        // organisation. A file that cannot be opened is skipped.
        QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
    QTemporaryDir m_dir;
};

TEST_F(SetupPasswordProfile, DefaultIsTheShippedPasswordAndAStoredHashReplacesIt)
{
    {
        // With nothing stored, LoadSettings falls back to the default hash. The block ends this
        // application before the profile is searched and before the second one loads.
        CKVZSetApp app;
        app.LoadSettings();
        EXPECT_EQ(app.m_strSetupManagerPassword, QString::fromLatin1(setuppw::kDefaultHash));
        EXPECT_TRUE(setuppw::verifyPassword(kShipped, app.m_strSetupManagerPassword));
        app.ExitInstance();
    }
    EXPECT_FALSE(profileFiles().contains(kShipped.toLatin1()));

    const QString other = setuppw::hashPassword(QStringLiteral("zebra12"));
    // The temporary QSettings object writes its change when it is destroyed at the end of the
    // statement, so the application created next can read it.
    QSettings("Zentrova", "KVZSet").setValue("SECURITY/SetupManager", other);
    CKVZSetApp app;
    app.LoadSettings();
    EXPECT_EQ(app.m_strSetupManagerPassword, other);
    EXPECT_TRUE(setuppw::verifyPassword(QStringLiteral("zebra12"), app.m_strSetupManagerPassword));
    EXPECT_FALSE(setuppw::verifyPassword(kShipped, app.m_strSetupManagerPassword));
    app.ExitInstance();
    // Leaving the application must keep the installer's hash as it was, neither replaced by the
    // default nor hashed again.
    EXPECT_EQ(QSettings("Zentrova", "KVZSet").value("SECURITY/SetupManager").toString(), other);
    EXPECT_FALSE(profileFiles().contains("zebra12"));
}

TEST_F(SetupPasswordProfile, AHandWrittenValueIsRead)
{
    // As the README tells an installer to make one, with fewer iterations.
    QDir(m_dir.path()).mkpath("Zentrova");
    // QSettings looks for the user's file at this place under the folder set in SetUp. The folder
    // is made first, since QFile creates the file but not its directories.
    QFile f(m_dir.filePath("Zentrova/KVZSet.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SECURITY]\nSetupManager=pbkdf2-sha256$1000$MDEyMzQ1Njc4OUFCQ0RFRg==$"
            "yoLcUMkm8dZJ/V32OCQHIUF6K1HUI2FFUhpRrvseRFM=\n");
    // Closing flushes the text to disk before LoadSettings reads it.
    f.close();
    CKVZSetApp app;
    app.LoadSettings();
    EXPECT_TRUE(setuppw::verifyPassword(QStringLiteral("zebra12"), app.m_strSetupManagerPassword));
    EXPECT_FALSE(setuppw::verifyPassword(kShipped, app.m_strSetupManagerPassword));
}

} // namespace
