/*
 * Builds the contact and LED sheets, whose tabs are logic element pages plus one page for the
 * contact inputs. Each page receives a binding, a function that finds its block and record in
 * whatever document it is given. A logic element page arranges the controls of its table beside a
 * diagram. The diagram is chosen from the page's current register values at each paint, and a page
 * reset triggers that repaint.
 */
#include "settings/ui/ContactPages.h"

#include "model/KVZSetDoc.h"
#include "settings/ContactLogic.h"
#include "settings/ContactTables.h"
#include "settings/ui/LogicDiagrams.h"
#include "settings/ui/PageFonts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace settings;
using settingsui::FontRole;
using settingsui::pageFont;

namespace {

// Draws the element's diagram: the picture of its reset and logic type.
class DiagramWidget : public QWidget {
public:
    explicit DiagramWidget(CLogicElementPage* page) : QWidget(page), m_page(page)
    {
        setFixedSize(settingsui::kDiagramWidth, settingsui::kDiagramHeight);
        setObjectName(QStringLiteral("diagram"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The id is asked for at each paint, so the widget stores no picture that could go stale.
        // A null image leaves the area white.
        const QImage& img = settingsui::logicDiagramImage(m_page->DiagramId());
        if (!img.isNull())
            p.drawImage(0, 0, img);
    }

private:
    CLogicElementPage* m_page;
};

BindingOf logicElementBinding(int index)
{
    // The index is captured by value because the binding is used after this function has returned.
    // The document comes in with each call, so its info pointers are looked up then and not kept.
    return [index](CKVZSetDoc& doc) {
        const ModelContext& ctx = doc.Model();
        const StageSource s =
            logicElementSource(ctx, doc.m_pInfoSetting.get(), doc.m_pInfoEasylogic.get(), index);
        return PageBinding{s.block, s.record, outputRecordBit(ctx, index)};
    };
}

BindingOf contactInputBinding()
{
    return [](CKVZSetDoc& doc) {
        const StageSource s =
            contactInputSource(doc.Model(), doc.m_pInfoSetting.get(), doc.m_pInfoEasylogic.get());
        // No record bit is given here, unlike for the logic elements, so that member keeps its
        // default.
        return PageBinding{s.block, s.record};
    };
}

} // namespace

// --- CLogicElementPage ------------------------------------------------------

CLogicElementPage::CLogicElementPage(bool fourGroup, int outputIndex, QWidget* parent)
    : CTablePage(logicElementTable(fourGroup), logicElementBinding(outputIndex), parent, false),
      m_nOutputIndex(outputIndex)
{
    // The page is white behind its controls, as its diagram is.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void CLogicElementPage::BuildContent()
{
    // The base class has to build first, because Arrange fetches the table's controls by id and
    // places them.
    CTablePage::BuildContent();
    m_title = new QLabel(this);
    m_diagram = new DiagramWidget(this);
    m_title->setObjectName(QStringLiteral("idc_2344"));
    Arrange();
}

void CLogicElementPage::Arrange()
{
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_title);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(Control(2508));
    typeRow->addWidget(Control(2200));
    typeRow->addStretch(1);
    outer->addLayout(typeRow);

    // The input lists line up with the input lines of the diagram.
    auto* body = new QHBoxLayout;
    auto* inputs = new QWidget(this);
    // The holder is as tall as the diagram and sits in the same row, so a y position inside it
    // matches the same y in the diagram.
    inputs->setFixedSize(170, settingsui::kDiagramHeight);
    for (int k = 0; k < 8; ++k) {
        // Ids 2192 to 2199 must all be combo boxes of the table, since the cast is not checked.
        auto* c = static_cast<QComboBox*>(Control(2192 + k));
        c->setParent(inputs);
        c->setMinimumContentsLength(14);
        c->setMaxVisibleItems(20);
        // A list is 26 pixels high and starts 13 above its input line, which centres it there: a
        // line at y = 40 gives a list from 27 to 53.
        c->setGeometry(0, settingsui::logicInputY(k) - 13, 168, 26);
    }
    body->addWidget(inputs);
    body->addWidget(m_diagram);
    body->addStretch(1);
    outer->addLayout(body);

    auto* reset = new QGridLayout;
    reset->addWidget(Control(2420), 0, 0);
    reset->addWidget(Control(2201), 0, 1);
    reset->addWidget(Control(2345), 0, 2);
    // This control may be missing from the table, in which case column 3 stays empty. The other
    // ids in this grid must exist.
    if (QWidget* input = Control(2202))
        reset->addWidget(input, 0, 3);
    reset->addWidget(Control(2343), 1, 0);
    Control(2275)->setMaximumWidth(90);
    reset->addWidget(Control(2275), 1, 1);
    reset->addWidget(Control(2685), 1, 2);
    // Column 4 holds nothing and takes the spare width, which keeps the controls together on the
    // left.
    reset->setColumnStretch(4, 1);
    outer->addLayout(reset);
    outer->addStretch(1);
}

int CLogicElementPage::DiagramId() const
{
    const auto env = Env();
    // Without a bound stage there are no registers to read the two types from.
    if (!env || !env->stage)
        return 0;
    return logicDiagramId(env->ctx, int(registerValue(off(kResetTypeOffset), *env)),
                          int(registerValue(off(kLogicTypeOffset), *env)));
}

void CLogicElementPage::AfterReset(const PageEnv& env)
{
    m_title->setText(outputPageTitle(env.ctx, m_nOutputIndex));
    m_title->setFont(pageFont(FontRole::Group));
    // The reset may have brought other reset or logic types, so the diagram is repainted and looks
    // up its id again.
    m_diagram->update();
}

// --- CContectPage -----------------------------------------------------------

CContectPage::CContectPage(const ModelContext& ctx, QWidget* parent)
    : CNestedSheetPage(QStringLiteral("Contact In/Out"), ctx, contactSheetTabTitles, parent)
{
    SetTabStyle(true, QStringLiteral("QTabBar::tab { min-width: 70px; }"));
    // These models get no pages here, though the tab style above still applies.
    if (ctx.IsVANTE())
        return;
    AddPage(std::make_unique<CTablePage>(contactInputTable(), contactInputBinding()));
    // The page count includes the contact input page added above, so a count of 9 leaves records 0
    // to 7.
    const int records = contactSheetPageCount(ctx) - 1;
    for (int k = 0; k < records; ++k)
        AddPage(std::make_unique<CLogicElementPage>(ctx.IsTOVK(), k));
}

// --- CLEDPage ---------------------------------------------------------------

CLEDPage::CLEDPage(const ModelContext& ctx, QWidget* parent)
    : CNestedSheetPage(QStringLiteral("LED"), ctx, ledSheetTabTitles, parent)
{
    // At most four tabs are added. A tab's position is not its record number, so the record is
    // looked up for each tab.
    for (int j = 0; j < ledSheetPageCount(ctx) && j < 4; ++j)
        AddPage(std::make_unique<CLogicElementPage>(ctx.IsTOVK(), recordIndexOfLedTab(ctx, j)));
}
