/*
 * Gives view tests a CKVZSetView on a connected simulated relay, with helpers to type, pick, run
 * commands and write. A test calls open() first, since the other helpers work on m_view or its
 * widgets, and usually presets registers before it runs Read. UiRecorder answers message boxes and
 * collects their texts, which boxes() returns and write() searches for the success message.
 */
#pragma once

#include "support/ConnectedRelay.h"
#include "support/NextModal.h"
#include "support/UiRecorder.h"

#include "appcore/KVZSetApp.h"
#include "framework/CommandIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SelectSettingDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A setting view on a document of one model, connected to the simulated
// relay of that model over loopback TCP.
class ProtectViewTest : public kvztest::ConnectedRelayTest {
protected:
    void SetUp() override
    {
        // The write's confirmation is answered Yes and not counted as a box.
        m_ui.answerWith([](const QString&, ui::Icon, ui::Buttons buttons) {
            return int(buttons == ui::Buttons::YesNo ? ui::IdYes : ui::IdOk);
        });
        m_ui.recordBoxesIf([](const QString&, ui::Icon, ui::Buttons buttons) { return buttons != ui::Buttons::YesNo; });
    }

    void TearDown() override
    {
        // The view holds a raw pointer to m_doc, so it is destroyed before the connection is taken
        // down.
        m_view.reset();
        disconnectRelay();
    }

    void open(int code, const char* optionCode = "L0E1T2D1P0O1")
    {
        sim::Identity id = identityOf(code);
        id.optionCode = optionCode;
        id.ctSecondary = 5;
        connectRelay(code, id);
        // connectRelay() can fail fatally without ending this function, so the view is built only
        // after this check.
        if (HasFatalFailure())
            return;
        m_view = std::make_unique<CKVZSetView>(m_doc.get(), m_app->Context());
        m_view->SetCommitPause([](int) {});
        m_view->resize(1280, 820);
        m_view->show();
        m_view->OnInitialUpdate();
        m_view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }

    bool run(int command) { return m_view->OnCmdMsg(command, nullptr); }

    template <class T>
    T* control(QWidget* within, int id)
    {
        // Null if the id is missing below `within` or belongs to a widget of another type; callers
        // check this before use.
        return within->findChild<T*>(QStringLiteral("idc_%1").arg(id));
    }

    void typeInto(QLineEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // The edit is committed when it loses focus, so `next` must be another control that is
        // enabled. Neither pointer is checked here.
        next->setFocus();
        QApplication::processEvents();
    }

    void pick(QComboBox* combo, int index)
    {
        combo->setFocus();
        combo->setCurrentIndex(index);
        // Qt emits activated() for a user's choice but not for setCurrentIndex(), so it is sent by
        // hand.
        emit combo->activated(index);
        QApplication::processEvents();
    }

    void onModal(std::function<void(QWidget*)> f) { kvztest::onNextModal(std::move(f)); }

    // Writes the settings, taking the group selection as offered where one is asked.
    void write()
    {
        // The handler must be in place before the command runs, because Write does not return
        // while its dialog is open. Other models are expected to write without the dialog.
        if (m_app->IsTOVK())
            onModal([](QWidget* w) {
                auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
                ASSERT_NE(dlg, nullptr);
                dlg->OkButton()->click();
            });
        ASSERT_TRUE(run(cmd::Write));
        EXPECT_TRUE(boxes().contains("Setting Write Success.")) << boxes().join(QLatin1Char('|')).toStdString();
    }

    QStringList boxes() const { return m_ui.boxTexts(); }

    // Declared before m_view and so destroyed after it, which keeps the recorder alive for as long
    // as the view.
    UiRecorder m_ui;
    std::unique_ptr<CKVZSetView> m_view;
};

