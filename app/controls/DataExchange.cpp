/*
 * Moves values between a page's controls and its fields, in the direction given by
 * m_bSaveAndValidate. UpdateData creates one CDataExchange and hands it to the page's bindings,
 * which find their controls by the id stored on each widget. A save that meets bad input shows a
 * message and marks the exchange failed, after which controlFor returns null and the remaining
 * bindings do nothing. The exchange also remembers the old values of numeric fields, so that a
 * range check can undo a write made earlier in the same save.
 */
#include "app/controls/DataExchange.h"

#include "app/framework/RangeHelpers.h"
#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <cmath>

namespace {

// The id is kept as a dynamic property. A widget without it yields an invalid QVariant, which
// toInt() turns into 0.
const char* const kIdProperty = "kvzControlId";

// The box comes first because it takes the focus while open; Fail then puts the focus on the
// faulty control.
void complain(CDataExchange* pDX, const QString& message)
{
    ui::messageBox(message, ui::Icon::Warning);
    pDX->Fail();
}

// The control a binding works on; none once the save has failed.
QWidget* controlFor(CDataExchange* pDX, QWidget* window, int id)
{
    if (!pDX || pDX->failed())
        return nullptr;
    // Falls back to the exchange's own window when none is given. Preparing the control here makes
    // it the one that Fail points at.
    return pDX->PrepareCtrl(FindControl(window ? window : pDX->m_pDlgWnd, id));
}

} // namespace

void SetControlId(QWidget* control, int id)
{
    if (control)
        control->setProperty(kIdProperty, id);
}

int ControlId(const QWidget* control)
{
    return control ? control->property(kIdProperty).toInt() : 0;
}

QWidget* FindControl(QWidget* window, int id)
{
    if (!window)
        return nullptr;
    // The window itself is tested before its descendants, and the first match wins. An id of 0
    // would match any widget that has none, so ids in use must be nonzero.
    if (ControlId(window) == id)
        return window;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (ControlId(w) == id)
            return w;
    }
    return nullptr;
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
    return PrepareCtrl(FindControl(m_pDlgWnd, id));
}

QWidget* CDataExchange::PrepareCtrl(QWidget* control)
{
    // A control that was not found leaves the previous one remembered.
    if (control)
        m_pLastControl = control;
    return control;
}

void CDataExchange::Fail()
{
    // The flag is set before the early return, so a failure counts even when there is no control
    // to focus.
    m_bFailed = true;
    if (!m_pLastControl)
        return;
    m_pLastControl->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(m_pLastControl))
        e->selectAll();
}

void CDataExchange::keepOriginal(double* field)
{
    m_doubles.emplace(field, *field);  // the first write keeps the original
}

void CDataExchange::keepOriginal(int* field)
{
    m_ints.emplace(field, *field);
}

void CDataExchange::restoreOriginal(double* field) const
{
    // A field that this exchange has not recorded is left as it is.
    if (const auto it = m_doubles.find(field); it != m_doubles.end())
        *field = it->second;
}

void CDataExchange::restoreOriginal(int* field) const
{
    if (const auto it = m_ints.find(field); it != m_ints.end())
        *field = it->second;
}

bool UpdateData(QWidget* window, bool saveAndValidate, const std::function<void(CDataExchange*)>& bindings)
{
    // The remembered values live only as long as this call, so nothing can be restored after it
    // returns.
    CDataExchange dx(window, saveAndValidate);
    bindings(&dx);
    return !dx.failed();
}

QString ControlText(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    return {};
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        c->setEditText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
}

void DDX_Text(CDataExchange* pDX, int id, QString& value)
{
    QWidget* c = controlFor(pDX, nullptr, id);
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        value = ControlText(c);
    else
        SetControlText(c, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    QWidget* c = controlFor(pDX, nullptr, id);
    if (!c)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(c, QString::number(value));
        return;
    }
    // The range is tested before the cast to int: with a 32-bit int, 2147483648 gives the message
    // instead of a wrapped negative number.
    const auto v = num::parseInt(ControlText(c));
    if (!v || *v < INT_MIN || *v > INT_MAX) {
        complain(pDX, ui::str(txt::EnterInteger));
        return;
    }
    pDX->keepOriginal(&value);
    value = int(*v);
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    QWidget* c = controlFor(pDX, nullptr, id);
    if (!c)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        SetControlText(c, num::format("%.*g", 15, value));
        return;
    }
    const auto v = num::parseDouble(ControlText(c));
    // Infinity and NaN are refused even if the text parses to them.
    if (!v || !std::isfinite(*v)) {
        complain(pDX, ui::str(txt::EnterNumber));
        return;
    }
    pDX->keepOriginal(&value);
    value = *v;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(controlFor(pDX, nullptr, id));
    if (!combo)
        return;
    // On loading, an index outside the list clears the selection: 5 in a box of three entries
    // becomes -1, and the next save would store that -1.
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(controlFor(pDX, nullptr, id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return;
    }
    // The third state is switched on when a 2 is loaded, and a later load of 0 or 1 does not
    // switch it off.
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void DDV_MinMaxInt(CDataExchange* pDX, int& value, int min, int max)
{
    if (!pDX || !pDX->m_bSaveAndValidate || pDX->failed())
        return;
    if (value < min || value > max) {
        // Works together with a DDX_Text on the same variable, since originals are found by
        // address. If the field held 5 and 200 was typed for a range of 1 to 100, DDX_Text
        // recorded 5 and stored 200; here 200 fails and 5 comes back.
        pDX->restoreOriginal(&value);
        complain(pDX, fw::intRangeMessage(min, max));
    }
}

void DDX_ScaledDouble(QWidget* window, int controlId, CDataExchange* pDX, double* field, double min, double max,
                      double step, int scale)
{
    // A null field makes the binding do nothing, in both directions.
    QWidget* c = field ? controlFor(pDX, window, controlId) : nullptr;
    if (!c)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(c, fw::formatScaled(*field, scale));
        return;
    }
    const fw::ScaledDouble r = fw::saveScaledDouble(ControlText(c), min, max, step, scale);
    if (!r.ok) {
        // Nothing has been written by this call yet; this undoes a write by an earlier binding of
        // the same field.
        pDX->restoreOriginal(field);
        complain(pDX, r.message);
        return;
    }
    // Must come before the assignment, or the new value would be remembered as the original.
    pDX->keepOriginal(field);
    *field = r.value;
}

void DDX_ScaledInt(QWidget* window, int controlId, CDataExchange* pDX, int* field, int min, int max, double step,
                   int scale)
{
    QWidget* c = field ? controlFor(pDX, window, controlId) : nullptr;
    if (!c || !pDX->m_bSaveAndValidate)
        return;
    const fw::ScaledInt r = fw::saveScaledInt(ControlText(c), min, max, step, scale);
    if (!r.ok) {
        pDX->restoreOriginal(field);
        complain(pDX, r.message);
        return;
    }
    pDX->keepOriginal(field);
    *field = r.value;
}
