/*
 * Builds and drives the production test form in two layouts, general and dual-feeder, picked by
 * the variant. Controls sit in a map under numeric form ids, so the same code serves both layouts
 * and mostly skips ids a layout lacks. Test and calibration clicks copy the controls into the
 * logic and start a step on the link; the logic reports back through onChange, which moves to this
 * view's thread and redraws the part that changed. The constructor builds the form, and
 * OnInitialUpdate later styles it, adapts it to the model and may start measuring. Without a
 * document there is neither logic nor link.
 */
#include "factory/ui/ProductionView.h"

#include "controls/KMEdit.h"
#include "controls/Label.h"
#include "controls/Led.h"
#include "framework/CommandIds.h"
#include "common/UserMessages.h"
#include "factory/FactoryTexts.h"
#include "factory/ui/FactoryAppHost.h"
#include "factory/ui/ViewSupport.h"
#include "model/KVZSetDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace factory {

namespace {

using text::t;

const QColor kGreen(0, 255, 0);
const QColor kPassGreen(10, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreyBack(85, 85, 85);
const QColor kEditText(223, 0, 223);
const QColor kEditBack(0, 223, 223);

constexpr int kTimerMs = 500;

// Reference edits: general 2457, 2458, 2460-2463; dual-feeder the first four.
constexpr int kEditIds[6] = {2457, 2458, 2460, 2461, 2462, 2463};
constexpr int kEditCaptions[6] = {2664, 2666, 2668, 2670, 2672, 2674};
constexpr int kListIds[4] = {2506, 2509, 2512, 2519};
constexpr int kListCaptions[4] = {2658, 2660, 2662, 2676};
// The index is shared with kLedCaptions and with the flags from LedFlags. The dual-feeder form
// builds only the first five lamps, so 2289 is absent there.
constexpr int kLedIds[6] = {2721, 1870, 1871, 1883, 2288, 2289};
const char* const kLedCaptions[6] = {"에러", "메모리", "설정", "A/D", "CAL", "TCS"};

struct StepBox {
    Step step;
    int id;
    const char* text;
};
// Table order is the row order of the boxes on the form. The result label beside a box is looked
// up by step in runSteps, so moving a row here does not change which result it shows.
const StepBox kStepBoxes[] = {
    {Step::LcdLed, 2501, "LCD/LED 확인"},   {Step::WaveCheck, 1185, "파형 확인"},
    {Step::EventCheck, 1188, "이벤트 확인"}, {Step::Shipping, 1191, "출하 설정"},
    {Step::CbClear, 1193, "CB 카운터 지움"}, {Step::WaveErase, 1196, "파형 지움"},
    {Step::LedReset, 2498, "LED 초기화"},    {Step::EventErase, 1203, "이벤트 지움"},
    {Step::Comm, 1199, "통신 설정 포함"},
};

// Cuts after the last slash of either kind: "C:\set\a.bin" has it at 6, so the text from 7 on,
// "a.bin", is returned. With no slash both searches give -1, and the whole text comes back from
// position 0.
QString fileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

} // namespace

// Files the widget under its form id, names it after that id (2204 becomes "c2204") and returns it
// with its own type, so making and placing can share a line. Ids must be unique within a form: a
// second insert would replace the first entry in the map.
template <typename W>
W* CProductionViewBase::Add(int id, W* widget)
{
    widget->setObjectName(QStringLiteral("c%1").arg(id));
    m_controls.insert(id, widget);
    return widget;
}

// Gives null both for an id this form lacks and for a control that is not a CLabel. Captions made
// as plain QLabel are therefore not found here.
CLabel* CProductionViewBase::Label(int id) const
{
    return qobject_cast<CLabel*>(m_controls.value(id));
}

CProductionViewBase::CProductionViewBase(Variant v, CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent)
    : CView(parent), m_variant(v), m_ctx(ctx), m_pDoc(doc),
      m_host(std::make_unique<FactoryAppHost>(ctx, this))
{
    setObjectName(v == Variant::Tovb ? QStringLiteral("CProductionTOVBView") : QStringLiteral("CProductionView"));
    if (doc) {
        // The logic has to exist before the link, because the tick lambda uses m_logic without a
        // check. The destructor ends the link first for the same reason.
        m_logic = std::make_unique<ProductionLogic>(v, *doc, ctx.model, ctx.link.Access(), *m_host);
        m_link = std::make_unique<FactoryLink>(ctx.link, kTimerMs, [this] { return m_logic->OnTimer(); });
        // Steps and ticks notify from the relay link: the form changes here.
        m_logic->onChange = [this](ProductionLogic::Change c) { CallOnThreadOf(this, [&] { OnChange(c); }); };
        // The check on m_link works during destruction because unique_ptr::reset stores null
        // before it deletes the link.
        m_logic->setTimer = [this](bool on) {
            CallOnThreadOf(this, [&] {
                // Not while the view goes: its poll may stop measuring as it ends.
                if (m_link)
                    m_link->SetMeasuring(on);
            });
        };
        // The signal is followed only while the view has no document of its own from GetDocument;
        // otherwise this path does nothing, and a change is not drawn twice.
        connect(doc, &CKVZSetDoc::viewUpdate, this, [this](int hint) {
            if (!GetDocument())
                OnUpdate(nullptr, hint, nullptr);
        });
    }
    BuildForm();
    RegisterCommands();
}

CProductionViewBase::~CProductionViewBase()
{
    // A poll still running notifies this view: it ends while the view is whole.
    m_link.reset();
}

CLinkPoller* CProductionViewBase::MeasuringPoll() const
{
    return m_link ? &m_link->Poller() : nullptr;
}

void CProductionViewBase::RegisterCommands()
{
    OnCommand(cmd::ClearLog, [this] { OnClearAll(); });
    if (m_variant == Variant::General)
        for (int id : {cmd::FileOpen, cmd::FileSave})
            OnUpdateCommand(id, [](CCmdUI* ui) { ui->Enable(false); });
    // The three commands get the same check mark: it tells that production mode is on, not which
    // of the views is open.
    for (int id : {cmd::CalibrationView, cmd::ProductionTovbView, cmd::ProductionView})
        OnUpdateCommand(id, [this](CCmdUI* ui) {
            ui->Enable(m_ctx.host.IsSetupManagerLoggedIn());
            ui->SetCheck(m_ctx.host.IsProductionMode() ? 1 : 0);
        });
}

// Creates every control the variant can need, with placeholder texts; ApplyModel hides or renames
// some of them later. It has to run before any Show method, since those find their controls
// through the map filled here. It also works without a document, so the click handlers test for
// the logic themselves.
void CProductionViewBase::BuildForm()
{
    const bool tovb = m_variant == Variant::Tovb;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* top = new QGridLayout(form);
    scroll->setWidget(form);
    outer->addWidget(scroll);

    auto label = [this](int id, const QString& text) {
        auto* l = Add(id, new CLabel);
        l->setText(text);
        l->setAlignment(Qt::AlignCenter);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return l;
    };
    auto caption = [this](int id, const char* text) {
        return Add(id, new QLabel(QString::fromUtf8(text)));
    };
    auto group = [this](int id, const char* text) {
        auto* g = Add(id, new QGroupBox(QString::fromUtf8(text)));
        return g;
    };

    // Model, version and the shipping setting file.
    auto* head = new QHBoxLayout;
    head->addWidget(label(2500, tovb ? QStringLiteral("VQX-TOVB") : QStringLiteral("VQX-TOVAIRC3")));
    head->addWidget(label(2503, QStringLiteral("V1.00")));
    top->addLayout(head, 0, 0, 1, 2);

    // Measuring: magnitude and angle per column, F2 below F1 on the dual-feeder form.
    QGroupBox* measuring = group(2478, tovb ? "F1" : "계측");
    auto* mg = new QGridLayout(measuring);
    const int columns = tovb ? 4 : 5;
    const char* const captions[5] = {"IA", "IB", "IC", "IN", "IN"};
    const int captionIds[5] = {2372, 2373, 2374, 2375, 2644};
    // Magnitudes start at id 2900 and angles at 2910, one per column: column 2 (IC) gets 2902 and
    // 2912. On the dual-feeder form F1 ends at 2903 and 2913 and F2 goes on from 2904 and 2914, so
    // ShowMeasurements can fill both groups with one running index.
    for (int c = 0; c < columns; ++c) {
        mg->addWidget(caption(captionIds[c], captions[c]), 0, c + 1);
        mg->addWidget(label(2900 + c, QStringLiteral("00.00")), 1, c + 1);
        mg->addWidget(label(2910 + c, QStringLiteral("00.00")), 2, c + 1);
    }
    if (!tovb) {
        mg->addWidget(caption(2648, "kA"), 1, 6);
        mg->addWidget(caption(2650, "도"), 2, 6);
        mg->addWidget(caption(2646, "kA"), 1, 7);
        mg->addWidget(caption(2652, "도"), 2, 7);
        mg->addWidget(new QLabel(QStringLiteral("Hz")), 3, 0);
        mg->addWidget(label(2476, QStringLiteral("0.0000")), 3, 1);
    }
    top->addWidget(measuring, 1, 0);
    if (tovb) {
        QGroupBox* f2 = group(2482, "F2");
        auto* g2 = new QGridLayout(f2);
        for (int c = 0; c < 4; ++c) {
            g2->addWidget(new QLabel(QString::fromLatin1(captions[c])), 0, c + 1);
            g2->addWidget(label(2904 + c, QStringLiteral("00.00")), 1, c + 1);
            g2->addWidget(label(2914 + c, QStringLiteral("00.00")), 2, c + 1);
        }
        top->addWidget(f2, 2, 0);
    }

    // Diagnosis lamps and the record counters.
    QGroupBox* diag = group(2477, "진단");
    auto* dg = new QGridLayout(diag);
    for (int i = 0; i < (tovb ? 5 : 6); ++i) {
        auto* led = Add(kLedIds[i], new CLed);
        dg->addWidget(led, 0, i, Qt::AlignCenter);
        auto* cap = new QLabel(QString::fromUtf8(kLedCaptions[i]));
        cap->setObjectName(QStringLiteral("caption%1").arg(kLedIds[i]));
        // The caption is filed under the negative id of its lamp, so Hide can take both away:
        // -2289 is the caption of lamp 2289.
        m_controls.insert(-kLedIds[i], cap);
        dg->addWidget(cap, 1, i, Qt::AlignCenter);
    }
    for (int i = 0; i < (tovb ? 2 : 3); ++i)
        dg->addWidget(label(2714 + i, QStringLiteral("0")), 2, i);
    top->addWidget(diag, 1, 1);

    // Calibration: factors, references with their buttons, expected angles.
    QGroupBox* cal = group(2479, "CALIBRATION");
    auto* calLayout = new QVBoxLayout(cal);
    auto* fg = new QGridLayout;
    calLayout->addLayout(fg);
    auto* cg = new QGridLayout;
    calLayout->addLayout(cg);
    // Each column takes two ids, the even one on top: column 3 has 2926 and 2927. Five columns end
    // at 2929, eight at 2935.
    const int factorColumnsShown = tovb ? 8 : 5;
    for (int c = 0; c < factorColumnsShown; ++c) {
        fg->addWidget(label(2920 + 2 * c, QStringLiteral("0.0000")), 0, c);
        fg->addWidget(label(2921 + 2 * c, QStringLiteral("0.0000")), 1, c);
    }
    if (!tovb) {
        fg->addWidget(caption(2656, "저       고"), 2, 3, Qt::AlignCenter);
        fg->addWidget(caption(2654, "저       고"), 2, 4, Qt::AlignCenter);
    }
    // The rows decide how many references the form has. The arrays below are indexed by row, so
    // calibrationRows may give at most six rows for the general form and four for the dual-feeder
    // form.
    const auto& rows = calibrationRows(m_variant);
    const char* const generalCaptions[6] = {"저전류", "고전류", "저전압", "고전압", "저ZCT", "고ZCT"};
    const char* const tovbCaptions[4] = {"IA,IB,IC 저전류", "IA,IB,IC 고전류", "IN 저전류", "IN 고전류"};
    const int tovbButtons[4] = {1242, 1245, 1243, 1246};
    const int generalButtons[6] = {1242, 1245, 1246, 1247, 1248, 1249};
    for (int i = 0; i < int(rows.size()); ++i) {
        const int editId = kEditIds[i];
        m_editIds.push_back(editId);
        cg->addWidget(caption(kEditCaptions[i], tovb ? tovbCaptions[i] : generalCaptions[i]), 3 + i, 0);
        auto* edit = Add(editId, new CKMEdit);
        cg->addWidget(edit, 3 + i, 1);
        connect(edit, &QLineEdit::editingFinished, this, [this] { TakeControls(); });
        // Button ids do not follow the rows alike on both forms: row 2 is 1243 on the dual-feeder
        // form and 1246 on the general one. The click therefore passes the row, which is what the
        // logic's Calibrate takes.
        const int buttonId = tovb ? tovbButtons[i] : generalButtons[i];
        const char* buttonText = tovb ? (i % 2 == 0 ? "저전류 CAL" : "고전류 CAL") : rows[size_t(i)].name;
        auto* button = Add(buttonId, new QPushButton(QString::fromUtf8(buttonText)));
        cg->addWidget(button, 3 + i, 2);
        connect(button, &QPushButton::clicked, this, [this, i] { Calibrate(i); });
    }
    const char* const listCaptions[4] = {"IB", "IC", "IN", "Is"};
    for (int p = 0; p < 4; ++p) {
        cg->addWidget(caption(kListCaptions[p], listCaptions[p]), 3 + p, 3);
        auto* list = Add(kListIds[p], new QComboBox);
        list->addItems({QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("120"), QStringLiteral("180"),
                        QStringLiteral("240")});
        cg->addWidget(list, 3 + p, 4);
        // The logic keeps the position in the list and not the degrees: choosing 120 stores 2. An
        // empty selection reports -1, which is raised to 0 so that the stored index stays within
        // the list. Connecting after addItems keeps the first automatic selection from being
        // reported.
        connect(list, &QComboBox::currentIndexChanged, this, [this, p](int index) {
            if (m_logic)
                m_logic->m_anAngleIndex[size_t(p)] = std::max(index, 0);
        });
    }
    top->addWidget(cal, tovb ? 3 : 2, 0, 1, 2);

    // Shipping test: step boxes, result labels, counts, duration and buttons.
    QGroupBox* run = group(2480, "출하검사");
    auto* rg = new QGridLayout(run);
    int row = 0;
    for (const StepBox& b : kStepBoxes) {
        // Skipping before the row is counted up leaves no gap in the grid.
        if (tovb && b.step == Step::CbClear)
            continue;
        auto* box = Add(b.id, new QCheckBox(QString::fromUtf8(b.text)));
        m_stepBoxes.emplace_back(b.step, b.id);
        rg->addWidget(box, row, 0);
        connect(box, &QCheckBox::clicked, this, [this, step = b.step](bool on) {
            if (m_logic)
                m_logic->SetFlag(step, on);
        });
        int labelIndex = -1;
        for (const StepRow& r : runSteps(m_variant))
            if (r.step == b.step)
                labelIndex = r.label;
        // The label id is 2487 plus the index from runSteps, the same numbering ShowResults uses:
        // index 2 is label 2489.
        rg->addWidget(label(2487 + labelIndex, QString()), row, 1);
        ++row;
    }
    // The last two result labels get a row of their own below the boxes: 2496 and 2497 with eleven
    // results, 2495 and 2496 with ten.
    const int results = tovb ? 10 : 11;
    rg->addWidget(label(2487 + results - 2, QString()), row, 0);
    rg->addWidget(label(2487 + results - 1, QString()), row, 1);
    ++row;
    auto* selectAll = Add(2459, new QCheckBox(QString::fromUtf8("모두 선택")));
    connect(selectAll, &QCheckBox::clicked, this, [this] { SelectAllSteps(); });
    auto* stop = Add(2465, new QCheckBox(QString::fromUtf8("에러 정지")));
    connect(stop, &QCheckBox::clicked, this, [this] { OnStopOnError(); });
    rg->addWidget(selectAll, row, 0);
    rg->addWidget(stop, row, 1);
    ++row;
    rg->addWidget(label(2464, t(text::kDurationForm)), row, 0);
    auto* test = Add(1238, new QPushButton(QString::fromUtf8("검사")));
    connect(test, &QPushButton::clicked, this, [this] { RunTest(); });
    rg->addWidget(test, row, 1);
    ++row;
    auto* measure = Add(2204, new QPushButton(t(text::kStartMeasuringForm)));
    connect(measure, &QPushButton::clicked, this, [this] { ToggleMeasuring(); });
    auto* reset = Add(2206, new QPushButton(QString::fromUtf8("초기화")));
    connect(reset, &QPushButton::clicked, this, [this] { ResetLeds(); });
    rg->addWidget(measure, row, 0);
    rg->addWidget(reset, row, 1);
    top->addWidget(run, tovb ? 1 : 1, 2, tovb ? 3 : 2, 1);

    // The empty row after the last one takes the spare height, so the rows above stay packed
    // together.
    rg->setRowStretch(row + 1, 1);

    QGroupBox* shipping = group(2481, "출하설정");
    auto* sg = new QVBoxLayout(shipping);
    sg->addWidget(label(2717, t(text::kNoFileSelected)));
    top->addWidget(shipping, 0, 2);
    top->setRowStretch(tovb ? 4 : 3, 1);
}

// Ids missing from the form are skipped, so one list can serve both variants. Negative ids reach
// the lamp captions.
void CProductionViewBase::Hide(std::initializer_list<int> ids)
{
    for (int id : ids)
        if (QWidget* w = m_controls.value(id))
            w->hide();
}

// Sets colours and fonts by id range; the ranges cover both variants, and ids that this form lacks
// are passed over. Result labels are also hidden here and stay so until ShowResults finds a result
// that is not Hidden.
void CProductionViewBase::ApplyStyles()
{
    const bool tovb = m_variant == Variant::Tovb;
    for (int i = 0; i < (tovb ? 10 : 11); ++i)
        if (CLabel* l = Label(2487 + i)) {
            l->SetTextColor(kPassGreen).SetBkColor(kGreyBack).SetFontBold(true).SetFontSize(15);
            l->hide();
        }
    auto green = [](CLabel* l, int size) {
        if (l)
            l->SetTextColor(kGreen).SetBkColor(Qt::black).SetFontBold(true).SetFontSize(size);
    };
    for (int i = 0; i < 8; ++i) {
        green(Label(2900 + i), 20);
        green(Label(2910 + i), 20);
    }
    for (int i = 0; i < 16; ++i)
        green(Label(2920 + i), 20);
    for (int i = 0; i < 3; ++i)
        green(Label(2714 + i), 16);
    green(Label(2476), 20);
    for (int id : {2500, 2503})
        if (CLabel* l = Label(id))
            l->SetTextColor(kBlue).SetBkColor(Qt::white).SetFontBold(true).SetFontSize(20);
    if (CLabel* l = Label(2717))
        l->SetTextColor(kBlue).SetFontBold(true).SetFontSize(12);
    for (int id = 2477; id <= 2482; ++id)
        if (auto* frame = qobject_cast<QGroupBox*>(m_controls.value(id))) {
            frame->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(0,0,255); font-weight: bold; }"));
            QFont f = frame->font();
            f.setPixelSize(14);
            frame->setFont(f);
        }
    for (int i = 0; i < int(m_editIds.size()); ++i) {
        auto* e = qobject_cast<CKMEdit*>(m_controls.value(m_editIds[size_t(i)]));
        e->SetTextColor(kEditText).SetBkColors(Qt::white, kEditBack).SetFontSize(20).SetFontWeight(900);
        // Precision is 2 on every dual-feeder row and on the first two general rows, the currents.
        // The voltage and ZCT rows of the general form get 1.
        e->SetPrecision(tovb || i < 2 ? 2 : 1);
    }
}

