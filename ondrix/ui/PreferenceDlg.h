#pragma once

#include "chart/GlyndtGlobal.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <functional>

class COndrixDoc;
class QTableWidget;

// The COLOR cell of the Preference grid: a colour box that opens the colour
// dialog when clicked.
class CGridCellColor : public QWidget {
    Q_OBJECT
public:
    explicit CGridCellColor(QWidget* parent = nullptr);
    void SetColor(COLORREF c);
    COLORREF GetColor() const { return m_crColor; }
    QRect GetColorPlacement() const;
    // Answers the colour dialog in tests; empty: the standard dialog.
    static std::function<bool(COLORREF&)> s_chooser;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    COLORREF m_crColor = 0;
};

// "Preference": per analog channel its colour, scale group and DIF_CUR flag;
// the SETTING dialog for the transformer, CT and 87 settings.
class CPreferenceDlg : public QDialog {
    Q_OBJECT
public:
    CPreferenceDlg(COndrixDoc* doc, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    void OnSettingDifCur();

    QTableWidget* m_Grid;
    QStringList m_arrGroupNames;
    // Runs the SETTING dialog in tests; empty: modal.
    std::function<int(class CSettingDlg&)> m_runSetting;

signals:
    // OK stored new colours, scale groups and DIF_CUR flags: the charts are built again.
    void groupsChanged();

private:
    COndrixDoc* m_pDoc;
};
