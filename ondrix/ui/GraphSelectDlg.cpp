/*
 * Lets the user choose which analog and digital channels are drawn and whether values are shown as
 * primary or secondary. The lists are filled on the first show, not in the constructor, from the
 * visibility flags of the document's charts. Charts are addressed by index with the analog ones
 * first, so the index of the first digital chart depends on the sort mode. Accepting the dialog
 * reads the ticks back into the preferences and raises the document's rebuild flag; no chart is
 * changed here.
 */
#include "ondrix/ui/GraphSelectDlg.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "ondrix/ui/GroupCheckListBox.h"
#include "ondrix/ui/OndrixDoc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Folds item states into one header state: 0 when none is set, 1 when all are, 2 when they are
// mixed. For {true, false}, any ends true and all ends false, which gives 2. An empty vector
// leaves all true, so any has to be tested first; the result is then 0.
int derived(const std::vector<bool>& states)
{
    bool any = false;
    bool all = true;
    for (bool s : states) {
        any = any || s;
        all = all && s;
    }
    return !any ? 0 : all ? 1 : 2;
}

} // namespace

CGraphSelectDlg::CGraphSelectDlg(COndrixDoc* doc, QWidget* parent) : QDialog(parent), m_pDoc(doc)
{
    setObjectName(QStringLiteral("graphSelect"));
    setWindowTitle(ui::str(txt::GraphSelectTitle));
    m_bPrimary = doc->m_prefs.m_strDisplayPS == u"P";
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(ui::str(txt::AnalogSignal), this), 0, 0);
    m_lstAnalog = new CGroupCheckListBox(this);
    m_lstAnalog->setObjectName(QStringLiteral("analogList"));
    layout->addWidget(m_lstAnalog, 1, 0, 3, 1);
    auto* option = new QGroupBox(ui::str(txt::GraphOption), this);
    auto* ov = new QVBoxLayout(option);
    m_primary = new QRadioButton(ui::str(txt::PrimaryValues), option);
    m_secondary = new QRadioButton(ui::str(txt::SecondaryValues), option);
    ov->addWidget(m_primary);
    ov->addWidget(m_secondary);
    layout->addWidget(option, 1, 1);
    auto* config = new QGroupBox(ui::str(txt::SetUserConfig), this);
    auto* cv = new QVBoxLayout(config);
    m_userConfig = new QCheckBox(QStringLiteral("Set User Config"), config);
    cv->addWidget(m_userConfig);
    layout->addWidget(config, 2, 1);
    layout->addWidget(new QLabel(ui::str(txt::DigitalSignal), this), 0, 2);
    m_lstDigital = new CGroupCheckListBox(this);
    m_lstDigital->setObjectName(QStringLiteral("digitalList"));
    layout->addWidget(m_lstDigital, 1, 2, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphSelectDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 4, 0, 1, 3);
    // clicked is emitted for a user's click but not for setChecked, so presetting the button in
    // OnInitDialog does not write the preference back.
    connect(m_primary, &QRadioButton::clicked, this, &CGraphSelectDlg::OnPrimary);
    connect(m_secondary, &QRadioButton::clicked, this, &CGraphSelectDlg::OnSecondary);
    connect(m_userConfig, &QCheckBox::toggled, this, [this](bool on) { m_bUserConfig = on; });
    resize(640, 400);
}