// Takes away the boxes for the LCD/LED, wave, event and CB counter steps, the record counters and
// a set of result labels. The boxes for shipping settings, LED reset and communication settings
// stay.
void CProductionViewBase::HideRecordSteps()
{
    Hide({2501, 1185, 1188, 1193, 1196, 1203, 2714, 2715, 2716});
    if (m_variant == Variant::Tovb)
        Hide({2487 + 0, 2487 + 1, 2487 + 3, 2487 + 4, 2487 + 5});
    else
        Hide({2487 + 0, 2487 + 1, 2487 + 3, 2487 + 4, 2487 + 5, 2487 + 6});
}

// Fits the form to the model: version, default references, captions, and controls the model does
// not use. It needs the logic. Controls are only hidden here and not shown again, so a second run
// for another model would not bring back what the first one took away.
void CProductionViewBase::ApplyModel()
{
    const ModelContext& m = m_ctx.model;
    Label(2503)->setText(QStringLiteral("V") + m_ctx.model.m_strFirmwareVersion);
    ShowFileName();
    const ModelDefaults d = modelDefaults(m_variant, m);
    if (!d.modelText.isEmpty())
        Label(2500)->setText(d.modelText);
    // An empty default leaves the logic's reference as it is. The edits are filled afterwards from
    // the logic, so the defaults have to be stored first.
    for (int i = 0; i < int(m_editIds.size()); ++i)
        if (!d.references[size_t(i)].isEmpty())
            m_logic->m_astrReference[size_t(i)] = d.references[size_t(i)];
    ShowReferences();

    // Captions are plain QLabel controls, which Label does not return, hence the cast of its own.
    auto setText = [this](int id, const QString& text) {
        if (auto* l = qobject_cast<QLabel*>(m_controls.value(id)))
            l->setText(text);
    };
    if (m_variant == Variant::Tovb) {
        if (m.IsTOVB())
            Hide({2519, 2676});
    } else if (m.IsDARO()) {
        // The headings become one current and four voltages. The last two reference rows go whole,
        // each edit with its caption and button: 2462 with 2672 and 1248, 2463 with 2674 and 1249.
        // The fourth angle list, 2519, goes with its caption 2676.
        const char* const c[5] = {"IA", "VA", "VB", "VC", "VN"};
        const int ids[5] = {2372, 2373, 2374, 2375, 2644};
        for (int i = 0; i < 5; ++i)
            setText(ids[i], QString::fromLatin1(c[i]));
        setText(2646, QStringLiteral("kV"));
        Hide({2648, 2650});
        setText(2658, QStringLiteral("VB"));
        setText(2660, QStringLiteral("VC"));
        setText(2662, QStringLiteral("IA"));
        Hide({2519, 2676, 2462, 2463, 1248, 1249, 2672, 2674});
    } else if (m.IsNEVA()) {
        const char* const c[5] = {"IA", "IB", "IC", "VN", "ZCT"};
        const int ids[5] = {2372, 2373, 2374, 2375, 2644};
        for (int i = 0; i < 5; ++i)
            setText(ids[i], QString::fromLatin1(c[i]));
        setText(2646, QStringLiteral("mA"));
        setText(2658, QStringLiteral("IB"));
        setText(2660, QStringLiteral("IC"));
        setText(2662, QStringLiteral("ZCT"));
        setText(2676, QStringLiteral("VN"));
    } else if (m.IsTOVB()) {
        Hide({2289, -2289});
    } else {
        // The remaining models keep four measuring columns and two reference rows. The fifth
        // column goes from the readings (2904, 2914) and from the factors (2928, 2929, 2654), and
        // of the edits only 2457 and 2458 stay.
        setText(2644, QString());
        Hide({2646, 2652, 2519, 2676, 2904, 2914, 2928, 2929, 2654, 2460, 2461, 2462, 2463, 1246, 1247, 1248,
              1249, 2668, 2670, 2672, 2674});
        // Here the fourth factor column goes as well, with the caption below it.
        if (m.IsRUNAIE())
            Hide({2926, 2927, 2656});
    }
    for (int id : kListIds)
        if (auto* list = qobject_cast<QComboBox*>(m_controls.value(id)))
            list->setCurrentIndex(0);
    if (m.m_nDeviceCode == 0 || m.m_nDeviceCode == 1)
        HideRecordSteps();
}

