/*
 * Shows the operating curve of the active element beside its setting pages, with bars and buttons
 * that zoom the axes and a calculator for one operating time. SelectCurve takes curve, time dial
 * and enable from the group's settings, and PlotCurve then rebuilds the full view and the points
 * from them, so selection must come first. ApplyZoom changes the axis limits within that view. The
 * calculator's input lives in the document and its result in the page, both indexed by the group's
 * curve code, and DoDataExchange moves them between there and the fields.
 */
#include "settings/ui/protect/ProtectPage.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/protect/ElementTable.h"
#include "settings/ui/PageFonts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace protect;
using settingsui::FontRole;
using settingsui::pageFont;

namespace {

QString idName(int id)
{
    return QStringLiteral("idc_%1").arg(id);
}

QPushButton* smallButton(const QString& text, int id, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(idName(id));
    b->setFixedSize(18, 18);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it.
    b->setAutoDefault(false);
    return b;
}

// The voltage models set their elements in percent of a voltage.
bool isVoltageModel(const ModelContext& ctx)
{
    const int c = ctx.m_nDeviceCode;
    return c == 4 || c == 5 || (c >= 26 && c <= 29);
}

// The element shown draws a voltage curve.
bool isVoltageCurve(const QString& key)
{
    const ElementInfo* info = elementInfo(key);
    if (!info)
        return false;
    return info->curve == CurveElement::Overvoltage || info->curve == CurveElement::Undervoltage ||
           info->curve == CurveElement::GroundOvervoltage;
}

} // namespace

CProtectPage::CProtectPage(const ModelContext& ctx, int group, int feeder, CurveTable table, QWidget* parent)
    : CSettingPage(parent),
      m_wndSheet(ctx, group, feeder),
      m_ctx(ctx),
      m_nGroup(group),
      m_nFeeder(feeder),
      m_table(table)
{
    setWindowTitle(ui::str(txt::Protection));
    // The page starts on the table's definite-time record and stays there until SelectCurve finds
    // a group to read.
    m_nCurve = definiteTimeRecord(table);
    BuildWidgets();
}

void CProtectPage::BuildWidgets()
{
    m_wndScrollY = new QScrollBar(Qt::Vertical, this);
    m_wndScrollY->setObjectName(idName(2008));
    m_wndScrollX = new QScrollBar(Qt::Horizontal, this);
    m_wndScrollX->setObjectName(idName(2010));
    for (QScrollBar* bar : {m_wndScrollX, m_wndScrollY}) {
        bar->setSingleStep(1);
        ShowState(bar, ScrollState{});
    }
    connect(m_wndScrollX, &QAbstractSlider::actionTriggered, this,
            [this](int a) { OnScrollAction(m_wndScrollX, m_scrollX, a); });
    connect(m_wndScrollY, &QAbstractSlider::actionTriggered, this,
            [this](int a) { OnScrollAction(m_wndScrollY, m_scrollY, a); });
    // A drag takes effect once, on release: OnScrollAction ignores the moves in between, and the
    // state takes over the bar's final value here.
    connect(m_wndScrollX, &QAbstractSlider::sliderReleased, this, [this] {
        m_scrollX.setPos(m_wndScrollX->value());
        ApplyZoom();
    });
    connect(m_wndScrollY, &QAbstractSlider::sliderReleased, this, [this] {
        m_scrollY.setPos(m_wndScrollY->value());
        ApplyZoom();
    });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(3);
    grid->addWidget(&m_wndCurve, 0, 0);
    auto* yColumn = new QVBoxLayout;
    yColumn->setSpacing(2);
    yColumn->addWidget(m_wndScrollY, 1);
    QPushButton* inY = smallButton(QStringLiteral("+"), 2011, this);
    QPushButton* outY = smallButton(QStringLiteral("-"), 2012, this);
    yColumn->addWidget(inY);
    yColumn->addWidget(outY);
    grid->addLayout(yColumn, 0, 1);
    auto* xRow = new QHBoxLayout;
    xRow->setSpacing(2);
    QPushButton* inX = smallButton(QStringLiteral("+"), 2013, this);
    QPushButton* outX = smallButton(QStringLiteral("-"), 2014, this);
    xRow->addWidget(inX);
    xRow->addWidget(outX);
    xRow->addWidget(m_wndScrollX, 1);
    grid->addLayout(xRow, 1, 0);
    m_wndSheet.setParent(this);
    grid->addWidget(&m_wndSheet, 0, 2, 2, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 3);
    connect(inX, &QPushButton::clicked, this, &CProtectPage::OnZoomInX);
    connect(outX, &QPushButton::clicked, this, &CProtectPage::OnZoomOutX);
    connect(inY, &QPushButton::clicked, this, &CProtectPage::OnZoomInY);
    connect(outY, &QPushButton::clicked, this, &CProtectPage::OnZoomOutY);

    // The calculator: input in percent, its range, the result and the button.
    auto* box = new QGroupBox(this);
    auto* calc = new QGridLayout(box);
    m_pInputLabel = new QLabel(QStringLiteral("X Axis"), box);
    m_pInputLabel->setObjectName(idName(2033));
    m_pInput = new QLineEdit(box);
    m_pInput->setObjectName(idName(2015));
    m_pInput->installEventFilter(this);
    m_pRangeLabel = new QLabel(QStringLiteral("1"), box);
    m_pRangeLabel->setObjectName(idName(2032));
    m_pResultLabel = new QLabel(QStringLiteral("Y Axis"), box);
    m_pResultLabel->setObjectName(idName(2035));
    m_pResult = new QLineEdit(box);
    m_pResult->setObjectName(idName(2016));
    m_pResult->setEnabled(false);
    m_pCalculate = new QPushButton(QStringLiteral("Calculate"), box);
    m_pCalculate->setObjectName(idName(2017));
    m_pCalculate->setAutoDefault(false);
    m_pCalculate->setMinimumHeight(44);
    calc->addWidget(m_pInputLabel, 0, 0);
    calc->addWidget(m_pInput, 0, 1);
    calc->addWidget(m_pRangeLabel, 0, 2);
    calc->addWidget(m_pResultLabel, 1, 0);
    calc->addWidget(m_pResult, 1, 1);
    calc->addWidget(m_pCalculate, 0, 3, 2, 1);
    grid->addWidget(box, 2, 2);
    connect(m_pCalculate, &QPushButton::clicked, this, &CProtectPage::OnCalculate);
}

