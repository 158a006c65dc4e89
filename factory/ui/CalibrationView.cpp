/*
 * Builds and runs the calibration form: five diagnosis lamps, six factor labels, a measuring
 * button and two reference edits with their calibration buttons. A click copies the edits into the
 * logic and runs the calibration as a step on the relay link. The logic answers through its
 * callbacks, which are moved to the view's thread before a control changes. The constructor builds
 * the form, and OnInitialUpdate later styles it, fills in the defaults and starts measuring.
 * Without a document there is neither logic nor link, and the handlers do nothing.
 */
#include "factory/ui/CalibrationView.h"

#include "controls/KMEdit.h"
#include "controls/Label.h"
#include "controls/Led.h"
#include "framework/CommandIds.h"
#include "factory/FactoryTexts.h"
#include "factory/ProductionLogic.h"
#include "factory/ui/FactoryAppHost.h"
#include "factory/ui/ViewSupport.h"
#include "model/KVZSetDoc.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace factory {

namespace {

constexpr int kCalTimerMs = 500;
constexpr int kCalEditIds[2] = {1061, 1062};
// Lamps in the order of the self-diagnosis bits: memory, setting, A/D, CAL, voltage circuit.
constexpr int kCalLedIds[5] = {1870, 1871, 1883, 2288, 2289};
const char* const kCalLedCaptions[5] = {"Memory", "Setting", "A/D", "CAL", "Volt Circuit Err"};

} // namespace

CKVZCalibrationView::CKVZCalibrationView(CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent)
    : CView(parent), m_ctx(ctx), m_pDoc(doc), m_host(std::make_unique<FactoryAppHost>(ctx, this))
{
    setObjectName(QStringLiteral("CKVZCalibrationView"));
    if (doc) {
        m_logic = std::make_unique<CalibrationLogic>(*doc, ctx.link.Access(), *m_host);
        // The poll callback uses m_logic, so the logic has to exist before the link and outlive
        // it.
        m_link = std::make_unique<FactoryLink>(ctx.link, kCalTimerMs, [this] { return m_logic->OnTimer(); });
        // Steps and ticks notify from the relay link: the form changes here.
        m_logic->setTimer = [this](bool on) {
            CallOnThreadOf(this, [&] {
                // Not while the view goes: its poll may stop measuring as it ends.
                if (m_link)
                    m_link->SetMeasuring(on);
            });
        };
        // The inner lambda holds c by reference, so it has to be finished when CallOnThreadOf
        // returns.
        m_logic->onChange = [this](CalibrationLogic::Change c) { CallOnThreadOf(this, [&] { OnChange(c); }); };
        // The signal refreshes the form only while GetDocument() is null; with a document set
        // there it is ignored, so the form is not redrawn from here.
        connect(doc, &CKVZSetDoc::viewUpdate, this, [this](int hint) {
            if (!GetDocument())
                OnUpdate(nullptr, hint, nullptr);
        });
    }
    BuildForm();
    // The three view commands share one rule: usable while a setup manager is logged in, ticked in
    // production mode.
    for (int id : {cmd::CalibrationView, cmd::ProductionTovbView, cmd::ProductionView})
        OnUpdateCommand(id, [this](CCmdUI* ui) {
            ui->Enable(m_ctx.host.IsSetupManagerLoggedIn());
            ui->SetCheck(m_ctx.host.IsProductionMode() ? 1 : 0);
        });
}

CKVZCalibrationView::~CKVZCalibrationView()
{
    // A poll still running notifies this view: it ends while the view is whole.
    m_link.reset();
}

CLinkPoller* CKVZCalibrationView::MeasuringPoll() const
{
    // Null without a document, and also once the destructor has dropped the link.
    return m_link ? &m_link->Poller() : nullptr;
}

void CKVZCalibrationView::OnChange(CalibrationLogic::Change c)
{
    switch (c) {
    case CalibrationLogic::Change::Leds: ShowStatusLeds(); break;
    case CalibrationLogic::Change::Factors: ShowCalFactors(); break;
    case CalibrationLogic::Change::Measuring:
        if (auto* b = qobject_cast<QPushButton*>(m_controls.value(2204)))
            b->setText(m_logic->MeasuringButtonText());
        break;
    }
}