// Runs its body once, and only with a logic. Styles come before the model, and both before the
// first values, so that OnUpdate, which waits for the flag, finds a finished form.
void CProductionViewBase::OnInitialUpdate()
{
    if (!m_logic || m_bInitialUpdateDone)
        return;
    m_bInitialUpdateDone = true;
    ApplyStyles();
    ApplyModel();
    const bool tovbModel = m_ctx.model.IsTOVB();
    // Measuring starts by itself only when form and model match: the dual-feeder form with a TOVB
    // model, or the general form with any other. On a mismatch the placeholders stay until
    // something else updates them.
    const bool live = m_variant == Variant::Tovb ? tovbModel : !tovbModel;
    if (live) {
        ShowMeasurements();
        ShowStatusLeds();
        m_logic->ToggleMeasuring();
    }
}

void CProductionViewBase::OnUpdate(CViewBase*, long, void*)
{
    // A new setting file may bring new blocks: show what the document holds now.
    if (!m_logic || !m_bInitialUpdateDone)
        return;
    ShowMeasurements();
    ShowCalFactors();
    ShowStatusLeds();
}

void CProductionViewBase::OnActivateView(bool activate)
{
    // The file name is read again on each activation, so a default file chosen while another view
    // was in front shows up here.
    FollowActivation(m_ctx.host, this, activate);
    if (activate)
        ShowFileName();
}