// Fills the lists on the first show only; a later show must not overwrite ticks the user has
// already changed.
void CGraphSelectDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// The lists show what the charts show: each series' visibility.
void CGraphSelectDlg::OnInitDialog()
{
    m_initialised = true;
    COndrixDoc& doc = *m_pDoc;
    CGlyndtChart& charts = doc.m_frChart;
    (m_bPrimary ? m_primary : m_secondary)->setChecked(true);
    m_userConfig->setChecked(m_bUserConfig);
    m_lstAnalog->ResetContent();
    m_lstDigital->ResetContent();
    const int nA = doc.record().m_nAnalogChannels;
    // Ends up as the number of chart indexes reserved for analog charts, and so as the index of
    // the first digital chart. With 8 analog channels outside sort mode 2, digital channel 3
    // (counted from 0) is chart 11; in mode 2 with 3 scale groups it is chart 6.
    int A = 0;
    if (doc.m_prefs.m_nSortMode == 2) {
        A = doc.m_prefs.m_nScaleGroups;
        for (int g = 0; g < A && g < charts.GetChartCount() && size_t(g) < doc.m_prefs.m_groupChannels.size(); ++g) {
            // In this mode chart g draws the whole scale group g, with one series per member.
            const CMLineChart& c = *charts.GetChart(g);
            const std::vector<int>& members = doc.m_prefs.m_groupChannels[size_t(g)];
            const QString name = size_t(g) < doc.m_prefs.m_groupNames.size() ? doc.m_prefs.m_groupNames[size_t(g)] : QString();
            if (name.isEmpty() || members.empty())
                continue;
            std::vector<bool> states;
            // A chart has flags for MaxSeries series only, so members beyond that get neither a
            // state nor a row.
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k)
                states.push_back(c.m_bSeriesVisible[k]);
            // AddItem leaves the state of an existing header alone, so the header state is worked
            // out beforehand and passed in.
            m_lstAnalog->AddGroup(name, derived(states));
            for (size_t k = 0; k < states.size(); ++k)
                if (members[k] >= 1 && size_t(members[k]) <= doc.record().m_comtrade.achcfg.size())
                    m_lstAnalog->AddItem(name, comtradeText(doc.record().m_comtrade.achcfg[size_t(members[k] - 1)].ch_id),
                                         states[k] ? 1 : 0, RGB(255, 255, 255));
        }
    } else {
        A = nA;
        std::vector<bool> states;
        // Outside mode 2 each analog channel has a chart of its own, so its first series decides.
        for (int i = 0; i < nA && i < charts.GetChartCount(); ++i)
            states.push_back(charts.GetChart(i)->m_bSeriesVisible[0]);
        if (nA > 0) {
            const QString analog = QStringLiteral("Analog");
            m_lstAnalog->AddGroup(analog, derived(states));
            // Runs over states, not nA, because there may be fewer charts than channels. The title
            // is copied before the underscores are removed, so the chart keeps its own.
            for (int i = 0; i < int(states.size()); ++i)
                m_lstAnalog->AddItem(analog, QString(charts.GetChart(i)->m_strYTitle).remove(u'_'), states[size_t(i)] ? 1 : 0,
                                     RGB(255, 255, 255));
        }
    }
    // Counts digital channels across all groups. With groups of 3 and 2 channels, the second group
    // starts at d = 3.
    int d = 0;
    for (size_t grp = 0; grp < doc.m_prefs.m_digitalGroupName.size() && grp < doc.m_prefs.m_digitalGroupSize.size(); ++grp) {
        const QString name = doc.m_prefs.m_digitalGroupName[grp];
        std::vector<bool> states;
        // Looks ahead from d without advancing it; the item loop below starts at the same channel
        // and moves d on.
        for (int k = 0; k < doc.m_prefs.m_digitalGroupSize[grp]; ++k)
            if (const CMLineChart* c = charts.GetChart(A + d + k))
                states.push_back(c->m_bVisible);
        m_lstDigital->AddGroup(name, derived(states));
        for (int k = 0; k < doc.m_prefs.m_digitalGroupSize[grp] && d < int(doc.record().m_comtrade.dchcfg.size()); ++k, ++d) {
            const CMLineChart* c = charts.GetChart(A + d);
            m_lstDigital->AddItem(name, comtradeText(doc.record().m_comtrade.dchcfg[size_t(d)].name),
                                  c && c->m_bSeriesVisible[0] ? 1 : 0, RGB(255, 255, 255));
        }
    }
    for (CGroupCheckListBox* l : {m_lstAnalog, m_lstDigital}) {
        if (l->count() > 0)
            l->setCurrentRow(0);
        l->ShowGroupChecks(true);
        l->ShowItemChecks(true);
        l->ExpandAll();
    }
}

void CGraphSelectDlg::OnPrimary()
{
    // The choice reaches the preferences at the click itself, without waiting for OnOK.
    m_pDoc->m_prefs.m_strDisplayPS = QStringLiteral("P");
    m_bPrimary = true;
}

void CGraphSelectDlg::OnSecondary()
{
    m_pDoc->m_prefs.m_strDisplayPS = QStringLiteral("S");
    m_bPrimary = false;
}