QWidget* CProtectPage::Control(int id) const
{
    if (id == 2018)
        return const_cast<CRelayCurveWnd*>(&m_wndCurve);
    return findChild<QWidget*>(idName(id));
}

int CProtectPage::CurveCode() const
{
    if (!m_pDoc || m_nGroup < 0 || m_nGroup >= 4)
        return 0;
    const int code = m_pDoc->m_anCurveCode[m_nGroup];
    // The callers use the result as an array index without a check of their own. A code of 20 or
    // -1 therefore becomes 0, as does a missing document or a group outside 0..3.
    return code >= 0 && code < 20 ? code : 0;
}

void CProtectPage::SetDocument(CKVZSetDoc* doc)
{
    CSettingPage::SetDocument(doc);
    m_wndSheet.SetDocument(doc);
}

void CProtectPage::OnInitDialog()
{
    m_wndSheet.SetDocument(m_pDoc);
    m_wndSheet.UpdateEnabledMap(m_pDoc);
    if (!m_wndSheet.HasWindow())
        m_wndSheet.Create();
    // Every element page is built once, the last first; the first stays active.
    for (int i = m_wndSheet.count() - 1; i >= 0; --i) {
        m_wndSheet.SetActivePage(i);
        PlotCurve();
        OnReset();
    }
}

bool CProtectPage::OnSetActive()
{
    if (m_pDoc)
        m_pDoc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    m_wndSheet.SetTabTitles();
    m_wndSheet.UpdateEnabledMap(m_pDoc);
    HighlightOwnTab(true);
    // The element shown reloads from its record (a read or a loaded file).
    if (CElementPage* page = m_wndSheet.ActiveElementPage(); page && page->HasWindow())
        page->OnSetActive();
    return true;
}

void CProtectPage::OnReset()
{
    if (!m_pDoc || !HasWindow())
        return;
    SelectCurve();
    PlotCurve();
    UpdateRangeLabel();
    // OnCalculate selects and plots once more after working out the time, which brings the new
    // result into its field. A definite-time setting skips this.
    if (!IsDefiniteTime())
        OnCalculate();
}

bool CProtectPage::OnApply()
{
    // The page's own input is checked first, and a refusal here keeps the element page from being
    // applied.
    if (!UpdateData(true))
        return false;
    CElementPage* page = m_wndSheet.ActiveElementPage();
    return page ? page->OnApply() : true;
}

QString CProtectPage::Refusal() const
{
    // The order follows OnApply: the page's own refusal hides one of the element page.
    const QString own = CSettingPage::Refusal();
    if (!own.isEmpty())
        return own;
    const CElementPage* page = m_wndSheet.ActiveElementPage();
    return page ? page->Refusal() : QString();
}

