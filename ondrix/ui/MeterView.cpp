/*
 * Shows the values at the two cursors as times, a grouped list and a phasor diagram. OnUpdate()
 * works out the time between the cursors, writes it back to the document's results and fills the
 * time labels, then calls RefreshMeter(). That makes one text per analog channel, assigns voltages
 * and currents to the phasor slots and rebuilds the list from the texts. The measured values are
 * read from the document, which has to hold current results before an update.
 */
#include "ondrix/ui/MeterView.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "ondrix/ui/GroupCheckListBox.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/PhasorWnd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel* swatch(COLORREF c, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFixedSize(16, 8);
    l->setStyleSheet(QStringLiteral("background-color: %1;").arg(toQColor(c).name()));
    return l;
}

// The comparison is exact and respects letter case, which keeps "mV" and "MV" apart. A channel
// whose unit matches neither this nor isCurrent() gets no phasor but is still listed.
bool isVoltage(const std::string& u)
{
    return u == "V" || u == "mV" || u == "kV" || u == "MV";
}

bool isCurrent(const std::string& u)
{
    return u == "A" || u == "mA" || u == "kA" || u == "MA" || u == "Amps";
}

} // namespace

CMeterView::CMeterView(COndrixDoc* doc, QWidget* parent) : QWidget(parent), m_pDoc(doc)
{
    setObjectName(QStringLiteral("meterView"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(ui::str(txt::MeterTitle), this);
    layout->addWidget(title);
    m_lstMeter = new CGroupCheckListBox(this);
    m_lstMeter->setObjectName(QStringLiteral("meterList"));
    layout->addWidget(m_lstMeter, 1);
    m_wndPhasor = new CPhasorWnd(this);
    m_wndPhasor->setObjectName(QStringLiteral("meterPhasor"));
    QSizePolicy square(QSizePolicy::Preferred, QSizePolicy::Preferred);
    square.setHeightForWidth(true);
    m_wndPhasor->setSizePolicy(square);
    layout->addWidget(m_wndPhasor, 0);
    auto* time = new QGroupBox(ui::str(txt::MeterTime), this);
    auto* grid = new QGridLayout(time);
    m_t1 = new QLabel(time);
    m_t2 = new QLabel(time);
    m_deltaT = new QLabel(time);
    for (QLabel* l : {m_t1, m_t2, m_deltaT})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(swatch(RGB(255, 153, 0), time), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("T1"), time), 0, 1);
    grid->addWidget(m_t1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("msec"), time), 0, 3);
    grid->addWidget(swatch(RGB(0, 255, 0), time), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("T2"), time), 1, 1);
    grid->addWidget(m_t2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("msec"), time), 1, 3);
    grid->addWidget(new QLabel(ui::str(txt::MeterDeltaT), time), 2, 0, 1, 2);
    grid->addWidget(m_deltaT, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("msec"), time), 2, 3);
    layout->addWidget(time);

    m_wndPhasor->m_bInnerCircle = true;
    // Slots 0 to 3 take the first four voltages and 16 to 19 the first four currents.
    // RefreshMeter() sets the pen of any slot it fills, including 4 to 7 and 20 to 23.
    for (int k : {0, 1, 2, 3, 16, 17, 18, 19}) {
        CPhasorWnd::PHASORVECTOR& v = m_wndPhasor->m_Vector[size_t(k)];
        v = {};
        v.nPenWidth = 1;
    }
}

void CMeterView::OnInitialUpdate()
{
    OnUpdate();
}

void CMeterView::OnUpdate()
{
    const COndrixDoc& doc = *m_pDoc;
    const CCOMTRADE& rec = doc.record().m_comtrade;
    // The absolute value makes the distance independent of which cursor is further right.
    const double d = std::abs(doc.m_results.m_dCursor2Sample - doc.m_results.m_dCursor1Sample);
    const char* format = doc.record().m_bRecordLoaded ? "%.03f" : "%.02f";
    // For a data logger the rate field is a factor per sample; otherwise it is samples per second.
    // Cursors 96 samples apart at 4800 give 96 * 1000 / 4800 = 20 ms, and a rate of 0 gives 0
    // instead of a division by zero.
    double between = rec.m_bDataLogger ? doc.record().m_nSampleRate * d
                                       : doc.record().m_nSampleRate > 0 ? d * 1000.0 / doc.record().m_nSampleRate : 0.0;
    // A record with no sampling rate of its own (nrates 0 and a first entry of 0) has no usable
    // sample distance, so the difference of the cursor times is taken.
    if (doc.record().m_bRecordLoaded && !rec.m_bDataLogger && rec.nrates == 0 && !rec.sampcfg.empty() &&
        rec.sampcfg.front().samp == 0)
        between = std::abs(doc.m_results.m_dCursor2Time - doc.m_results.m_dCursor1Time);
    m_pDoc->m_results.m_dDeltaT = between;
    m_strT1 = num::format(format, doc.m_results.m_dCursor1Time);
    m_strT2 = num::format(format, doc.m_results.m_dCursor2Time);
    m_strDeltaT = num::format(format, between);
    m_t1->setText(m_strT1);
    m_t2->setText(m_strT2);
    m_deltaT->setText(m_strDeltaT);
    // Comes last because RefreshMeter() may return early; the times are up to date even then.
    RefreshMeter();
}

