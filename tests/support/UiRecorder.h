#pragma once

#include "common/UserMessages.h"

#include <QString>

#include <algorithm>
#include <mutex>
#include <vector>

// Records what the lower layers log and show while it lives, from any
// thread, and puts the previous hooks back afterwards. Boxes answer OK.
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
        h.log = [this](const QString& text, bool error) {
            std::lock_guard g(m_mutex);
            m_lines.push_back({text, error});
        };
        h.box = [this](const QString& text, ui::Icon icon, ui::Buttons) {
            std::lock_guard g(m_mutex);
            m_boxes.push_back({text, icon});
            return int(ui::IdOk);
        };
        ui::setHooks(h);
    }
    ~UiRecorder() { ui::setHooks(m_previous); }
    UiRecorder(const UiRecorder&) = delete;
    UiRecorder& operator=(const UiRecorder&) = delete;

    std::vector<Line> lines() const
    {
        std::lock_guard g(m_mutex);
        return m_lines;
    }
    std::vector<Box> boxes() const
    {
        std::lock_guard g(m_mutex);
        return m_boxes;
    }
    // Log lines with this text.
    int count(const QString& text) const
    {
        std::lock_guard g(m_mutex);
        return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; }));
    }
    void clear()
    {
        std::lock_guard g(m_mutex);
        m_lines.clear();
        m_boxes.clear();
    }
    void clearLines()
    {
        std::lock_guard g(m_mutex);
        m_lines.clear();
    }
    void clearBoxes()
    {
        std::lock_guard g(m_mutex);
        m_boxes.clear();
    }

private:
    ui::Hooks m_previous;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    std::vector<Box> m_boxes;
};
