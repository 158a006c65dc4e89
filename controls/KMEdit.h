#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

// Coloured edit for a number: when it loses the focus with text in it, it
// shows the value with its precision and checks it against its range
// (0 to 2147483647). Ctrl+A, C, V, X and Z act on the edit itself, before any
// shortcut of the window.
class CKMEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CKMEdit(QWidget* parent = nullptr);

    // The text as a number, read like atof (0 when it is none).
    double GetValue() const;
    CKMEdit& SetText(const QString& text);
    // Decimals shown; 0 means six.
    CKMEdit& SetPrecision(int decimals);
    CKMEdit& SetFontWeight(int weight);
    CKMEdit& SetBkColors(const QColor& edit, const QColor& readOnly);
    CKMEdit& SetTextColor(const QColor& colour);
    // Character height in pixels.
    CKMEdit& SetFontSize(int size);

    // Unless quiet, rewrites the text as the value in the display format.
    // Outside the range shows the range message and returns false.
    bool CheckRange(double value, bool quiet);

    int precision() const { return m_nPrecision; }
    double minimum() const { return m_dMin; }
    double maximum() const { return m_dMax; }
    QColor editColor() const { return m_crEdit; }
    QColor readOnlyColor() const { return m_crReadOnly; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void applyLook();
    bool handleEditKey(QKeyEvent* e, bool run);

    QColor m_crText;
    QColor m_crReadOnly;
    QColor m_crEdit;
    QFont m_font;
    int m_nPrecision = 0;
    double m_dMin = 0.0;
    double m_dMax = 2147483647.0;
    bool m_bChecking = false;
};
