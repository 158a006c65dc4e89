/*
 * Runs the report command through the frame and compares the file it writes with the text of
 * CReportGenerator for the same document. A hook takes the place of the file dialog: it records
 * each request and returns the name the test has put in m_nextName, so that name must be set
 * before the command is sent. The tests cover a written report, a cancelled dialog and a folder
 * that does not exist.
 */
#include "ShellFixture.h"

#include "framework/CommandIds.h"
#include "app/shell/FileCommands.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"
#include "model/report/ReportGenerator.h"
#include "support/UiRecorder.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace shelltest;

class ReportCommand : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetFileDialogHook([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            return m_nextName;
        });
        m_app->m_bSuppressNewDocument = false;
        m_app->m_nDeviceCode = 14;
        model::ApplyOptionCode(*m_app);
        ASSERT_TRUE(m_frame->SendCommand(cmd::FileNew));
        ASSERT_NE(document(), nullptr);
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        SetFileDialogHook({});
        ShellTest::TearDown();
    }

    std::vector<FileDialogRequest> m_requests;
    QString m_nextName;
};

TEST_F(ReportCommand, WritesTheReportOfTheOpenDocument)
{
    UiRecorder ui;
    m_nextName = m_dir.filePath(QStringLiteral("settings"));   // ".txt" is added
    ASSERT_TRUE(m_frame->SendCommand(cmd::Report));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].save);
    EXPECT_TRUE(m_requests[0].filter.startsWith(QStringLiteral("Text Files (*.txt)")));
    EXPECT_EQ(m_requests[0].defaultSuffix, QStringLiteral("txt"));

    QFile f(m_dir.filePath(QStringLiteral("settings.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), CReportGenerator(document()).Text());
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_FALSE(document()->IsModified());
}

TEST_F(ReportCommand, CancelWritesNothingAndABadFolderIsReported)
{
    UiRecorder ui;
    // An empty name from the hook plays the part of a cancelled dialog.
    m_nextName.clear();
    ASSERT_TRUE(m_frame->SendCommand(cmd::Report));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.txt")}), QStringList());
    EXPECT_TRUE(ui.boxes().empty());

    // The folder "missing" is not created, so opening the file for writing fails.
    m_nextName = m_dir.filePath(QStringLiteral("missing/settings.txt"));
    ASSERT_TRUE(m_frame->SendCommand(cmd::Report));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("File Open Error"));
    EXPECT_FALSE(QFileInfo::exists(m_nextName));
}

} // namespace