// Shows the name without its folder, or a prompt to select a file when the path is empty. Label
// 2717 is built for both variants, so it needs no null check.
void CProductionViewBase::ShowFileName()
{
    const QString path = m_ctx.host.DefaultSettingFile();
    Label(2717)->setText(path.isEmpty() ? t(text::kSelectFile) : fileNamePart(path));
}

// Reached through onChange, already on this view's thread, so widgets may be touched directly. The
// logic exists whenever this runs, because the logic is what calls it.
void CProductionViewBase::OnChange(ProductionLogic::Change c)
{
    using C = ProductionLogic::Change;
    switch (c) {
    case C::Measurements: ShowMeasurements(); break;
    case C::Leds: ShowStatusLeds(); break;
    case C::Factors: ShowCalFactors(); break;
    case C::Counters: ShowCounters(); break;
    case C::References: ShowReferences(); break;
    case C::Results: ShowResults(); break;
    case C::Flags: ShowFlags(); break;
    case C::Measuring:
        if (auto* b = qobject_cast<QPushButton*>(m_controls.value(2204)))
            b->setText(m_logic->MeasuringButtonText());
        break;
    case C::Duration:
        // While there is no measured duration the label keeps its present text.
        if (m_logic->DurationSeconds())
            Label(2464)->setText(t(text::kSeconds).arg(*m_logic->DurationSeconds()));
        break;
    }
}

