#pragma once

#include <QString>

#include <functional>

// What the lower layers tell the user: log lines, string-table texts and
// message boxes. The application installs the real sinks; tests install
// recorders. Every function may be called from any thread.
namespace ui {

// A string-table text: its id and the English text built into the program.
// The code names them by the generated constants of "common/TextIds.h"
// (txt::NotConnected); id 0 is a text outside the table (see literal).
struct TextId {
    int id = 0;
    const char* english = "";
};

// A text shown as written in every language.
constexpr TextId literal(const char* text) { return {0, text}; }

enum class Icon { None, Information, Warning, Question, Stop };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum Answer { IdOk = 1, IdCancel = 2, IdRetry = 4, IdYes = 6, IdNo = 7 };

struct Hooks {
    // Appends one line to the message log; must not block.
    std::function<void(const QString& text, bool error)> log;
    // Removes every line of the message log; must not block.
    std::function<void()> clearLog;
    // Text of a string-table id, or an empty string when unknown.
    std::function<QString(int id)> text;
    // Shows a modal box and returns the answer.
    std::function<int(const QString& text, Icon icon, Buttons buttons)> box;
};

void setHooks(Hooks hooks);
Hooks hooks();

void log(const QString& text, bool error = false);
// Does nothing while no log is installed.
void clearLog();
// The text in force for t (the language file's), or its English text when
// the table has none.
QString str(TextId t);
int messageBox(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok);

} // namespace ui
