#pragma once

#include <QString>

#include <functional>

// What the lower layers tell the user: log lines, string-table texts and
// message boxes. The application installs the real sinks; tests install
// recorders. Every function may be called from any thread.
namespace ui {

// A string-table text: its id and the English text built into the program.
struct TextId {
    int id = 0;
    const char* english = "";
};

enum class Icon { None, Information, Warning, Question, Stop };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum Answer { IdOk = 1, IdCancel = 2, IdRetry = 4, IdYes = 6, IdNo = 7 };

struct Hooks {
    // Appends one line to the message log; must not block.
    std::function<void(const QString& text, bool error)> log;
    // Text of a string-table id, or an empty string when unknown.
    std::function<QString(int id)> text;
    // Shows a modal box and returns the answer.
    std::function<int(const QString& text, Icon icon, Buttons buttons)> box;
};

void setHooks(Hooks hooks);
Hooks hooks();

void log(const QString& text, bool error = false);
// Text of string id, or the English text given when the table has none.
QString str(int id, const char* english);
inline QString str(TextId t) { return str(t.id, t.english); }
int messageBox(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok);

} // namespace ui
