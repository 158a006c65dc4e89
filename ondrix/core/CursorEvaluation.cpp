/*
 * Feeds the record's analog channels to the evaluation routines and puts the answers into the
 * document's results. EvaluateAtCursor has to run first: EvaluateDifferential takes the RMS
 * values, angles and second harmonics from the results it left there. Both cover the same
 * channels, counted by evaluatedChannels, and index the result arrays by channel.
 */
#include "ondrix/core/CursorEvaluation.h"

#include "common/Numbers.h"
#include "ondrix/core/OndrixDocData.h"

#include <algorithm>

namespace ondrix {

namespace {

int evaluatedChannels(const COndrixDocData& doc)
{
    // The two counts can differ: a failed read may leave a partial channel list while the document
    // still holds the previous record's count. The smaller one keeps the indexing inside both.
    return std::min(doc.record().m_nAnalogChannels, int(doc.record().m_comtrade.achcfg.size()));
}

} // namespace

void EvaluateAtCursor(COndrixDocData& doc, long s, int cycleSamples)
{
    const CCOMTRADE& rec = doc.record().m_comtrade;
    const int nA = evaluatedChannels(doc);
    // A conversion is needed just when the record and the display disagree, one "P" and the other
    // "S". Equal or other texts leave the values as stored.
    eval::Conversion conversion = eval::Conversion::None;
    if (doc.record().m_strRecordPS == u"P" && doc.m_prefs.m_strDisplayPS == u"S")
        conversion = eval::Conversion::ToSecondary;
    else if (doc.record().m_strRecordPS == u"S" && doc.m_prefs.m_strDisplayPS == u"P")
        conversion = eval::Conversion::ToPrimary;
    std::vector<eval::ChannelInput> inputs(size_t(std::max(nA, 0)));
    for (int c = 0; c < nA; ++c) {
        const ACHCFG& cfg = rec.achcfg[size_t(c)];
        eval::ChannelInput& in = inputs[size_t(c)];
        in.samples = rec.Scaled(c);
        in.params.cycleSamples = cycleSamples;
        in.params.primary = cfg.primary;
        in.params.secondary = cfg.secondary;
        in.params.conversion = conversion;
        in.params.voltUnit = cfg.uu == "V";
        in.params.dataLogger = rec.m_bDataLogger;
        in.skew = cfg.skew;
    }
    eval::ReferenceRules rules;
    rules.stationName = rec.station_name;
    rules.docStation = doc.record().m_strStation.toStdString();
    rules.baseChannel = doc.m_nBaseChannel;
    rules.lineFrequency = rec.lf;
    // A copy, because the result is assigned to the same member that the previous evaluation comes
    // from.
    const eval::CursorEvaluation previous = doc.m_results.m_eval;
    doc.m_results.m_eval = eval::EvaluateChannels(inputs, s, rules, &previous);
    doc.m_results.m_arrRms = doc.m_results.m_eval.rms;
    doc.m_results.m_arrAngle = doc.m_results.m_eval.angle;
    doc.m_results.m_arrThd = doc.m_results.m_eval.thd;
}

void EvaluateDifferential(COndrixDocData& doc)
{
    const CCOMTRADE& rec = doc.record().m_comtrade;
    const int nA = evaluatedChannels(doc);
    std::vector<eval::DiffChannel> channels(static_cast<size_t>(nA));
    doc.m_results.m_arrHarm2.assign(size_t(nA), QString());
    doc.m_results.m_arrDiffHarm2.assign(size_t(nA), QString());
    int k = 0;
    for (int c = 0; c < nA; ++c) {
        const ACHCFG& cfg = rec.achcfg[size_t(c)];
        // Not bounds-checked, so the last evaluation must belong to this record.
        const eval::ACHEVAL& e = doc.m_results.m_eval.channels[size_t(c)];
        eval::DiffChannel& d = channels[size_t(c)];
        d.name = cfg.ch_id;
        d.difCur = size_t(c) < doc.m_prefs.m_difCur.size() && doc.m_prefs.m_difCur[size_t(c)] != 0;
        // Wider than the exact "V" test above: a unit of "kV" or a capital V in the name is
        // enough.
        d.voltage = cfg.uu.find('V') != std::string::npos || cfg.ch_id.find('V') != std::string::npos;
        d.color = size_t(c) < doc.m_prefs.m_colors.size() ? doc.m_prefs.m_colors[size_t(c)] : 0;
        d.rms = doc.m_results.m_arrRms[size_t(c)];
        d.angle = doc.m_results.m_arrAngle[size_t(c)];
        d.harm2Rms = e.ok() ? e.harm2Rms : eval::NoValue;
        d.harm2Angle = e.ok() ? e.harm2Angle : eval::NoValue;
        doc.m_results.m_arrHarm2[size_t(c)] = num::format("%.02f", d.harm2Rms);
        // Packed without gaps: with channels 0 and 2 marked, their texts land in entries 0 and 1
        // and the rest stay empty.
        if (d.difCur)
            doc.m_results.m_arrDiffHarm2[size_t(k++)] = doc.m_results.m_arrHarm2[size_t(c)];
    }
    eval::DiffSettings s;
    s.transType = doc.m_prefs.m_nTransType;
    s.w1RateVolt = doc.m_prefs.m_dW1RateVolt;
    s.w2RateVolt = doc.m_prefs.m_dW2RateVolt;
    s.src1PhsCtPri = doc.m_prefs.m_nSrc1PhsCtPri;
    s.src2PhsCtPri = doc.m_prefs.m_nSrc2PhsCtPri;
    eval::ComputeDifferential(channels, s, doc.m_results.m_diff);
}

} // namespace ondrix
