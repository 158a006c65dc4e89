/*
 * Builds the document's list of charts and sets their data, Y ranges and visibility from the
 * record and the preferences. Charts are told apart by index alone: the first AnalogChartCount
 * entries hold analog values and digital channel d sits at that count plus d, so the sort mode and
 * group count must stay the same between CreateCharts and the later calls. CreateCharts sizes the
 * series, FillChartData writes into them and ends with AutoScaleY. InitSelection derives a
 * selection from the record and preferences, and ApplySelection turns the stored selection into
 * visible flags.
 */
#include "ondrix/ui/ChartStack.h"

#include "common/UserMessages.h"
#include "ondrix/ui/OndrixDoc.h"

#include <algorithm>
#include <cmath>

namespace ondrix::stack {

namespace {

constexpr int AnalogYGrid = 2;
constexpr int XLabels = 9;
constexpr int DigitalWeight = 10;

} // namespace

int AnalogChartCount(const COndrixDoc& doc)
{
    return doc.m_prefs.m_nSortMode == 2 ? doc.m_prefs.m_nScaleGroups : doc.record().m_nAnalogChannels;
}

void CreateCharts(COndrixDoc& doc, int samples, int viewHeight)
{
    CGlyndtChart& charts = doc.m_frChart;
    // The list must be empty first, because the other functions count chart indexes from the first
    // chart added below.
    while (charts.GetChartCount() > 0)
        charts.RemoveChart(0);
    const CCOMTRADE& rec = doc.record().m_comtrade;
    const int N = samples;
    const int nA = doc.record().m_nAnalogChannels;

    auto common = [&](CMLineChart& c) {
        c.Clear();
        c.m_nDecimals = 0;
        c.m_nSampNum = N;
        c.m_nXLabels = XLabels;
        c.m_bDrawPlot = doc.m_prefs.m_bShowPlot != 0;
        c.m_bDrawTitles = doc.m_prefs.m_bShowTitles != 0;
        c.m_bDrawTicks = doc.m_prefs.m_bShowTicks != 0;
    };
    auto analog = [&](CMLineChart& c) {
        // X labels are off for now; InitSelection and ApplySelection switch them on for the last
        // chart shown.
        c.m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagTitle | CMLineChart::FlagXTitle |
                                CMLineChart::FlagYTitleVertical);
        c.m_nYGrid = AnalogYGrid;
    };
    // A channel without a colour of its own gets 0, which is black. A negative channel becomes a
    // huge size_t and takes the same way out.
    auto colour = [&](int ch) { return size_t(ch) < doc.m_prefs.m_colors.size() ? COLORREF(doc.m_prefs.m_colors[size_t(ch)]) : 0u; };
    if (doc.m_prefs.m_nSortMode == 2) {
        // Half the view height is shared out by the number of analog channels, not of groups:
        // height 600 with 6 channels gives each group chart the weight 50.
        const int height = nA > 0 ? (std::max(viewHeight, 1) / 2) / nA : 1;
        for (int g = 0; g < doc.m_prefs.m_nScaleGroups; ++g) {
            auto c = std::make_unique<CMLineChart>();
            common(*c);
            analog(*c);
            c->m_strYTitle = size_t(g) < doc.m_prefs.m_groupNames.size() ? doc.m_prefs.m_groupNames[size_t(g)] : QString();
            const std::vector<int>& members =
                size_t(g) < doc.m_prefs.m_groupChannels.size() ? doc.m_prefs.m_groupChannels[size_t(g)] : std::vector<int>();
            // Member numbers count from 1, hence the - 1 below. Members beyond MaxSeries get no
            // series, here as in FillChartData and ApplySelection.
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k) {
                c->m_crSeries[k] = colour(members[k] - 1);
                c->m_bSeriesVisible[k] = true;
                // The series get their full length here; FillChartData stays within it and does
                // not grow them. A negative N counts as 0.
                c->m_Series[k].assign(size_t(std::max(N, 0)), 0.0);
            }
            c->m_nHeightWeight = std::max(height, 1);
            charts.AddChart(std::move(c));
        }
    } else {
        for (int ch = 0; ch < nA; ++ch) {
            auto c = std::make_unique<CMLineChart>();
            common(*c);
            analog(*c);
            c->m_strYTitle = comtradeText(rec.achcfg[size_t(ch)].ch_id);
            c->m_crSeries[0] = colour(ch);
            c->m_bSeriesVisible[0] = true;
            c->m_Series[0].assign(size_t(std::max(N, 0)), 0.0);
            c->m_nHeightWeight = size_t(ch) < doc.m_prefs.m_scaleWindow.size() ? doc.m_prefs.m_scaleWindow[size_t(ch)] : 20;
            charts.AddChart(std::move(c));
        }
    }
    for (const DCHCFG& d : rec.dchcfg) {
        auto c = std::make_unique<CMLineChart>();
        common(*c);
        c->m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagYLabels | CMLineChart::FlagTitle |
                                 CMLineChart::FlagXTitle | CMLineChart::FlagYTitleVertical);
        c->m_strYTitle = comtradeText(d.name);
        c->m_crSeries[0] = RGB(255, 255, 0);
        c->m_Series[0].assign(size_t(std::max(N, 0)), 0.0);
        // A reserve channel still gets its chart, hidden, so that the index of a digital chart
        // keeps matching its channel. InitSelection and ApplySelection set these flags anew.
        const bool shown = !d.name.starts_with("Reserve");
        c->m_bSeriesVisible[0] = shown;
        c->m_bVisible = shown;
        // The range is fixed here, since AutoScaleY stops at the last analog chart.
        c->m_dYMin = -1.0;
        c->m_dYMax = 1.0;
        c->m_nHeightWeight = DigitalWeight;
        c->m_bStepMode = true;
        charts.AddChart(std::move(c));
    }
}