// The position in measurementColumns is the label offset: entry 4 goes to 2904 and 2914. The
// document is held by a QPointer, so the check also covers one that has been deleted meanwhile.
void CProductionViewBase::ShowMeasurements()
{
    if (!m_pDoc)
        return;
    const std::vector<Phasor> cols = measurementColumns(m_variant, *m_pDoc);
    for (int i = 0; i < int(cols.size()); ++i) {
        if (CLabel* l = Label(2900 + i))
            l->setText(magnitudeText(cols[size_t(i)].magnitude));
        if (CLabel* l = Label(2910 + i))
            l->setText(angleText(cols[size_t(i)].angle));
    }
    // The frequency label is built only on the general form, so the variant check also protects
    // the unchecked Label call.
    if (m_variant == Variant::General && m_pDoc->m_pInfoMeasureProduction)
        Label(2476)->setText(magnitudeText(m_pDoc->m_pInfoMeasureProduction->m_dFrequency));
}

// Each column holds a pair, the first factor for the upper label and the second for the lower:
// column 1 fills 2922 and 2923. A factor that factorOf cannot give leaves its label as it was.
void CProductionViewBase::ShowCalFactors()
{
    if (!m_pDoc)
        return;
    const auto cols = factorColumns(m_variant, m_ctx.model);
    const CRegBlock* block = m_pDoc->m_pInfoCalFactor.get();
    for (int c = 0; c < int(cols.size()); ++c) {
        if (auto v = factorOf(block, cols[size_t(c)].first); v && Label(2920 + 2 * c))
            Label(2920 + 2 * c)->setText(factorText(*v));
        if (auto v = factorOf(block, cols[size_t(c)].second); v && Label(2921 + 2 * c))
            Label(2921 + 2 * c)->setText(factorText(*v));
    }
}

