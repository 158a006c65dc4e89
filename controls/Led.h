#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

// A 16 x 16 lamp for a status bit, cut from the lamp image: three columns of
// cells for the state (0 lit, 1 off, 2 grey) and eight rows addressed by
// pixel offsets, colour (0 red, 16 green, 32 yellow, 48 blue) plus shape
// (0 round, 64 square).
class CLed : public QWidget {
    Q_OBJECT
public:
    enum Colour { Red = 0, Green = 16, Yellow = 32, Blue = 48 };
    enum State { Lit = 0, Off = 1, Grey = 2 };
    enum Shape { Round = 0, Square = 64 };

    explicit CLed(QWidget* parent = nullptr);

    // Stores the three values and draws the lamp at once.
    void SetLed(int colour, int state, int shape);

    int colour() const { return m_nColour; }
    int state() const { return m_nState; }
    int shape() const { return m_nShape; }

    // Top-left corner of the lamp in a client of the given size: centred
    // (halves rounded down) when the client holds 16 x 16, else the corner.
    static QPoint lampOrigin(QSize client);
    // The lamp image, 48 x 128, transparent around the lamps.
    static const QImage& lampImage();

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nColour = Red;
    int m_nState = Off;
    int m_nShape = Round;
};
