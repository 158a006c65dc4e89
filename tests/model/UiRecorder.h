#pragma once

#include "common/UserMessages.h"

#include <QString>

#include <vector>

// Installs ui hooks that record log lines and message boxes for the life of
// the object, and restores the previous hooks afterwards.
class UiRecorder {
public:
    struct Line {
        QString text;
        bool error;
    };
    struct Box {
        QString text;
        ui::Icon icon;
    };

    UiRecorder() : m_previous(ui::hooks())
    {
        ui::Hooks h;
        h.log = [this](const QString& text, bool error) { lines.push_back({text, error}); };
        h.box = [this](const QString& text, ui::Icon icon, ui::Buttons) {
            boxes.push_back({text, icon});
            return int(ui::IdOk);
        };
        ui::setHooks(h);
    }
    ~UiRecorder() { ui::setHooks(m_previous); }
    UiRecorder(const UiRecorder&) = delete;
    UiRecorder& operator=(const UiRecorder&) = delete;

    std::vector<Line> lines;
    std::vector<Box> boxes;

private:
    ui::Hooks m_previous;
};