// Uses the logic without a check, so callers must have made sure of it. On the dual-feeder form
// the sixth flag finds no lamp and is skipped.
void CProductionViewBase::ShowStatusLeds()
{
    const std::array<bool, 6> lit = m_logic->LedFlags();
    for (int i = 0; i < 6; ++i)
        if (auto* led = qobject_cast<CLed*>(m_controls.value(kLedIds[i])))
            led->SetLed(CLed::Red, lit[size_t(i)] ? CLed::Lit : CLed::Off, CLed::Round);
}

void CProductionViewBase::ShowCounters()
{
    for (int i = 0; i < m_logic->CounterCount(); ++i)
        if (CLabel* l = Label(2714 + i))
            l->setText(QString::number(m_logic->Counters()[size_t(i)]));
}

// Result i belongs to label 2487 + i. A Hidden result only hides the label and leaves its old
// text; Failed shows in red and every other visible state in green.
void CProductionViewBase::ShowResults()
{
    const auto& results = m_logic->Results();
    for (int i = 0; i < int(results.size()); ++i) {
        CLabel* l = Label(2487 + i);
        if (!l)
            continue;
        const ResultLabel& r = results[size_t(i)];
        if (r.state == LabelState::Hidden) {
            l->hide();
            continue;
        }
        l->SetTextColor(r.state == LabelState::Failed ? kRed : kPassGreen);
        l->setText(r.text);
        l->show();
    }
}

