/*
 * Runs the Ondrix program: it creates the Qt application, turns the program's message requests
 * into QMessageBox dialogs and passes the command line to COndrixApp. The QApplication must exist
 * before a box can be built, and the hook is set before InitInstance so that a message raised
 * during start-up already has a dialog behind it. The event loop starts when InitInstance
 * succeeds; otherwise the process ends with code 1.
 */
#include "common/UserMessages.h"
#include "ondrix/ui/OndrixApp.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int showBox(const QString& text, ui::Icon icon, ui::Buttons buttons)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Ondrix"));
    box.setText(text);
    switch (icon) {
    case ui::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case ui::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case ui::Icon::Question: box.setIcon(QMessageBox::Question); break;
    case ui::Icon::Stop: box.setIcon(QMessageBox::Critical); break;
    case ui::Icon::None: break;
    }
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case ui::Buttons::Ok: box.setStandardButtons(B::Ok); break;
    case ui::Buttons::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
    case ui::Buttons::YesNo: box.setStandardButtons(B::Yes | B::No); break;
    case ui::Buttons::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
    case ui::Buttons::RetryCancel: box.setStandardButtons(B::Retry | B::Cancel); break;
    }
    // Cancel and any result not listed above both come back as IdCancel.
    switch (box.exec()) {
    case B::Ok: return ui::IdOk;
    case B::Yes: return ui::IdYes;
    case B::No: return ui::IdNo;
    case B::Retry: return ui::IdRetry;
    default: return ui::IdCancel;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::Hooks hooks;
    hooks.box = showBox;
    ui::setHooks(hooks);

    COndrixApp ondrix;
    QStringList args = QApplication::arguments();
    // Drops the program name, so InitInstance receives just what follows it.
    args.removeFirst();
    if (!ondrix.InitInstance(args))
        return 1;
    return app.exec();
}