void FillChartData(COndrixDoc& doc, int samples)
{
    const CCOMTRADE& rec = doc.record().m_comtrade;
    CGlyndtChart& charts = doc.m_frChart;
    // Limited by the request and by the record, so the digital values below are not read past the
    // record's last sample.
    const size_t N = std::min(size_t(std::max(samples, 0)), rec.data.size());
    const bool toSecondary = doc.record().m_strRecordPS == u"P" && doc.m_prefs.m_strDisplayPS == u"S";
    const bool toPrimary = doc.record().m_strRecordPS == u"S" && doc.m_prefs.m_strDisplayPS == u"P";
    auto fill = [&](std::vector<double>& series, int ch) {
        if (ch < 0 || ch >= rec.nA)
            return;
        const ACHCFG& cfg = rec.achcfg[size_t(ch)];
        // With primary 1000 and secondary 1 the ratio is 1000: a record in primary values shown as
        // secondary is multiplied by 0.001, the other way round by 1000. A secondary of 0 makes
        // the ratio infinite or not a number, a primary of 0 makes it 0; such a channel keeps its
        // recorded values.
        const double ratio = cfg.primary / cfg.secondary;
        const bool convert = (toSecondary || toPrimary) && std::isfinite(ratio) && ratio != 0.0;
        const std::span<const double> v = rec.Scaled(ch);
        const double f = !convert ? 1.0 : toSecondary ? 1.0 / ratio : ratio;
        for (size_t i = 0; i < N && i < series.size() && i < v.size(); ++i)
            series[i] = v[i] * f;
    };
    const int A = AnalogChartCount(doc);
    for (int a = 0; a < A && a < charts.GetChartCount(); ++a) {
        CMLineChart& c = *charts.GetChart(a);
        if (doc.m_prefs.m_nSortMode == 2) {
            if (size_t(a) >= doc.m_prefs.m_groupChannels.size())
                continue;
            const std::vector<int>& members = doc.m_prefs.m_groupChannels[size_t(a)];
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k)
                fill(c.m_Series[k], members[k] - 1);
        } else {
            fill(c.m_Series[0], a);
        }
    }
    const size_t nD = size_t(std::max(rec.nD, 0));
    const bool ascii = rec.m_dataType == CCOMTRADE::DataType::Ascii;
    for (size_t d = 0; d < nD && A + int(d) < charts.GetChartCount(); ++d) {
        std::vector<double>& series = charts.GetChart(A + int(d))->m_Series[0];
        // ASCII states lie sample after sample, nD to a sample: with nD = 8, channel 3 of sample 2
        // is at 2 * 8 + 3 = 19. Other data types are read through stateBit.
        for (size_t i = 0; i < N && i < series.size(); ++i)
            series[i] = ascii ? double(rec.data.digital[i * nD + d]) : double(rec.data.stateBit(i, d));
    }
    AutoScaleY(doc, 1, int(N));
}