void CProtectPage::SelectCurve()
{
    CInfoProtection* group = m_pDoc ? protectionGroup(*m_pDoc, m_nGroup) : nullptr;
    // Without a document or group the last curve, dial and enable stay in force, but the captions
    // are still refreshed, as they also depend on the active element.
    if (group) {
        const CurveState s = selectCurve(*group, m_wndSheet.ActiveKey(), m_nFeeder, m_table, m_ctx.IsTOVB(),
                                         {m_nCurve, m_dTimeDial, m_bCurveEnabled});
        m_nCurve = s.curve;
        m_dTimeDial = s.timeDial;
        m_bCurveEnabled = s.enabled;
    }
    UpdateCurveCaptions();
}

void CProtectPage::UpdateCurveCaptions()
{
    const QString x = ui::str(isVoltageModel(m_ctx) || isVoltageCurve(m_wndSheet.ActiveKey()) ? txt::Voltage
                                                                                               : txt::Current) +
                      QStringLiteral(" [%]");
    const QString y = ui::str(txt::Time) + QStringLiteral(" [sec]");
    m_wndCurve.m_chart.m_strXTitle = x;
    m_wndCurve.m_chart.m_strYTitle = y;
    // The input, the button and the chart's background change together: with a definite-time
    // setting or the curve disabled, both controls are off and the chart is grey.
    const bool live = !IsDefiniteTime() && m_bCurveEnabled != 0;
    m_pInput->setEnabled(live);
    m_pCalculate->setEnabled(live);
    m_pCalculate->setFont(pageFont(m_table == CurveTable::FourGroup ? FontRole::Label : FontRole::Group));
    m_pInputLabel->setFont(pageFont(FontRole::Label));
    m_pResultLabel->setFont(pageFont(FontRole::Label));
    m_wndCurve.m_chart.m_crBackground = live ? QColor(255, 255, 255) : QColor(200, 200, 200);
    m_pInputLabel->setText(x);
    m_pResultLabel->setText(y);
}

void CProtectPage::PlotCurve()
{
    const AxisLimits full = fullViewLimits(m_table, m_nCurve, m_dTimeDial);
    CLogChart& chart = m_wndCurve.m_chart;
    chart.m_dXMin = full.xMin;
    chart.m_dXMax = full.xMax;
    chart.m_dYMin = full.yMin;
    chart.m_dYMax = full.yMax;
    // These limits of the full view are the base for zooming. ApplyZoom reads them without
    // changing them, so repeated zoom steps do not build on each other's rounding.
    m_adLogLimits = logLimitsOf(full);
    // Resetting both states makes the bars match the full view, so each plot drops the zoom the
    // user had set.
    m_scrollX.reset();
    m_scrollY.reset();
    ShowState(m_wndScrollX, m_scrollX);
    ShowState(m_wndScrollY, m_scrollY);
    chart.ClearSeries();
    if (isCurveRecord(m_table, m_nCurve) && m_bCurveEnabled == 1)
        for (const CurvePoint& p : curvePoints(m_table, m_nCurve, m_dTimeDial))
            chart.AddPoint(0, p.x, p.y);
    m_wndCurve.update();
    // This also rewrites the input field from the document, so typed text that has not been stored
    // yet is replaced.
    UpdateData(false);
}

void CProtectPage::CalcOperatingTime()
{
    if (!m_pDoc)
        return;
    const int code = CurveCode();
    // When no time comes back, the result keeps what it held. OnCalculate sets it to 0.0
    // beforehand, so an earlier time does not remain.
    if (const auto t = calcOperatingTime(m_table, m_nCurve, m_pDoc->m_adCalcInput[code], m_dTimeDial))
        m_adResult[size_t(code)] = *t;
}

void CProtectPage::UpdateRangeLabel()
{
    const ElementInfo* info = elementInfo(m_wndSheet.ActiveKey());
    QString text;
    // An unknown element counts as None and leaves the label empty. The text is for display;
    // DoDataExchange checks input against acceptedInput, so a changed range concerns both places.
    switch (info ? info->curve : CurveElement::None) {
    case CurveElement::PhaseTime:
    case CurveElement::GroundTime: text = QStringLiteral("(100.1~2000%)"); break;
    case CurveElement::Overvoltage:
    case CurveElement::GroundOvervoltage: text = QStringLiteral("(100.1~1000%)"); break;
    case CurveElement::Undervoltage: text = QStringLiteral("(0~99.9%)"); break;
    case CurveElement::None: break;
    }
    m_pRangeLabel->setText(text);
    m_pRangeLabel->setFont(pageFont(FontRole::Label));
}

void CProtectPage::OnCalculate()
{
    // The calculation takes its input from the document, not from the field. Typed text gets there
    // when the field loses focus or the page is applied.
    m_adResult[size_t(CurveCode())] = 0.0;
    UpdateData(false);
    SelectCurve();
    CalcOperatingTime();
    PlotCurve();
}

