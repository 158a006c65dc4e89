#pragma once

#include <QStringList>
#include <QWidget>

class COndrixDoc;
class CGroupCheckListBox;
class CPhasorWnd;
class QLabel;

// Right pane of the main frame: the cursor times, one meter line per analog
// channel (RMS with angle, THD) and the phasor diagram of the voltages and
// currents at cursor 1.
class CMeterView : public QWidget {
    Q_OBJECT
public:
    explicit CMeterView(COndrixDoc* doc, QWidget* parent = nullptr);

    void OnInitialUpdate();
    // The document changed: times, list and phasors follow it.
    void OnUpdate();
    void RefreshMeter();

    CGroupCheckListBox* m_lstMeter;
    CPhasorWnd* m_wndPhasor;
    QString m_strT1;
    QString m_strT2;
    QString m_strDeltaT;
    QStringList m_arrRmsText;
    QStringList m_arrThdText;

private:
    COndrixDoc* m_pDoc;
    QLabel* m_t1;
    QLabel* m_t2;
    QLabel* m_deltaT;
};