// Writes the logic's flags back to the boxes. setChecked does not emit clicked, so this does not
// lead back into SetFlag.
void CProductionViewBase::ShowFlags()
{
    for (const auto& [step, id] : m_stepBoxes)
        if (auto* box = qobject_cast<QCheckBox*>(m_controls.value(id)))
            box->setChecked(m_logic->Flag(step));
    if (auto* box = qobject_cast<QCheckBox*>(m_controls.value(2459)))
        box->setChecked(m_logic->m_bSelectAll);
}

// setText does not emit editingFinished, so filling the edits does not trigger TakeControls.
void CProductionViewBase::ShowReferences()
{
    for (int i = 0; i < int(m_editIds.size()); ++i)
        if (auto* e = qobject_cast<CKMEdit*>(m_controls.value(m_editIds[size_t(i)])))
            e->setText(m_logic->m_astrReference[size_t(i)]);
}

// Copies the edits, angle lists and step boxes into the logic on the GUI thread, so that a step on
// the link's thread reads plain values and no widgets. It runs before a test or calibration and
// whenever an edit is finished.
void CProductionViewBase::TakeControls()
{
    if (!m_logic)
        return;
    for (int i = 0; i < int(m_editIds.size()); ++i)
        if (auto* e = qobject_cast<CKMEdit*>(m_controls.value(m_editIds[size_t(i)])))
            m_logic->m_astrReference[size_t(i)] = e->text();
    for (int p = 0; p < 4; ++p)
        if (auto* list = qobject_cast<QComboBox*>(m_controls.value(kListIds[p])))
            m_logic->m_anAngleIndex[size_t(p)] = std::max(list->currentIndex(), 0);
    for (const auto& [step, id] : m_stepBoxes)
        if (auto* box = qobject_cast<QCheckBox*>(m_controls.value(id)))
            m_logic->SetFlag(step, box->isChecked());
}

