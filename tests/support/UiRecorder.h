#pragma once

#include "common/UserMessages.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

// Records what the lower layers log and show while it lives, from any
// thread (the relay link logs from its own), and puts the previous hooks
// back afterwards. Boxes answer OK unless told otherwise; the text hook
// stays as it was. The lists are read through snapshots.
class UiRecorder {
public:
    struct Line {
        QString text;
        bool error;
    };
    struct Box {
        QString text;
        ui::Icon icon;
        ui::Buttons buttons;
    };
    using BoxHook = std::function<int(const QString& text, ui::Icon icon, ui::Buttons buttons)>;
    using BoxFilter = std::function<bool(const QString& text, ui::Icon icon, ui::Buttons buttons)>;

    // Whether the lines also reach the log hook that was there before (the
    // program's message log).
    enum class Log { Record, RecordAndPassOn };

    explicit UiRecorder(Log log = Log::Record) : m_previous(ui::hooks())
    {
        ui::Hooks h = m_previous;
        const auto passOn = log == Log::RecordAndPassOn ? m_previous.log : nullptr;
        h.log = [this, passOn](const QString& text, bool error) {
            {
                std::lock_guard g(m_mutex);
                m_lines.push_back({text, error});
            }
            if (passOn)
                passOn(text, error);
        };
        h.box = [this](const QString& text, ui::Icon icon, ui::Buttons buttons) {
            BoxHook answer;
            BoxFilter keep;
            {
                std::lock_guard g(m_mutex);
                answer = m_answer;
                keep = m_keep;
            }
            // Outside the lock: either may show a window or ask the program.
            if (!keep || keep(text, icon, buttons)) {
                std::lock_guard g(m_mutex);
                m_boxes.push_back({text, icon, buttons});
            }
            return answer ? answer(text, icon, buttons) : int(ui::IdOk);
        };
        ui::setHooks(h);
    }
    ~UiRecorder() { ui::setHooks(m_previous); }
    UiRecorder(const UiRecorder&) = delete;
    UiRecorder& operator=(const UiRecorder&) = delete;

    // How boxes are answered from now on (on the thread that shows them).
    void answerWith(BoxHook answer)
    {
        std::lock_guard g(m_mutex);
        m_answer = std::move(answer);
    }
    void answer(int id)
    {
        answerWith([id](const QString&, ui::Icon, ui::Buttons) { return id; });
    }
    // Only boxes the filter keeps are recorded; every box is answered.
    void recordBoxesIf(BoxFilter keep)
    {
        std::lock_guard g(m_mutex);
        m_keep = std::move(keep);
    }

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

    enum class Lines { All, Notes, Errors };
    QStringList lineTexts(Lines which = Lines::All) const
    {
        QStringList out;
        std::lock_guard g(m_mutex);
        for (const Line& l : m_lines)
            if (which == Lines::All || l.error == (which == Lines::Errors))
                out << l.text;
        return out;
    }
    QStringList boxTexts() const
    {
        QStringList out;
        std::lock_guard g(m_mutex);
        for (const Box& b : m_boxes)
            out << b.text;
        return out;
    }

    // Log lines with this text.
    int count(const QString& text) const
    {
        std::lock_guard g(m_mutex);
        return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; }));
    }
    bool logged(const QString& text, bool error) const
    {
        std::lock_guard g(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const Line& l) { return l.text == text && l.error == error; });
    }
    bool anyLineContains(const QString& text) const
    {
        std::lock_guard g(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text.contains(text); });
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
    BoxHook m_answer;
    BoxFilter m_keep;
};
