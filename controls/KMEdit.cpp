/*
 * Number entry on top of QLineEdit. The setters keep colours and font in members and applyLook
 * writes them to the widget, so a change of the read-only state can pick the background again. On
 * focus loss the text goes through GetValue to CheckRange, which reformats and tests it. A Ctrl
 * edit key passes handleEditKey twice: event claims it, then keyPressEvent runs it.
 */
#include "controls/KMEdit.h"

#include "framework/RangeHelpers.h"
#include "common/UserMessages.h"

#include <QKeyEvent>

#include <algorithm>

CKMEdit::CKMEdit(QWidget* parent)
    : QLineEdit(parent),
      m_crText(palette().color(QPalette::WindowText)),
      m_crReadOnly(palette().color(QPalette::Window)),
      m_crEdit(palette().color(QPalette::ToolTipBase)),
      m_font(font())
{
    applyLook();
}

void CKMEdit::applyLook()
{
    QPalette p = palette();
    const QColor base = isReadOnly() ? m_crReadOnly : m_crEdit;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Text, m_crText);
        p.setColor(g, QPalette::Base, base);
    }
    // A disabled edit takes the read-only background even when it is not read-only; its text
    // colour stays the palette's.
    p.setColor(QPalette::Disabled, QPalette::Base, m_crReadOnly);
    setPalette(p);
    setFont(m_font);
}

double CKMEdit::GetValue() const
{
    return fw::textToDouble(text());
}

CKMEdit& CKMEdit::SetText(const QString& text)
{
    setText(text);
    return *this;
}

CKMEdit& CKMEdit::SetPrecision(int decimals)
{
    m_nPrecision = decimals;
    return *this;
}

CKMEdit& CKMEdit::SetFontWeight(int weight)
{
    m_font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    applyLook();
    update();
    return *this;
}

CKMEdit& CKMEdit::SetBkColors(const QColor& edit, const QColor& readOnly)
{
    m_crEdit = edit;
    m_crReadOnly = readOnly;
    applyLook();
    update();
    return *this;
}

CKMEdit& CKMEdit::SetTextColor(const QColor& colour)
{
    m_crText = colour;
    applyLook();
    repaint();
    return *this;
}

CKMEdit& CKMEdit::SetFontSize(int size)
{
    // 0 keeps the present height; a negative size counts by its magnitude, so -14 and 14 both give
    // 14 pixels.
    if (size != 0)
        m_font.setPixelSize(size < 0 ? -size : size);
    applyLook();
    repaint();
    return *this;
}

bool CKMEdit::CheckRange(double value, bool quiet)
{
    // Done before the test, so a value out of range stays in the edit, formatted. quiet skips only
    // this step, not the message below.
    if (!quiet)
        setText(fw::numericEditText(value, m_nPrecision));
    if (value >= m_dMin && value <= m_dMax)
        return true;
    ui::messageBox(fw::numericEditRangeMessage(m_dMin, m_dMax, m_nPrecision), ui::Icon::Warning);
    return false;
}

void CKMEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The range box takes the focus; that must not check again.
    if (m_bChecking || text().isEmpty())
        return;
    m_bChecking = true;
    CheckRange(GetValue(), false);
    m_bChecking = false;
}

void CKMEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange)
        applyLook();
}

// Ctrl with A, C, V, X or Z: select all, copy, paste, cut, undo.
bool CKMEdit::handleEditKey(QKeyEvent* e, bool run)
{
    if (!(e->modifiers() & Qt::ControlModifier))
        return false;
    // Without run the answer is only whether the key is one of these, so both callers share one
    // list.
    switch (e->key()) {
    case Qt::Key_A:
        if (run)
            selectAll();
        return true;
    case Qt::Key_C:
        if (run)
            copy();
        return true;
    case Qt::Key_V:
        if (run)
            paste();
        return true;
    case Qt::Key_X:
        if (run)
            cut();
        return true;
    case Qt::Key_Z:
        if (run)
            undo();
        return true;
    default:
        return false;
    }
}

bool CKMEdit::event(QEvent* e)
{
    // Claim the edit keys before the window's shortcuts see them.
    if (e->type() == QEvent::ShortcutOverride && handleEditKey(static_cast<QKeyEvent*>(e), false)) {
        // An accepted override makes Qt deliver the key as an ordinary key press, which then
        // reaches keyPressEvent.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void CKMEdit::keyPressEvent(QKeyEvent* e)
{
    if (handleEditKey(e, true)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