void CGraphSelectDlg::OnOK()
{
    // If the dialog was never shown, the lists are still empty and would read as nothing selected,
    // so they are filled from the charts first.
    if (!m_initialised)
        OnInitDialog();
    COndrixDoc& doc = *m_pDoc;
    const int nA = doc.record().m_nAnalogChannels;
    // Only added entries get the default; existing ones keep their value. In mode 2 a channel that
    // belongs to no listed group therefore keeps its earlier selection.
    doc.m_prefs.m_analogSel.resize(size_t(nA), 0);
    doc.m_prefs.m_digitalSel.resize(size_t(doc.record().m_nDigitalChannels), 0);
    doc.m_prefs.m_analogShown.resize(size_t(nA), 1);
    int any = 0;
    // Joins the names of a group's selected channels, each followed by a comma, as in "IA,IB,". It
    // reads m_analogSel, so the ticks must be stored before it is called.
    auto rebuildName = [&](size_t g) {
        QString text;
        for (int m : doc.m_prefs.m_groupChannels[g])
            if (m >= 1 && m <= nA && doc.m_prefs.m_analogSel[size_t(m - 1)])
                text += comtradeText(doc.record().m_comtrade.achcfg[size_t(m - 1)].ch_id) + u',';
        return text;
    };
    if (doc.m_prefs.m_nSortMode == 2) {
        doc.m_prefs.m_groupNamesCopy.assign(size_t(doc.m_prefs.m_nScaleGroups), QString());
        doc.m_prefs.m_groupCheck.resize(size_t(doc.m_prefs.m_nScaleGroups), 0);
        for (size_t g = 0; g < size_t(doc.m_prefs.m_nScaleGroups) && g < doc.m_prefs.m_groupNames.size() && g < doc.m_prefs.m_groupChannels.size();
             ++g) {
            // A copy, because the stored name is replaced at the end of this pass while the list
            // still knows the group by the old one.
            const QString name = doc.m_prefs.m_groupNames[g];
            if (name.isEmpty() || !m_lstAnalog->FindGroup(name))
                continue;
            doc.m_prefs.m_groupCheck[g] = unsigned(m_lstAnalog->GetGroupCheck(name));
            const std::vector<int>& members = doc.m_prefs.m_groupChannels[g];
            for (size_t k = 0; k < members.size(); ++k)
                if (members[k] >= 1 && members[k] <= nA)
                    doc.m_prefs.m_analogSel[size_t(members[k] - 1)] = unsigned(m_lstAnalog->GetItemCheck(name, int(k)) == 1);
            any |= m_lstAnalog->GetGroupCheck(name);
            doc.m_prefs.m_groupNamesCopy[g] = rebuildName(g);
            doc.m_prefs.m_groupNames[g] = doc.m_prefs.m_groupNamesCopy[g];
        }
    } else if (nA > 0) {
        const QString analog = QStringLiteral("Analog");
        doc.m_prefs.m_groupCheck.assign(1, unsigned(m_lstAnalog->GetGroupCheck(analog)));
        for (int i = 0; i < nA; ++i) {
            doc.m_prefs.m_analogSel[size_t(i)] = unsigned(m_lstAnalog->GetItemCheck(analog, i) == 1);
            doc.m_prefs.m_analogShown[size_t(i)] = int(doc.m_prefs.m_analogSel[size_t(i)]);
        }
        any = m_lstAnalog->GetGroupCheck(analog);
        // The list has a single group here, yet the scale group names are rebuilt too, so that
        // they match the new selection.
        doc.m_prefs.m_groupNamesCopy.assign(size_t(doc.m_prefs.m_nScaleGroups), QString());
        for (size_t g = 0; g < size_t(doc.m_prefs.m_nScaleGroups) && g < doc.m_prefs.m_groupChannels.size() && g < doc.m_prefs.m_groupNames.size(); ++g) {
            doc.m_prefs.m_groupNamesCopy[g] = rebuildName(g);
            doc.m_prefs.m_groupNames[g] = doc.m_prefs.m_groupNamesCopy[g];
        }
    }
    // Flattens group and position into one channel index, in the same order in which OnInitDialog
    // added the items.
    int d = 0;
    for (size_t grp = 0; grp < doc.m_prefs.m_digitalGroupName.size() && grp < doc.m_prefs.m_digitalGroupSize.size(); ++grp)
        for (int k = 0; k < doc.m_prefs.m_digitalGroupSize[grp] && size_t(d) < doc.m_prefs.m_digitalSel.size(); ++k, ++d) {
            const int v = m_lstDigital->GetItemCheck(doc.m_prefs.m_digitalGroupName[grp], k) == 1 ? 1 : 0;
            doc.m_prefs.m_digitalSel[size_t(d)] = unsigned(v);
            any |= v;
        }
    // With nothing ticked in either list, all analog channels are selected so that the selection
    // is never stored empty; the digital ones stay off.
    if (any == 0) {
        if (doc.m_prefs.m_groupCheck.empty())
            doc.m_prefs.m_groupCheck.resize(1, 0);
        doc.m_prefs.m_groupCheck[0] = 1;
        std::fill(doc.m_prefs.m_analogSel.begin(), doc.m_prefs.m_analogSel.end(), 1u);
    }
    // The flags must be set before accept closes the dialog, so that its caller finds them in the
    // document.
    doc.m_prefs.m_bUserSelection = 1;
    doc.m_bRebuildCharts = 1;
    accept();
}
