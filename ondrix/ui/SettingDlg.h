#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

struct OndrixPreferences;
class QTableWidget;
class QTableWidgetItem;

// "SETTING": the transformer, CT and 87 settings in four tables of ITEM,
// VALUE, UNIT and RANGE, edited in place. Works on copies; the caller copies
// them back after OK.
class CSettingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSettingDlg(QWidget* parent = nullptr);

    // Copies the 19 settings from and back into the document.
    void CopyFrom(const OndrixPreferences& prefs);
    void CopyTo(OndrixPreferences& prefs) const;
    void OnInitDialog();
    // Stores a finished edit of the VALUE cell of a table row (what the table reports).
    void StoreEdit(int table, int row, const QString& text);
    QTableWidget* table(int kind) const { return m_tables[size_t(kind)]; }

    QStringList m_arrTransTypes;
    QStringList m_arrPhases;
    int m_nTransType = 1;
    int m_nW1W2Phase = 0;
    double m_dW1RateVolt = 154.0, m_dW1RateLoad = 60.0, m_dW2RateVolt = 22.9, m_dW2RateLoad = 60.0;
    int m_nSrc1PhsCtPri = 1200, m_nSrc1PhsCtSec = 5, m_nSrc1GndCtPri = 5, m_nSrc1GndCtSec = 5;
    int m_nSrc2PhsCtPri = 2000, m_nSrc2PhsCtSec = 5, m_nSrc2GndCtPri = 2000, m_nSrc2GndCtSec = 5;
    double m_d5087Pickup = 4.56, m_d87Pickup = 0.25;
    int m_nSlope1 = 40, m_nSlope2 = 40;
    double m_dKneePoint = 11.25;

private:
    void fill(int kind);
    void onItemChanged(QTableWidgetItem* item);
    std::array<QTableWidget*, 4> m_tables{};
    bool m_filling = false;
};
