#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "app/shell/FileCommands.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"
#include "model/maps/InfoSetting.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SettingViewClass.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

using namespace shelltest;

namespace {

// A refused value hands the focus back to its field; the document is then
// replaced by File > Open with its changes given up. The field goes with
// its frame and must leave nothing of itself behind in the main window.
class RefusedValueThenOpen : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        SetFileDialogHook([this](const FileDialogRequest&) { return m_nextName; });
        m_frame->activateWindow();
        ASSERT_TRUE(waitFor([&] { return m_frame->isActiveWindow(); }));
    }
    void TearDown() override
    {
        SetFileDialogHook({});
        ShellTest::TearDown();
    }

    CKVZSetView* settingView() const
    {
        for (CChildFrame* f : childFrames())
            if (auto* v = dynamic_cast<CKVZSetView*>(f->GetActiveView()))
                return v;
        return nullptr;
    }
    QLineEdit* phaseCtRatio() const
    {
        CKVZSetView* view = settingView();
        return view ? view->m_wndSheet.SystemTablePage()->findChild<QLineEdit*>(QStringLiteral("idc_2347"))
                    : nullptr;
    }

    QString m_nextName;
};

} // namespace

TEST_F(RefusedValueThenOpen, TheFieldLeavesNoFocusBehind)
{
    // The value typed, or one a file brought that the page cannot take.
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "from the file");
        m_app->m_bSuppressNewDocument = false;
        m_app->m_nDeviceCode = 6;
        model::ApplyOptionCode(*m_app);
        ASSERT_TRUE(m_frame->SendCommand(cmd::FileNew));
        const QString valid = m_dir.filePath(QStringLiteral("valid%1.vxs").arg(typed));
        ASSERT_TRUE(document()->OnSaveDocument(valid));

        QPointer<QLineEdit> field = phaseCtRatio();
        ASSERT_FALSE(field.isNull());
        ASSERT_TRUE(waitFor([&] { return field->isVisible(); }, 2000));
        if (typed) {
            field->setFocus();
            field->setText(QStringLiteral("99999999"));
            document()->SetModifiedBits(1, true);
        } else {
            document()->m_pInfoSetting->m_nPhaseCTRatio = 0xFFFF;
            document()->SetModifiedBits(1, true);
            settingView()->m_wndSheet.SystemPage()->UpdateData(false);
        }
        // The refusal (Save takes the page first, as Write does) gives the
        // field the focus.
        clearRecords();
        m_nextName = m_dir.filePath(QStringLiteral("refused%1.vxs").arg(typed));
        m_frame->SendCommand(cmd::FileSaveAs);
        ASSERT_FALSE(boxes().empty());
        EXPECT_TRUE(boxes().front().text.startsWith(QStringLiteral("Please enter an integer between 1 and ")))
            << boxes().front().text.toStdString();
        ASSERT_TRUE(waitFor([&] { return field && field->hasFocus(); }, 2000));
        QWidget* const gone = field.data();

        // File > Open, changes given up.
        clearRecords();
        answerBoxes(ui::IdNo);
        m_nextName = valid;
        m_frame->SendCommand(cmd::FileOpen);
        answerBoxes(ui::IdOk);
        QApplication::processEvents();

        EXPECT_NE(m_frame->focusWidget(), gone);
        EXPECT_NE(QApplication::focusWidget(), gone);
        // The old page's widgets go over the next event-loop turns.
        EXPECT_TRUE(waitFor([&] { return field.isNull(); }, 5000));
        EXPECT_NE(m_frame->focusWidget(), gone);
        EXPECT_NE(QApplication::focusWidget(), gone);
        // Only the save question: closing the page exchanged nothing.
        EXPECT_EQ(boxes().size(), 1u);
        // The new sheet is built and the window's focus object is a live one.
        ASSERT_NE(phaseCtRatio(), nullptr);
        EXPECT_NE(QGuiApplication::focusObject(), static_cast<QObject*>(gone));
        EXPECT_EQ(m_template->GetOnlyDocument()->GetPathName(), valid);
    }
}