// Missing samples are left out.
void AutoScaleY(COndrixDoc& doc, int from, int to)
{
    const bool logger = doc.record().m_comtrade.m_bDataLogger;
    CGlyndtChart& charts = doc.m_frChart;
    for (int a = 0; a < AnalogChartCount(doc) && a < charts.GetChartCount(); ++a) {
        CMLineChart& c = *charts.GetChart(a);
        // Starting both at 0 keeps the zero line within the range, even when the values lie on one
        // side of it.
        double lo = 0.0;
        double hi = 0.0;
        for (const std::vector<double>& s : c.m_Series) {
            for (int i = std::max(from, 0); i < to && size_t(i) < s.size(); ++i) {
                const double v = s[size_t(i)];
                if (std::isnan(v))
                    continue;
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
        // Both are still 0 when there were just zeros or missing samples; a range of -1 .. 1 keeps
        // the axis from having no height.
        if (lo == hi) {
            lo = -1.0;
            hi = 1.0;
        }
        // The larger side sets both limits, which puts zero in the middle: lo = -30 and hi = 12
        // give -30 .. 30, and the margin below makes it -35 .. 35. A data logger whose hi is the
        // larger side keeps its own lo.
        if (std::abs(hi) < std::abs(lo)) {
            c.m_dYMax = -lo;
            c.m_dYMin = lo;
        } else {
            c.m_dYMax = hi;
            c.m_dYMin = logger ? lo : -hi;
        }
        // Data logger charts get no margin.
        if (logger)
            continue;
        if (c.m_dYMax >= 100)
            c.m_dYMax += 20;
        else if (c.m_dYMax > 10)
            c.m_dYMax += 5;
        else
            c.m_dYMax += 2;
        if (c.m_dYMin <= -100)
            c.m_dYMin -= 20;
        else if (c.m_dYMin <= -10)
            c.m_dYMin -= 5;
        else
            c.m_dYMin -= 2;
    }
}

// Needs the charts from CreateCharts. The selection is stored for analog and digital channels, but
// visibility is set here on the digital charts; the analog charts follow with ApplySelection.
void InitSelection(COndrixDoc& doc)
{
    if (doc.record().m_strRecordName.isEmpty()) {
        ui::messageBox(QStringLiteral("Init file not found!"), ui::Icon::Warning);
        return;
    }
    const CCOMTRADE& rec = doc.record().m_comtrade;
    const size_t nA = size_t(doc.record().m_nAnalogChannels);
    doc.m_prefs.m_analogSel.resize(nA, 0);
    if (doc.m_prefs.m_nSortMode == 2) {
        // Group members count from 1; numbers outside 1 .. nA are skipped. A channel in several
        // groups is simply marked again.
        for (const std::vector<int>& members : doc.m_prefs.m_groupChannels)
            for (int m : members)
                if (m >= 1 && size_t(m) <= nA)
                    doc.m_prefs.m_analogSel[size_t(m - 1)] = 1;
    } else {
        // With user configuration 1 the stored choice applies as far as it reaches; otherwise the
        // channel is selected.
        for (size_t c = 0; c < nA; ++c)
            doc.m_prefs.m_analogSel[c] =
                doc.m_nUserConfig == 1 && c < doc.m_prefs.m_analogShown.size() ? unsigned(doc.m_prefs.m_analogShown[c]) : 1u;
    }

    doc.m_prefs.m_digitalSel.resize(size_t(std::max(rec.nD, 0)), 0);
    size_t k = 0;
    // k runs on across the groups: sizes 16 and 8 cover channels 0 .. 15 and then 16 .. 23. The
    // inner test stops it at the last digital channel.
    for (int groupSize : doc.m_prefs.m_digitalGroupSize) {
        for (int i = 0; i < groupSize && k < doc.m_prefs.m_digitalSel.size(); ++i, ++k) {
            // Sixteen channels share a word: k = 19 is bit 3 of word 1. Where status_mask has no
            // such word, status_or is used, and without either the channel is not selected.
            const size_t w = k / 16;
            const std::uint16_t word = w < rec.status_mask.size() ? rec.status_mask[w]
                                       : w < rec.status_or.size() ? rec.status_or[w]
                                                                  : 0;
            doc.m_prefs.m_digitalSel[k] = (word >> (k % 16)) & 1u;
        }
    }

    CGlyndtChart& charts = doc.m_frChart;
    const int A = AnalogChartCount(doc);
    int lastShown = -1;
    for (size_t d = 0; d < doc.m_prefs.m_digitalSel.size() && A + int(d) < charts.GetChartCount(); ++d) {
        CMLineChart& c = *charts.GetChart(A + int(d));
        const bool shown = doc.m_prefs.m_digitalSel[d] != 0;
        c.m_bSeriesVisible[0] = shown;
        c.m_bVisible = shown;
        if (shown) {
            // A chart may still carry the labels from an earlier call; they are taken off here and
            // given to the last one shown after the loop.
            c.m_nFlags &= ~unsigned(CMLineChart::FlagXLabels);
            lastShown = A + int(d);
        }
    }
    // With no digital chart shown, the labels go to the last analog chart. Without analog charts
    // this is -1, which the next test catches.
    if (lastShown < 0)
        lastShown = A - 1;
    if (lastShown >= 0 && lastShown < charts.GetChartCount())
        charts.GetChart(lastShown)->m_nFlags |= CMLineChart::FlagXLabels;
}

void ApplySelection(COndrixDoc& doc)
{
    CGlyndtChart& charts = doc.m_frChart;
    const int A = AnalogChartCount(doc);
    auto selected = [&](int ch) { return ch >= 0 && size_t(ch) < doc.m_prefs.m_analogSel.size() && doc.m_prefs.m_analogSel[size_t(ch)] != 0; };
    for (int a = 0; a < A && a < charts.GetChartCount(); ++a) {
        CMLineChart& c = *charts.GetChart(a);
        if (doc.m_prefs.m_nSortMode == 2) {
            bool any = false;
            // A named empty list lets both branches yield a reference, so the member list is not
            // copied.
            static const std::vector<int> none;
            const std::vector<int>& members = size_t(a) < doc.m_prefs.m_groupChannels.size() ? doc.m_prefs.m_groupChannels[size_t(a)] : none;
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k) {
                c.m_bSeriesVisible[k] = selected(members[k] - 1);
                any = any || c.m_bSeriesVisible[k];
            }
            // One selected member is enough to show the group chart; an empty group is hidden.
            c.m_bVisible = any;
        } else {
            c.m_bVisible = selected(a);
            c.m_bSeriesVisible[0] = c.m_bVisible;
        }
    }
    for (int d = 0; A + d < charts.GetChartCount(); ++d) {
        // A digital channel beyond the end of the selection is hidden.
        const bool shown = size_t(d) < doc.m_prefs.m_digitalSel.size() && doc.m_prefs.m_digitalSel[size_t(d)] != 0;
        charts.GetChart(A + d)->m_bVisible = shown;
        charts.GetChart(A + d)->m_bSeriesVisible[0] = shown;
    }
    int last = -1;
    for (int i = 0; i < charts.GetChartCount(); ++i) {
        CMLineChart& c = *charts.GetChart(i);
        if (c.m_bVisible) {
            // Clearing the flag on visible charts before setting it once below leaves one labelled
            // chart in view. A hidden chart may keep its flag, which is cleared when a later call
            // finds it visible.
            c.m_nFlags &= ~unsigned(CMLineChart::FlagXLabels);
            last = i;
        }
    }
    if (last >= 0)
        charts.GetChart(last)->m_nFlags |= CMLineChart::FlagXLabels;
}

} // namespace ondrix::stack
