#pragma once

#include <QDialog>
#include <QStringList>

class COndrixView;
class QTableWidget;

// Modeless list of the harmonics 1st to 15th of every analog channel at cursor 1.
class CHarmonicListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHarmonicListDlg(COndrixView* view);

    // The harmonic text ("%.02f ," per harmonic) of a channel.
    void SetText(const QString& text, int channel);
    void FillRow(const QString& name, int row, const QString& text);
    // Drops the rows beyond the analog channel count.
    void TrimRows();
    void ClearRows();

    QTableWidget* m_lstHarmonic;
    QStringList m_arrText;

private:
    COndrixView* m_pView;
};