void CKVZCalibrationView::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    // The number becomes the object name, such as "c2204", and the key in m_controls, through
    // which the other methods find the control. A new control without an id here cannot be reached
    // by them.
    auto add = [this](int id, QWidget* w) {
        w->setObjectName(QStringLiteral("c%1").arg(id));
        m_controls.insert(id, w);
        return w;
    };
    auto label = [&](int id, const QString& text) {
        auto* l = new CLabel;
        l->setText(text);
        l->setAlignment(Qt::AlignCenter);
        add(id, l);
        return l;
    };
    auto* head = new QHBoxLayout;
    head->addWidget(label(2500, QStringLiteral("VQX-VANTE")));
    head->addWidget(label(2503, QStringLiteral("V1.00")));
    outer->addLayout(head);

    auto* diag = new QGroupBox(QString::fromUtf8("진단"));
    add(2477, diag);
    auto* dg = new QGridLayout(diag);
    for (int i = 0; i < 5; ++i) {
        dg->addWidget(add(kCalLedIds[i], new CLed), 0, i, Qt::AlignCenter);
        dg->addWidget(new QLabel(QString::fromLatin1(kCalLedCaptions[i])), 1, i, Qt::AlignCenter);
    }
    outer->addWidget(diag);

    auto* measuring = new QGroupBox(QString::fromUtf8("계측"));
    add(2481, measuring);
    auto* mg = new QGridLayout(measuring);
    const char* const columns[3] = {"VS1", "VS2", "VS12"};
    const int columnIds[3] = {2375, 2376, 2377};
    // Each column takes two consecutive ids, the low factor in row 1 and the high one in row 2.
    // ShowCalFactors relies on this numbering.
    for (int c = 0; c < 3; ++c) {
        mg->addWidget(add(columnIds[c], new QLabel(QString::fromLatin1(columns[c]))), 0, c + 1, Qt::AlignCenter);
        mg->addWidget(label(2920 + 2 * c, QStringLiteral("0.0000")), 1, c + 1);
        mg->addWidget(label(2921 + 2 * c, QStringLiteral("0.0000")), 2, c + 1);
    }
    mg->addWidget(new QLabel(QString::fromUtf8("저       고")), 1, 0, 2, 1);
    auto* measure = new QPushButton(text::t(text::kStartMeasuringForm));
    add(2204, measure);
    connect(measure, &QPushButton::clicked, this, [this] { ToggleMeasuring(); });
    mg->addWidget(measure, 3, 0, 1, 4);
    outer->addWidget(measuring);

    auto* cal = new QGroupBox(QStringLiteral("CALIBRATION"));
    add(2482, cal);
    auto* cg = new QGridLayout(cal);
    const char* const captions[2] = {"Low Cal", "High Cal"};
    const int captionIds[2] = {1060, 2666};
    // Hint text only: the view does not enforce these ranges, so changing them here changes no
    // check.
    const char* const notes[2] = {"(0.1~15.0)", "(15.0~200.0)"};
    const int noteIds[2] = {1063, 1064};
    const char* const buttons[2] = {"Low CAL", "High CAL"};
    const int buttonIds[2] = {1241, 1244};
    for (int i = 0; i < 2; ++i) {
        cg->addWidget(add(captionIds[i], new QLabel(QString::fromLatin1(captions[i]))), i, 0);
        auto* edit = new CKMEdit;
        add(kCalEditIds[i], edit);
        // Emitted on Enter or when the edit loses focus, so the logic follows the edits even
        // before a calibration button is pressed.
        connect(edit, &QLineEdit::editingFinished, this, [this] { TakeControls(); });
        cg->addWidget(edit, i, 1);
        cg->addWidget(add(noteIds[i], new QLabel(QString::fromLatin1(notes[i]))), i, 2);
        auto* button = new QPushButton(QString::fromLatin1(buttons[i]));
        add(buttonIds[i], button);
        connect(button, &QPushButton::clicked, this, [this, i] { Calibrate(i); });
        cg->addWidget(button, i, 3);
    }
    outer->addWidget(cal);
    outer->addStretch(1);
}

