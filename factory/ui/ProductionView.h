#pragma once

#include "doctemplate/View.h"
#include "framework/ViewContext.h"
#include "factory/ProductionLogic.h"

#include <QMap>
#include <QPointer>

#include <memory>

class CKVZSetDoc;
class CKMEdit;
class CLabel;
class CLed;
class CLinkPoller;
class QCheckBox;
class QComboBox;
class QPushButton;
class QGroupBox;

namespace factory {

class FactoryAppHost;
class FactoryLink;

// The production-test form of either variant: measurements, factors,
// lamps and counters polled every 500 ms, the calibration buttons with their
// references and expected angles, and the production run with its step
// boxes and result labels. Controls carry their form ids as object names
// ("c2204"). The logic is ProductionLogic; this class only shows it. Steps
// and ticks run on the relay link (FactoryLink).
class CProductionViewBase : public CView {
    Q_OBJECT
public:
    CProductionViewBase(Variant v, CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent = nullptr);
    ~CProductionViewBase() override;

    void OnInitialUpdate() override;
    void OnUpdate(CViewBase* sender, long hint, void* hintObject) override;
    // Factory mode follows the view's activation.
    void OnActivateView(bool activate) override;

    // The control of a form id, or null.
    QWidget* Control(int id) const { return m_controls.value(id); }
    ProductionLogic* Logic() const { return m_logic.get(); }
    // The measuring poll; null without a document.
    CLinkPoller* MeasuringPoll() const;

    void RunTest();
    void Calibrate(int index);
    void ToggleMeasuring();
    void ResetLeds();
    void SelectAllSteps();
    void OnStopOnError();
    void OnClearAll();

private:
    void BuildForm();
    void ApplyModel();
    void ApplyStyles();
    void HideRecordSteps();
    void OnChange(ProductionLogic::Change c);
    void ShowMeasurements();
    void ShowCalFactors();
    void ShowStatusLeds();
    void ShowCounters();
    void ShowResults();
    void ShowFlags();
    void ShowReferences();
    void ShowFileName();
    // The edits, lists and boxes into the logic.
    void TakeControls();
    void Hide(std::initializer_list<int> ids);
    template <typename W>
    W* Add(int id, W* widget);
    CLabel* Label(int id) const;
    void RegisterCommands();

    Variant m_variant;
    ViewContext m_ctx;
    QPointer<CKVZSetDoc> m_pDoc;
    QMap<int, QWidget*> m_controls;
    std::vector<int> m_editIds;
    std::vector<std::pair<Step, int>> m_stepBoxes;
    std::unique_ptr<FactoryAppHost> m_host;
    std::unique_ptr<ProductionLogic> m_logic;
    // Last: goes first, with its poll.
    std::unique_ptr<FactoryLink> m_link;
    bool m_bInitialUpdateDone = false;
};

// The general models' production view (command 40018).
class CProductionView : public CProductionViewBase {
    Q_OBJECT
public:
    CProductionView(CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent = nullptr)
        : CProductionViewBase(Variant::General, doc, ctx, parent)
    {
    }
    QString ViewClassName() const override { return QStringLiteral("CProductionView"); }
};

// The dual-feeder models' production view (command 40001).
class CProductionTOVBView : public CProductionViewBase {
    Q_OBJECT
public:
    CProductionTOVBView(CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent = nullptr)
        : CProductionViewBase(Variant::Tovb, doc, ctx, parent)
    {
    }
    QString ViewClassName() const override { return QStringLiteral("CProductionTOVBView"); }
};

} // namespace factory
