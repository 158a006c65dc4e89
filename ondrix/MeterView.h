#pragma once

#include <QWidget>

// Right pane of the main frame; the meter view's content comes with its own part.
class CMeterView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
