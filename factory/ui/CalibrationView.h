#pragma once

#include "doctemplate/View.h"
#include "framework/ViewContext.h"
#include "factory/CalibrationLogic.h"

#include <QMap>
#include <QPointer>

#include <memory>

class CKVZSetDoc;
class CLinkPoller;

namespace factory {

class FactoryAppHost;
class FactoryLink;

// The synchronism-check model's calibration form: the low and high voltage
// references with their steps, the diagnosis lamps and the six factors
// polled every 500 ms. On a document without that model's blocks it shows
// only that it cannot calibrate. Controls carry their form ids ("c2204").
// Steps and ticks run on the relay link (FactoryLink).
class CKVZCalibrationView : public CView {
    Q_OBJECT
public:
    CKVZCalibrationView(CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent = nullptr);
    ~CKVZCalibrationView() override;

    QString ViewClassName() const override { return QStringLiteral("CKVZCalibrationView"); }
    void OnInitialUpdate() override;
    void OnUpdate(CViewBase* sender, long hint, void* hintObject) override;
    void OnActivateView(bool activate) override;

    QWidget* Control(int id) const { return m_controls.value(id); }
    CalibrationLogic* Logic() const { return m_logic.get(); }
    // The measuring poll; null without a document.
    CLinkPoller* MeasuringPoll() const;

    void Calibrate(int index);
    void ToggleMeasuring();

private:
    void BuildForm();
    void OnChange(CalibrationLogic::Change c);
    void ShowStatusLeds();
    void ShowCalFactors();
    void TakeControls();

    ViewContext m_ctx;
    QPointer<CKVZSetDoc> m_pDoc;
    QMap<int, QWidget*> m_controls;
    std::unique_ptr<FactoryAppHost> m_host;
    std::unique_ptr<CalibrationLogic> m_logic;
    // Last: goes first, with its poll.
    std::unique_ptr<FactoryLink> m_link;
    bool m_bInitialUpdateDone = false;
};

} // namespace factory
