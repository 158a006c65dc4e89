#pragma once

#include "controls/JobProgressDlg.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvztest {

// Runs f on the modal dialog that the next call opens. The relay's wait
// dialog does not count: a transfer asks over the link first, so the dialog
// asked for comes a little later. Fails the test when none opens in 10 s.
inline void onNextModal(std::function<void(QWidget*)> f)
{
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, f, deadline] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && qobject_cast<CJobProgressDlg*>(w))
            w = nullptr;
        if (!w && !deadline->hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        ASSERT_NE(w, nullptr);
        f(w);
    });
    timer->start(5);
}

} // namespace kvztest
