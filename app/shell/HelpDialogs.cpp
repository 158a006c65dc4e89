/*
 * Runs three modal dialogs, the setup manager's log-in, the revision history and the about box,
 * and binds them to commands of the application. In the log-in an entry goes from the edit to a
 * worker job, which checks it against the stored form; the job's finished signal brings the result
 * back to OnCheckDone, which accepts the dialog or warns. m_check holds the job and doubles as the
 * "check running" flag, so it is cleared before a result is handled or the dialog ends. The log-in
 * state is copied from the application into the dialog and taken back after Accepted.
 */
#include "app/shell/HelpDialogs.h"

#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "appcore/SetupPassword.h"
#include "framework/CommandIds.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// What the edit shows while the setup manager is logged in: never the password.
const QString kLoggedInMask = QStringLiteral("********");

} // namespace

// ------------------------------------------------------------ log-in

CPasswordDlg::CPasswordDlg(const QString& storedPassword, QWidget* parent)
    : QDialog(parent), m_strStored(storedPassword)
{
    setWindowTitle(QStringLiteral("Setup Manager"));
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("PASSWORD Input :"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_pEdit = new QLineEdit(group);
    m_pEdit->setObjectName(QStringLiteral("1214"));
    m_pEdit->setEchoMode(QLineEdit::Password);
    groupLayout->addWidget(m_pEdit);
    layout->addWidget(group);

    auto* row = new QHBoxLayout;
    m_pLogIn = new QPushButton(QStringLiteral("LOG-IN"), this);
    m_pLogIn->setObjectName(QStringLiteral("3078"));
    m_pLogOut = new QPushButton(QStringLiteral("LOG-OUT"), this);
    m_pLogOut->setObjectName(QStringLiteral("2203"));
    // Enter is the log-in wherever the focus is (keyPressEvent), so no
    // button takes it as its own.
    for (QPushButton* b : {m_pLogIn, m_pLogOut}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Do not operate...Please use setup manager!!!"), this));

    connect(m_pLogIn, &QPushButton::clicked, this, &CPasswordDlg::OnLogIn);
    connect(m_pLogOut, &QPushButton::clicked, this, &CPasswordDlg::OnLogOut);
}

int CPasswordDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// A logged-in manager sees the mask, marked unmodified; OnLogIn relies on both to tell "left as
// shown" from a typed entry. Otherwise the edit starts empty and focused. The captions set here
// replace those of the constructor, so a dialog run through DoModal shows OK and CANCEL.
void CPasswordDlg::OnInitDialog()
{
    if (m_bLoggedIn) {
        m_pEdit->setText(kLoggedInMask);
        m_pEdit->setModified(false);
    } else {
        m_pEdit->clear();
        m_pEdit->setFocus();
    }
    m_pLogIn->setText(QStringLiteral("OK"));
    m_pLogOut->setText(QStringLiteral("CANCEL"));
}

CPasswordDlg::~CPasswordDlg()
{
    StopCheck();
}

void CPasswordDlg::OnLogIn()
{
    // Enter gets here through keyPressEvent even while the log-in button is disabled, so a second
    // entry during a check is turned away here.
    if (m_check)
        return;
    // The mask left as shown confirms the log-in in force.
    const bool confirmed = m_bLoggedIn && !m_pEdit->isModified() && m_pEdit->text() == kLoggedInMask;
    QString entered = m_pEdit->text();
    // The edit is emptied and the dialog's flag dropped before the outcome is known. After a wrong
    // entry the mask is therefore gone, and typing eight asterisks cannot pass for the confirmed
    // log-in, because that also needs m_bLoggedIn. The application's own flag is not touched until
    // OnFactorySetup takes the result.
    m_pEdit->clear();
    m_pEdit->setFocus();
    m_bLoggedIn = false;
    if (confirmed) {
        OnCheckDone(true);
        return;
    }
    // A stored form that cannot be used is turned down before a job is made. The user gets the
    // same box as for a wrong password, and the reason goes to the log.
    if (const QString problem = setuppw::storedHashProblem(m_strStored); !problem.isEmpty()) {
        entered.fill(u'\0');
        LogText(QStringLiteral("The stored setup manager password is refused: %1.").arg(problem), true);
        OnCheckDone(false);
        return;
    }
    // The worker writes the result and the dialog's thread reads it, hence the atomic. Job and
    // finished handler share ownership, so it stays valid whichever of them goes first.
    auto match = std::make_shared<std::atomic<bool>>(false);
    // The job works on its own copies of the entry and the stored form and holds no pointer to the
    // dialog. It polls IsCancelled during the check, which lets StopCheck wait for it.
    m_check = MakeJob([match, entered, stored = m_strStored](CJob& job) mutable {
        match->store(setuppw::verifyPassword(entered, stored, [&job] { return job.IsCancelled(); }));
        entered.fill(u'\0');
        return true;
    });
    entered.fill(u'\0');
    connect(m_check.get(), &CJob::finished, this, [this, match] {
        // Clears m_check first: on a match OnCheckDone accepts the dialog, done() calls StopCheck
        // again, and that call then finds nothing to stop.
        StopCheck();
        OnCheckDone(match->load());
    });
    SetChecking(true);
    m_check->Start();
}

void CPasswordDlg::OnCheckDone(bool match)
{
    // The edit must be enabled again before the setFocus below, as a disabled widget takes no
    // focus.
    SetChecking(false);
    if (!match) {
        ui::messageBox(QStringLiteral("Incorrect Password."), ui::Icon::Warning);
        m_pEdit->setFocus();
        return;
    }
    m_bLoggedIn = true;
    LogText(QStringLiteral("Setup Manager have Logged in"), true);
    accept();
}

// Cancels a running check and waits for its end; does nothing when there is none. The pointer is
// moved out first, so IsChecking is already false while the wait goes on.
void CPasswordDlg::StopCheck()
{
    if (!m_check)
        return;
    // The check looks at the flag every few thousand iterations, so the
    // join is short.
    JobPtr check = std::move(m_check);
    // Disconnected before the cancel, so the finish that the cancel brings about does not reach
    // OnCheckDone.
    check->disconnect(this);
    check->Cancel();
    check->WaitFinished();
}

// Locks the edit and the log-in button only. The log-out button stays enabled, so a check can be
// broken off with it.
void CPasswordDlg::SetChecking(bool on)
{
    m_pEdit->setEnabled(!on);
    m_pLogIn->setEnabled(!on);
    if (on)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// accept, reject and the close box all end here, so a check still running is stopped whichever way
// the dialog is left.
void CPasswordDlg::done(int result)
{
    StopCheck();
    SetChecking(false);
    QDialog::done(result);
}

void CPasswordDlg::OnLogOut()
{
    StopCheck();
    SetChecking(false);
    m_bLoggedIn = false;
    m_pEdit->clear();
    LogText(QStringLiteral("Setup Manager have Logged out"), true);
    accept();
}

// Takes Return and the keypad's Enter before QDialog, which would look for a default button to
// click; other keys, Escape among them, keep QDialog's handling.
void CPasswordDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        OnLogIn();
        return;
    }
    QDialog::keyPressEvent(event);
}

// -------------------------------------------------- revision history

CRevisionHistoryDlg::CRevisionHistoryDlg(const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_strFolder(programFolder)
{
    setWindowTitle(QStringLiteral("Revision History"));
    auto* layout = new QVBoxLayout(this);
    m_pList = new QTableWidget(0, 1, this);
    m_pList->setObjectName(QStringLiteral("1202"));
    m_pList->setHorizontalHeaderLabels({QStringLiteral("Revision History")});
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_pList->setColumnWidth(0, 1024);
    // The one column is wider than the dialog: scrolled by items it could not be reached.
    m_pList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    layout->addWidget(m_pList);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    close->setObjectName(QStringLiteral("2202"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
    // 398 x 178 dialog units.
    resize(600, 290);
}

int CRevisionHistoryDlg::DoModal()
{
    if (!OnInitDialog())
        return Rejected;
    return exec();
}

// A missing file brings the box and false, so DoModal shows no dialog. Otherwise the list is
// emptied first, so a second call does not append the lines again.
bool CRevisionHistoryDlg::OnInitDialog()
{
    m_pList->setRowCount(0);
    QFile file(QDir(m_strFolder).filePath(QString::fromLatin1(kFileName)));
    if (!file.exists()) {
        ui::messageBox(ui::str(txt::VersionFileMissing), ui::Icon::Warning);
        return false;
    }
    // A file that exists but cannot be opened gives no box: the dialog appears with an empty list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    while (!file.atEnd()) {
        // At most 255 bytes a row: a longer line goes on in the next row.
        QByteArray line = file.readLine(256);
        // A blank line still holds its line break at this point, so an empty result means that
        // nothing could be read. Leaving the loop keeps it from running on without progress.
        if (line.isEmpty()) {
            ui::messageBox(QStringLiteral("Finished"), ui::Icon::Information);
            break;
        }
        if (line.endsWith('\n'))
            line.chop(1);
        const int row = m_pList->rowCount();
        m_pList->insertRow(row);
        m_pList->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(line)));
    }
    // A line longer than the column widens it rather than being cut.
    m_pList->resizeColumnToContents(0);
    // 1024 is the least width: contents of 600 pixels leave the column at 1024, contents of 1500
    // make it 1500.
    m_pList->setColumnWidth(0, std::max(m_pList->columnWidth(0), 1024));
    return true;
}

// -------------------------------------------------------------- about

CAboutDlg::CAboutDlg(const CKVZSetApp& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("About KVZSet"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("KVZSet"), this));
    auto* version = new QHBoxLayout;
    m_pVersionCaption = new QLabel(QStringLiteral("Version"), this);
    m_pVersionCaption->setObjectName(QStringLiteral("2452"));
    auto* number = new QLabel(QString::fromLatin1(kVersion), this);
    number->setObjectName(QStringLiteral("2454"));
    version->addWidget(m_pVersionCaption);
    version->addWidget(number);
    version->addStretch();
    texts->addLayout(version);
    texts->addWidget(new QLabel(QString::fromLatin1(kReleaseDate), this));
    row->addLayout(texts);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

int CAboutDlg::DoModal()
{
    // The result is not looked at; the about box is shown either way.
    OnInitDialog();
    return exec();
}

bool CAboutDlg::OnInitDialog()
{
    // In production mode the caption keeps the constructor's fixed "Version"; otherwise it takes
    // the text of the language in force.
    if (m_app.m_bProductionMode)
        return false;
    m_pVersionCaption->setText(ui::str(txt::Version));
    return true;
}

// ----------------------------------------------------------- commands

void OnAppAbout(CKVZSetApp& app)
{
    CAboutDlg dlg(app, QApplication::activeWindow());
    dlg.DoModal();
}

void OnRevisionHistory()
{
    CRevisionHistoryDlg dlg(QCoreApplication::applicationDirPath());
    dlg.DoModal();
}

void OnFactorySetup(CKVZSetApp& app)
{
    CPasswordDlg dlg(app.m_strSetupManagerPassword, QApplication::activeWindow());
    dlg.m_bLoggedIn = app.m_bSetupManagerLoggedIn;
    if (dlg.DoModal() == QDialog::Accepted) {
        // Accepted ends a log-out as well as a log-in, so the flag is copied rather than set to
        // true. The tool bar is refreshed because the log-in is part of the state its buttons
        // depend on.
        app.m_bSetupManagerLoggedIn = dlg.m_bLoggedIn;
        app.UpdateToolbarState();
    }
}

void InstallHelpCommands(CKVZSetApp& app)
{
    app.OnCommand(cmd::AppAbout, [&app] { OnAppAbout(app); });
    app.OnCommand(cmd::RevisionHistory, [] { OnRevisionHistory(); });
    app.OnCommand(cmd::FactorySetup, [&app] { OnFactorySetup(app); });
}