void CMeterView::RefreshMeter()
{
    const COndrixDoc& doc = *m_pDoc;
    const CCOMTRADE& rec = doc.record().m_comtrade;
    const int nA = doc.record().m_nAnalogChannels;
    // The loops below index both lists by channel without further checks. While their sizes do not
    // fit the channel count, the previous list and phasors stay as they are.
    if (int(doc.m_prefs.m_analogSel.size()) != nA || int(rec.achcfg.size()) < nA)
        return;
    const bool logger = rec.m_bDataLogger;
    auto value = [](const std::vector<double>& v, int i) {
        return size_t(i) < v.size() ? v[size_t(i)] : ondrix::eval::NoValue;
    };
    // A channel without an evaluation entry is not a gap; value() then supplies NoValue if its
    // result is absent too.
    auto gap = [&](int i) {
        return size_t(i) < doc.m_results.m_eval.channels.size() && !doc.m_results.m_eval.channels[size_t(i)].ok();
    };
    const QString angleSign = ui::str(txt::AngleSign);
    const QString degree = ui::str(txt::DegreeSign);
    // Each channel adds exactly one RMS text, gap or not, so that index i in the list is channel
    // i. The THD texts follow the same rule, except for a data logger, where they stay empty and
    // are not read.
    m_arrRmsText.clear();
    m_arrThdText.clear();
    for (int i = 0; i < nA; ++i) {
        const ACHCFG& cfg = rec.achcfg[size_t(i)];
        const QString name = comtradeText(cfg.ch_id);
        const QString unit = comtradeText(cfg.uu);
        if (gap(i)) {
            // A cursor whose cycle holds a missing sample has no value to show.
            m_arrRmsText << QStringLiteral("%1     no value at the cursor (gap) [%2]").arg(name, unit);
            if (!logger)
                m_arrThdText << QStringLiteral("%1     gap [%]").arg(name);
            continue;
        }
        if (logger) {
            m_arrRmsText << num::format("%s     %7.02f [%s]", qPrintable(name), value(doc.m_results.m_arrRms, i),
                                              qPrintable(unit));
        } else {
            m_arrRmsText << QStringLiteral("%1     %2 %3 %4 %5 [%6]")
                                .arg(name, num::format("%7.02f", value(doc.m_results.m_arrRms, i)), angleSign,
                                     num::format("%5.02f", ondrix::eval::ShownAngle(value(doc.m_results.m_arrAngle, i))), degree, unit);
            m_arrThdText << QStringLiteral("%1     %2 [%]").arg(name, num::format("%7.02f", value(doc.m_results.m_arrThd, i)));
        }
    }

    // Phasors: every pass starts from vectors without a value, so nothing of
    // an earlier cursor stays and a slot no channel fills draws nothing.
    CPhasorWnd& ph = *m_wndPhasor;
    ph.m_bGroupOn.fill(false);
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23}) {
        CPhasorWnd::PHASORVECTOR& v = ph.m_Vector[size_t(k)];
        v.dMag = ondrix::eval::NoValue;
        v.dAngle = 0.0;
        v.bShow = false;
        v.strLabel.clear();
    }
    static const char* const vDefaults[8] = {"Va", "Vb", "Vc", "Vn", "V2a", "V2b", "V2c", "V2n"};
    static const char* const iDefaults[8] = {"Ia", "Ib", "Ic", "In", "I2a", "I2b", "I2c", "I2n"};
    int nv = 0;
    int ni = 0;
    for (int i = 0; i < nA; ++i) {
        const ACHCFG& cfg = rec.achcfg[size_t(i)];
        const bool volt = isVoltage(cfg.uu);
        if (!volt && !isCurrent(cfg.uu))
            continue;
        // A reference, so that the increment at the end of the loop advances the counter of the
        // right kind.
        int& count = volt ? nv : ni;
        // Each kind has eight slots; a ninth voltage or current is left out of the diagram.
        if (count >= 8)
            continue;
        const int base = volt ? 0 : 16;
        // The third voltage goes to slot 0 + 2 = 2, the second current to 16 + 1 = 17.
        CPhasorWnd::PHASORVECTOR& v = ph.m_Vector[size_t(base + count)];
        const double rms = value(doc.m_results.m_arrRms, i);
        const double angle = value(doc.m_results.m_arrAngle, i);
        v.nPenStyle = Qt::SolidLine;
        v.nPenWidth = 1;
        if (gap(i) || !ondrix::eval::HasValue(rms) || !ondrix::eval::HasValue(angle)) {
            // No value at the cursor: the slot stays, without a phasor or a label.
            v.dMag = ondrix::eval::NoValue;
            v.dAngle = 0.0;
            v.bShow = false;
            v.strLabel.clear();
        } else {
            // The lower limit of 0.01 keeps a channel at zero from having a vector of no length.
            v.dMag = rms < 0.01 ? 0.01 : rms;
            v.dAngle = angle;
            v.bShow = true;
            // A selected channel is labelled with its own name, another one by its position: the
            // third voltage is "Vc", the fifth "V2a".
            v.strLabel = doc.m_prefs.m_analogSel[size_t(i)] ? comtradeText(cfg.ch_id)
                                                    : QString::fromLatin1((volt ? vDefaults : iDefaults)[count]);
        }
        // Entries 0 and 1 stand for voltages one to four and five to eight, 4 and 5 for the
        // currents likewise. A group is switched on by its first channel, even if that channel has
        // no value.
        if (count == 0)
            ph.m_bGroupOn[volt ? 0 : 4] = true;
        if (count == 4)
            ph.m_bGroupOn[volt ? 1 : 5] = true;
        // Channels with a gap count too, so the ones after them keep their slots while the cursor
        // moves.
        ++count;
    }

    // Meter list.
    m_lstMeter->ResetContent();
    // Without a user selection every channel counts as selected.
    auto selected = [&](int ch) { return !doc.m_prefs.m_bUserSelection || (size_t(ch) < doc.m_prefs.m_analogSel.size() && doc.m_prefs.m_analogSel[size_t(ch)]); };
    auto colour = [&](int ch) { return size_t(ch) < doc.m_prefs.m_colors.size() ? COLORREF(doc.m_prefs.m_colors[size_t(ch)]) : 0u; };
    if (doc.m_prefs.m_nSortMode == 2) {
        for (int pass = 0; pass < (logger ? 1 : 2); ++pass) {
            const QStringList& texts = pass == 0 ? m_arrRmsText : m_arrThdText;
            const QString suffix = pass == 0 ? QStringLiteral("(RMS)") : QStringLiteral("(THD)");
            for (size_t g = 0; g < doc.m_prefs.m_groupNames.size() && g < doc.m_prefs.m_groupChannels.size(); ++g) {
                if (doc.m_prefs.m_groupNames[g].isEmpty())
                    continue;
                // The list finds groups by name, so the suffix keeps the RMS and THD groups of one
                // name apart.
                const QString name = doc.m_prefs.m_groupNames[g] + suffix;
                if (g < doc.m_prefs.m_groupCheck.size() && doc.m_prefs.m_groupCheck[g])
                    m_lstMeter->AddGroup(name, 2);
                // Group members are numbered from 1: member 1 reads texts[0], and 0 or a number
                // above nA is passed over.
                for (int m : doc.m_prefs.m_groupChannels[g])
                    if (m >= 1 && m <= nA && selected(m - 1))
                        m_lstMeter->AddItem(name, texts[m - 1], 2, colour(m - 1));
            }
        }
    } else {
        for (int pass = 0; pass < (logger ? 1 : 2); ++pass) {
            const QString group = pass == 0 ? QStringLiteral("RMS") : QStringLiteral("THD");
            const QStringList& texts = pass == 0 ? m_arrRmsText : m_arrThdText;
            m_lstMeter->AddGroup(group, 2);
            if (doc.m_prefs.m_bUserSelection && (doc.m_prefs.m_groupCheck.empty() || doc.m_prefs.m_groupCheck[0] == 0))
                m_lstMeter->RemoveGroup(group);
            for (int i = 0; i < nA; ++i)
                if (selected(i))
                    m_lstMeter->AddItem(group, texts[i], 2, colour(i));
        }
    }
    if (m_lstMeter->count() > 0)
        m_lstMeter->setCurrentRow(0);
    m_lstMeter->ShowColorBoxes(true);
    m_lstMeter->ExpandAll();
    // The vectors were written straight into the phasor window's fields, so the repaint has to be
    // requested here.
    ph.update();
}
