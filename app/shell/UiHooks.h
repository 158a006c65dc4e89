#pragma once

#include "common/UserMessages.h"

// Connects the lower layers' ui:: hooks to the program: log lines go to the
// message-log bar, message boxes to QMessageBox on the GUI thread,
// string-table texts to the texts in force; the GUI thread waits for relay
// jobs with the window alive and, after kBusyDialogDelayMs, a Cancel.
void installUiHooks();
inline constexpr int kBusyDialogDelayMs = 400;

// Whether a box is a failure report that the application's show-message-boxes
// flag suppresses: only an OK button and the stop or warning icon.
bool isFailureBox(ui::Icon icon, ui::Buttons buttons);

// Shows the box on the GUI thread and returns the answer (ui::Answer). From
// another thread it waits for the GUI thread: never call it while holding a
// lock the GUI thread may wait for.
int showMessageBox(const QString& text, ui::Icon icon, ui::Buttons buttons);
