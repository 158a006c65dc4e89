#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <optional>

// Static value field with its own text colour, background and font. Pages
// set its look once and its text whenever the value changes.
class CLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLabel(QWidget* parent = nullptr);

    // Ignored while the font height is 0.
    CLabel& SetText(const QString& text);
    CLabel& SetTextColor(const QColor& colour);
    CLabel& SetBkColor(const QColor& colour);
    CLabel& SetFontBold(bool bold);
    // Character height in pixels; with 0 the label keeps its text but takes
    // no new one.
    CLabel& SetFontSize(int size);

    QColor textColor() const { return m_crText; }
    QColor bkColor() const { return m_crBack; }
    int fontHeight() const { return m_nFontHeight; }
    bool isBold() const { return m_font.weight() >= QFont::Bold; }

private:
    void applyLook();

    QColor m_crText;
    QColor m_crBack;
    QFont m_font;
    int m_nFontHeight;
};

// Label that paints itself: solid or transparent background, no text while
// its font height is 0. The alignment picks the layout: centred or right
// aligned text wraps, left aligned text wraps with wordWrap(), and vertical
// centring centres the text both ways (one line) or horizontally (text with
// "\r\n").
class CLabelEx : public QLabel {
    Q_OBJECT
public:
    explicit CLabelEx(QWidget* parent = nullptr);

    // Mode 0 fills with colour; any other mode uses the default background.
    virtual CLabelEx& SetBkColor(const QColor& colour, const QColor& highColour = QColor(), int mode = 0);
    virtual CLabelEx& SetTextColor(const QColor& colour);
    virtual CLabelEx& SetFontBold(bool bold);
    // Size in points; 0 leaves no text to draw.
    virtual CLabelEx& SetFontSize(int points);
    virtual CLabelEx& SetBorder(bool on);
    virtual CLabelEx& SetTransparent(bool on);

    QColor textColor() const { return m_crText; }
    std::optional<QColor> bkColor() const { return m_crBack; }
    int fontHeight() const { return m_nFontHeight; }
    bool isTransparent() const { return m_bTransparent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A font given to the label becomes the one its setters change.
    void changeEvent(QEvent* event) override;

private:
    void redraw();

    QColor m_crText;
    std::optional<QColor> m_crBack;  // none: the window colour of the palette
    QFont m_font;
    int m_nFontHeight;
    bool m_bTransparent = false;
    int m_nBkMode = 0;
    QColor m_crHigh;
};