bool CProtectPage::DoDataExchange(bool save)
{
    if (!m_pDoc)
        return true;
    const int code = CurveCode();
    if (!save) {
        m_astrResult[size_t(code)] = num::format("%.3f", truncate3(m_adResult[size_t(code)]));
        m_pResult->setText(m_astrResult[size_t(code)]);
        // Fifteen significant digits give a typed 100.1 back as "100.1"; seventeen would show the
        // binary remainder, 100.09999999999999.
        m_pInput->setText(num::format("%.15g", m_pDoc->m_adCalcInput[code]));
        return true;
    }
    // An earlier refusal is cleared first, so Refusal does not go on reporting it once the input
    // is accepted.
    SetRefusal(QString());
    bool ok = false;
    const double x = QLocale::c().toDouble(m_pInput->text().trimmed(), &ok);
    QString message;
    const InputRange accepted = acceptedInput(m_table, m_nCurve);
    // The C locale reads a decimal point whatever the system's language. The isfinite test is
    // needed because the conversion also takes inf and nan as numbers.
    if (!ok || !std::isfinite(x))
        message = ui::str(txt::EnterNumber);
    else if (!accepted.contains(x))
        message = ui::str(txt::EnterNumberInRange)
                      .arg(num::format("%.15g", accepted.min), num::format("%.15g", accepted.max));
    if (!message.isEmpty()) {
        SetRefusal(message);
        TellRefusal(message);
        return false;
    }
    m_pDoc->m_adCalcInput[code] = x;
    return true;
}

bool CProtectPage::eventFilter(QObject* watched, QEvent* event)
{
    // An input that is no longer on screen (its page or window going) takes
    // nothing back.
    if (watched == m_pInput && event->type() == QEvent::FocusOut && !m_bExchanging && m_pInput->isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a context menu or switching to another window does not count as leaving the
        // field, so half-typed text is neither checked nor replaced.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // While the guard holds, a further FocusOut raised during the exchange, or while a
            // refusal is told, is ignored. Leaving the scope puts the flag back.
            const QScopedValueRollback guard(m_bExchanging, true);
            UpdateData(true);
            // A refused input was not stored, so with a document this reset puts the last accepted
            // value back into the field.
            OnReset();
        }
    }
    return CSettingPage::eventFilter(watched, event);
}

void CProtectPage::ShowState(QScrollBar* bar, const ScrollState& s)
{
    const QSignalBlocker block(bar);
    // The state's max counts the page in, while Qt's maximum is the last position the bar can
    // take. With min 0, max 99 and page 10 that is 90; a page longer than the range leaves min
    // alone. The range is set before the value, which Qt would otherwise clamp to the old range.
    bar->setRange(s.min, std::max(s.min, s.max - s.page + 1));
    bar->setPageStep(s.page);
    bar->setValue(s.pos);
}

void CProtectPage::OnScrollAction(QScrollBar* bar, ScrollState& state, int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: state.lineUp(); break;
    case QAbstractSlider::SliderSingleStepAdd: state.lineDown(); break;
    case QAbstractSlider::SliderMove: return;   // the thumb's release decides
    default: break;                             // page steps change nothing
    }
    // Qt sends actionTriggered after moving the slider position but before the value follows.
    // Writing the position here makes the state decide where the bar lands, and takes a page step
    // back.
    bar->setSliderPosition(state.pos);
    ApplyZoom();
}

void CProtectPage::OnZoomInX()
{
    // The state leads: it changes first, then the bar is set from it and ApplyZoom works out the
    // limits from it. The other three zoom handlers keep the same order.
    m_scrollX.zoomIn();
    ShowState(m_wndScrollX, m_scrollX);
    ApplyZoom();
}

void CProtectPage::OnZoomOutX()
{
    m_scrollX.zoomOut();
    ShowState(m_wndScrollX, m_scrollX);
    ApplyZoom();
}

void CProtectPage::OnZoomInY()
{
    m_scrollY.zoomIn();
    ShowState(m_wndScrollY, m_scrollY);
    ApplyZoom();
}

void CProtectPage::OnZoomOutY()
{
    m_scrollY.zoomOut();
    ShowState(m_wndScrollY, m_scrollY);
    ApplyZoom();
}

void CProtectPage::ApplyZoom()
{
    // This refreshes the captions and the background, but the plotted points stay those of the
    // last PlotCurve.
    SelectCurve();
    // Both states go in together, so zooming one axis keeps the other axis at its current zoom.
    const AxisLimits shown = zoomedLimits(m_adLogLimits, m_scrollX, m_scrollY);
    CLogChart& chart = m_wndCurve.m_chart;
    chart.m_dXMin = shown.xMin;
    chart.m_dXMax = shown.xMax;
    chart.m_dYMin = shown.yMin;
    chart.m_dYMax = shown.yMax;
    m_wndCurve.update();
}
