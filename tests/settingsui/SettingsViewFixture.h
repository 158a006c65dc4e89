#pragma once

#include "support/ConnectedRelay.h"
#include "support/NextModal.h"
#include "support/UiRecorder.h"

#include "controls/JobProgressDlg.h"
#include "appcore/KVZSetApp.h"
#include "framework/CommandIds.h"
#include "comm/NetPort.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/KVZSetDoc.h"
#include "settings/ContactLogic.h"
#include "settings/ui/ContactPages.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/LogicDiagrams.h"
#include "settings/ui/SelectSettingDlg.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The setting view against a simulated relay, shared by the GUI tests.

// Where the pictures of the views go; kept out of the repository.
inline QString shotPath(const QString& name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("settingsui_shots"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Saves a picture of a widget as the user would see it: pending layouts run first.
inline bool shoot(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    return w->grab().save(shotPath(name));
}

// A setting view on a document of one model, the application connected to
// the simulated relay of that model over loopback TCP.
class SettingsViewTest : public kvztest::ConnectedRelayTest {
protected:
    void SetUp() override
    {
        m_ui.answerWith([this](const QString& text, ui::Icon, ui::Buttons buttons) {
            if (m_bShowBoxes && QThread::currentThread() == qApp->thread())
                showBox(text);
            if (buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoCancel)
                return int(m_bAnswerYes ? ui::IdYes : ui::IdNo);
            return int(ui::IdOk);
        });
    }

    void TearDown() override
    {
        m_view.reset();
        disconnectRelay();
    }

    void open(int code, std::uint16_t ctSecondary = 5)
    {
        sim::Identity id = identityOf(code);
        id.optionCode = "L0E1T2D1P0O1";
        id.ctSecondary = ctSecondary;
        connectRelay(code, id);
        if (HasFatalFailure())
            return;
        m_view = std::make_unique<CKVZSetView>(m_doc.get(), m_app->Context());
        m_view->SetCommitPause([this](int ms) { m_pauses.push_back(ms); });
        QObject::connect(m_view.get(), &CKVZSetView::templateCommand, [this](int id) { m_templateCommands << id; });
        m_view->resize(1180, 760);
        m_view->show();
        m_view->OnInitialUpdate();
        m_view->OnActivateView(true);
        // Focus changes need an active window.
        m_view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }

    bool run(int command) { return m_view->OnCmdMsg(command, nullptr); }

    // A modal box on screen until it has taken the focus, as the user's box
    // takes it from the page.
    static void showBox(const QString& text)
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("KVZSet"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        QTimer closer;
        QDeadlineTimer deadline(5000);
        QObject::connect(&closer, &QTimer::timeout, &box, [&] {
            if (box.isActiveWindow() || deadline.hasExpired())
                box.accept();
        });
        closer.start(5);
        box.exec();
    }

    bool enabled(int command)
    {
        CCmdUI ui(command);
        m_view->OnCmdMsg(command, &ui);
        return ui.enabled().value_or(false);
    }

    template <class T>
    T* control(QWidget* within, int id)
    {
        return within->findChild<T*>(QStringLiteral("idc_%1").arg(id));
    }

    // Logic-element page `index` of a nested sheet.
    CLogicElementPage& elementPage(CPropertySheet& sheet, int index)
    {
        auto* page = qobject_cast<CLogicElementPage*>(sheet.GetPage(index));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // Types into an edit and moves the focus on, as a user leaving it.
    void typeInto(QLineEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        next->setFocus();
        QApplication::processEvents();
    }

    // Picks the next entry of a closed drop list with the keyboard.
    void pickNext(QComboBox* combo, int times = 1)
    {
        combo->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    void onModal(std::function<void(QWidget*)> f) { kvztest::onNextModal(std::move(f)); }

    std::vector<std::uint16_t> commitCommands() const
    {
        std::vector<std::uint16_t> out;
        for (const auto& r : m_relay.requests())
            if (r.function == 6 && (r.start == 506 || r.start == 500) && r.executed)
                out.push_back(r.values.at(0));
        return out;
    }
    std::vector<std::uint16_t> writes(int reg) const
    {
        std::vector<std::uint16_t> out;
        for (const auto& r : m_relay.requests())
            if (r.function == 6 && r.start == reg && r.executed)
                out.push_back(r.values.at(0));
        return out;
    }

    void failRegisters(std::uint8_t function, int first, int last)
    {
        sim::Fault f;
        f.kind = sim::FaultKind::Exception;
        f.function = function;
        f.first = std::uint16_t(first);
        f.last = std::uint16_t(last);
        m_relay.addFault(f);
    }

    QStringList notes() const { return m_ui.lineTexts(UiRecorder::Lines::Notes); }
    QStringList errors() const { return m_ui.lineTexts(UiRecorder::Lines::Errors); }
    QStringList boxes() const { return m_ui.boxTexts(); }

    UiRecorder m_ui;
    std::vector<int> m_pauses;  // commit pauses asked for, in ms
    QList<int> m_templateCommands;
    bool m_bAnswerYes = true;
    bool m_bShowBoxes = false;   // boxes of the GUI thread go on screen
    std::unique_ptr<CKVZSetView> m_view;
};
