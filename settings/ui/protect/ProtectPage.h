#pragma once

#include "settings/protect/CurveTables.h"
#include "settings/protect/CurveView.h"
#include "settings/ui/protect/LogChart.h"
#include "settings/ui/protect/ProtectSheet.h"
#include "settings/ui/TablePage.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The protection page: the element tabs of one setting group (and feeder)
// beside the time-current curve of the element shown, with zoom and pan of
// both axes and the operating-time calculator below.
class CProtectPage : public CSettingPage {
    Q_OBJECT

public:
    // group: the setting group shown; feeder 1: the second page of the
    // dual-feeder models.
    CProtectPage(const ModelContext& ctx, int group = 0, int feeder = 0,
                 protect::CurveTable table = protect::CurveTable::Single, QWidget* parent = nullptr);

    void SetDocument(CKVZSetDoc* doc) override;
    bool OnSetActive() override;
    void OnReset() override;
    bool OnApply() override;
    QString Refusal() const override;

    void SelectCurve();
    void UpdateCurveCaptions();
    void PlotCurve();
    void CalcOperatingTime();
    void UpdateRangeLabel();
    void OnCalculate();
    void ApplyZoom();
    void OnZoomInX();
    void OnZoomOutX();
    void OnZoomInY();
    void OnZoomOutY();

    // The curve element code shown (entry g of the document's codes), 0..19.
    int CurveCode() const;
    int Group() const { return m_nGroup; }
    int Feeder() const { return m_nFeeder; }
    QWidget* Control(int id) const;

    CProtectSheet m_wndSheet;
    CRelayCurveWnd m_wndCurve;
    QScrollBar* m_wndScrollY = nullptr;
    QScrollBar* m_wndScrollX = nullptr;
    std::array<QString, 20> m_astrResult{};
    std::array<double, 20> m_adResult{};
    protect::LogLimits m_adLogLimits{};
    double m_dTimeDial = 10.0;
    int m_nCurve = 0;
    int m_bCurveEnabled = 0;

protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void OnScrollAction(QScrollBar* bar, protect::ScrollState& state, int action);
    // The scroll bar shows its state: positions 1..max - page + 1, the page as its size.
    static void ShowState(QScrollBar* bar, const protect::ScrollState& state);
    bool IsDefiniteTime() const { return m_nCurve == protect::definiteTimeRecord(m_table); }

    const ModelContext& m_ctx;
    const int m_nGroup;
    const int m_nFeeder;
    const protect::CurveTable m_table;
    QLabel* m_pInputLabel = nullptr;    // 2033
    QLineEdit* m_pInput = nullptr;      // 2015
    QLabel* m_pRangeLabel = nullptr;    // 2032
    QLabel* m_pResultLabel = nullptr;   // 2035
    QLineEdit* m_pResult = nullptr;     // 2016
    QPushButton* m_pCalculate = nullptr;   // 2017
    protect::ScrollState m_scrollX;
    protect::ScrollState m_scrollY;
    bool m_bExchanging = false;
};

// The protection page of one setting group of the four-group models.
class CProtectPage_TOVK : public CProtectPage {
    Q_OBJECT

public:
    CProtectPage_TOVK(const ModelContext& ctx, int group, QWidget* parent = nullptr)
        : CProtectPage(ctx, group, 0, protect::CurveTable::FourGroup, parent)
    {
    }
};
