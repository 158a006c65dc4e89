#pragma once

#include <QString>

#include <functional>
#include <unordered_map>

class QWidget;

// Data exchange between a page's controls and the fields of its blocks.
// Controls are named by id (SetControlId) as in the page's layout. A page
// collects its bindings in one function that runs in both directions:
// load (field to control) and save (control to field). In the save
// direction the first failure shows its message, puts the focus on the
// control, and ends the exchange: later bindings store nothing.

void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);  // 0 when it has none
// The descendant of window with the id, or null.
QWidget* FindControl(QWidget* window, int id);

class CDataExchange {
public:
    CDataExchange(QWidget* window, bool saveAndValidate) : m_pDlgWnd(window), m_bSaveAndValidate(saveAndValidate) {}

    QWidget* const m_pDlgWnd;
    const bool m_bSaveAndValidate;

    // The control with the id, remembered as the one a failure points at.
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareCtrl(QWidget* control);
    // Ends a failed save: focus to the last prepared control, its text selected.
    void Fail();
    bool failed() const { return m_bFailed; }
    QWidget* failedControl() const { return m_bFailed ? m_pLastControl : nullptr; }

    // A field's value before this exchange wrote it, so that a later check
    // of the same field can give it back.
    void keepOriginal(double* field);
    void keepOriginal(int* field);
    void restoreOriginal(double* field) const;
    void restoreOriginal(int* field) const;

private:
    QWidget* m_pLastControl = nullptr;
    bool m_bFailed = false;
    std::unordered_map<double*, double> m_doubles;
    std::unordered_map<int*, int> m_ints;
};

// Runs the page's bindings in one direction; false when the save failed.
bool UpdateData(QWidget* window, bool saveAndValidate, const std::function<void(CDataExchange*)>& bindings);

// Text of an edit, a label, a button or an editable combo box.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

// Plain text; a number with "Please enter an integer." / "Please enter a
// number." when the text is not one.
void DDX_Text(CDataExchange* pDX, int id, QString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
// Index of a combo box's entry (-1 for none): the value a list setting
// stores and sends to the relay.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// Check box: 0 off, 1 on, 2 partly.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Saving only: the value must lie in min..max; outside it the field gets
// back its value from before the exchange.
void DDV_MinMaxInt(CDataExchange* pDX, int& value, int min, int max);

// A double field shown with the decimals of its scale. Loading always shows
// the field's own value. Saving reads the text like atof, checks it against
// min..max in whole counts of the scale and stores it snapped toward zero to
// the step; out of range it shows the range message, fails the exchange and
// leaves the field as it was before the exchange. Needs no DDX_Text for the
// same control.
void DDX_ScaledDouble(QWidget* window, int controlId, CDataExchange* pDX, double* field, double min, double max,
                      double step, int scale);
// An int field. Loading leaves the control alone (the page fills it).
// Saving reads the text like atoi, snaps it to the step and stores it only
// when it lies in min..max; otherwise the integer range message, and the
// exchange fails.
void DDX_ScaledInt(QWidget* window, int controlId, CDataExchange* pDX, int* field, int min, int max, double step,
                   int scale);