// A click during a running step is dropped before TakeControls, so it does not change the values
// that step works with. The controls must be copied before RunStep, or the test would start with
// older settings.
void CProductionViewBase::RunTest()
{
    if (!m_logic || m_link->IsStepRunning())
        return;
    TakeControls();
    m_link->RunStep([this] { m_logic->RunTest(); });
}

// The index is the row in calibrationRows, counted from 0. Calibration takes the controls first,
// as the test does, and is likewise refused while another step runs.
void CProductionViewBase::Calibrate(int index)
{
    if (!m_logic || m_link->IsStepRunning())
        return;
    TakeControls();
    m_link->RunStep([&] { m_logic->Calibrate(index); });
}

void CProductionViewBase::ResetLeds()
{
    if (m_logic)
        m_link->RunStep([this] { m_logic->ResetLeds(); });
}

// Calls the logic directly and not as a step; the button text follows when the logic reports
// Change::Measuring.
void CProductionViewBase::ToggleMeasuring()
{
    if (m_logic)
        m_logic->ToggleMeasuring();
}

void CProductionViewBase::SelectAllSteps()
{
    if (m_logic)
        m_logic->SelectAllSteps();
}

void CProductionViewBase::OnStopOnError()
{
    if (!m_logic)
        return;
    // Flips the logic's flag and does not read the box, then sets host and box from it, so all
    // three agree afterwards even if they differed before. The host needs the value because
    // FactoryAppHost::IsStopOnError reads it from there.
    m_logic->m_bStopOnError = !m_logic->m_bStopOnError;
    m_ctx.host.SetStopOnError(m_logic->m_bStopOnError);
    if (auto* box = qobject_cast<QCheckBox*>(m_controls.value(2465)))
        box->setChecked(m_logic->m_bStopOnError);
}

// The log is cleared even without a document; results exist only with a logic.
void CProductionViewBase::OnClearAll()
{
    ui::clearLog();
    if (m_logic)
        m_logic->ClearResults();
}

} // namespace factory