void CKVZCalibrationView::OnInitialUpdate()
{
    // Runs once. A second pass would put the default references back over typed ones and toggle
    // measuring again.
    if (!m_logic || m_bInitialUpdateDone)
        return;
    m_bInitialUpdateDone = true;
    // No null test is needed, since BuildForm has created this label in the constructor.
    qobject_cast<CLabel*>(m_controls.value(2503))->setText(QStringLiteral("V") + m_ctx.model.m_strFirmwareVersion);
    for (int i = 0; i < 6; ++i)
        if (auto* l = qobject_cast<CLabel*>(m_controls.value(2920 + i)))
            l->SetTextColor(QColor(0, 255, 0)).SetBkColor(Qt::black).SetFontBold(true).SetFontSize(20);
    for (int id : {2500, 2503})
        if (auto* l = qobject_cast<CLabel*>(m_controls.value(id)))
            l->SetTextColor(QColor(0, 0, 255)).SetBkColor(Qt::white).SetFontBold(true).SetFontSize(20);
    for (int id : kCalEditIds) {
        auto* e = qobject_cast<CKMEdit*>(m_controls.value(id));
        e->SetTextColor(QColor(223, 0, 223)).SetBkColors(Qt::white, QColor(0, 223, 223)).SetFontSize(20);
        e->SetFontWeight(900).SetPrecision(1);
    }
    if (!m_logic->HasBlocks()) {
        // Another model: nothing here can be calibrated.
        for (int id : {1241, 1244, 2204})
            m_controls.value(id)->setEnabled(false);
        return;
    }
    // The defaults go to the logic first and from there into the edits, so both agree from the
    // start. setText does not emit editingFinished, so TakeControls would not carry them over.
    m_logic->m_astrReference = {QStringLiteral("10.0"), QStringLiteral("110.0")};
    for (int i = 0; i < 2; ++i)
        qobject_cast<CKMEdit*>(m_controls.value(kCalEditIds[i]))->setText(m_logic->m_astrReference[size_t(i)]);
    ShowStatusLeds();
    ShowCalFactors();
    // Comes last, so the edits, lamps and factors are filled in before measuring begins.
    m_logic->ToggleMeasuring();
}

void CKVZCalibrationView::OnUpdate(CViewBase*, long, void*)
{
    // Updates that arrive before OnInitialUpdate are dropped; it draws lamps and factors itself
    // once the model's blocks are there.
    if (!m_logic || !m_bInitialUpdateDone)
        return;
    ShowStatusLeds();
    ShowCalFactors();
}

void CKVZCalibrationView::OnActivateView(bool activate)
{
    FollowActivation(m_ctx.host, this, activate);
}

void CKVZCalibrationView::ShowStatusLeds()
{
    // Flag i drives lamp kCalLedIds[i], so the logic's order and the id list must change together.
    const std::array<bool, 5> lit = m_logic->LedFlags();
    for (int i = 0; i < 5; ++i)
        if (auto* led = qobject_cast<CLed*>(m_controls.value(kCalLedIds[i])))
            led->SetLed(CLed::Red, lit[size_t(i)] ? CLed::Lit : CLed::Off, CLed::Round);
}

void CKVZCalibrationView::ShowCalFactors()
{
    // Factor k goes to label 2920 + k: factor 3 lands on 2923, the high row of VS2.
    const std::array<double, 6> f = m_logic->Factors();
    for (int k = 0; k < 6; ++k)
        if (auto* l = qobject_cast<CLabel*>(m_controls.value(2920 + k)))
            l->setText(factorText(f[size_t(k)]));
}

// Copies the texts as typed, without checking them.
void CKVZCalibrationView::TakeControls()
{
    if (!m_logic)
        return;
    for (int i = 0; i < 2; ++i)
        if (auto* e = qobject_cast<CKMEdit*>(m_controls.value(kCalEditIds[i])))
            m_logic->m_astrReference[size_t(i)] = e->text();
}

void CKVZCalibrationView::Calibrate(int index)
{
    // A click during a running step is dropped, not queued. m_link needs no test of its own,
    // because the constructor creates it together with m_logic.
    if (!m_logic || m_link->IsStepRunning())
        return;
    // The edits are read here, before the step starts, so the step works on the logic's copies and
    // need not touch a widget.
    TakeControls();
    m_link->RunStep([&] { m_logic->Calibrate(index); });
}

void CKVZCalibrationView::ToggleMeasuring()
{
    // Without the model's blocks there is nothing to measure, so the request is ignored.
    if (m_logic && m_logic->HasBlocks())
        m_logic->ToggleMeasuring();
}

} // namespace factory
