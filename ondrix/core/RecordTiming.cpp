/*
 * Tells what a record's sample positions are timed by and places its trigger time on the sample
 * axis. TriggerSample asks TimeBaseOf first, because times convert to sample numbers only where
 * the rate spaces the samples.
 */
#include "ondrix/core/RecordTiming.h"

#include "ondrix/core/Comtrade.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace ondrix {

nav::TimeBase TimeBaseOf(const CCOMTRADE& rec)
{
    if (rec.m_bDataLogger)
        return nav::TimeBase::DataLogger;
    if (rec.nrates == 0 && !rec.sampcfg.empty() && rec.sampcfg.front().samp == 0)
        return nav::TimeBase::TimeStamps;
    return nav::TimeBase::Rate;
}

double TriggerSample(const CCOMTRADE& rec, int sampleRate, int samples)
{
    if (TimeBaseOf(rec) != nav::TimeBase::Rate || sampleRate <= 0)
        return 0.0;
    // Whole days apart, then the seconds of the day: a day number in seconds would eat the microseconds.
    auto day = [](const std::array<int, 7>& t) {
        const QDate d(t[2], t[0], t[1]);
        return d.isValid() ? d.toJulianDay() : 0;
    };
    auto seconds = [](const std::array<int, 7>& t, const std::string& fraction) {
        double f = 0.0;
        // The digits are scaled by their count, so "5" gives 0.5 and "050000" gives 0.05. Digits
        // past the 15th are dropped, which keeps the number within 64 bits and exact in a double.
        if (!fraction.empty())
            f = double(std::stoll(fraction.substr(0, 15))) / std::pow(10.0, double(std::min<size_t>(fraction.size(), 15)));
        return t[3] * 3600.0 + t[4] * 60.0 + t[5] + f;
    };
    const double dt = double(day(rec.trigger_time) - day(rec.start_time)) * 86400.0 +
                      (seconds(rec.trigger_time, rec.trigger_fraction) - seconds(rec.start_time, rec.start_fraction));
    // The start time belongs to sample 1: a trigger 0.5 s later at 3840 samples per second gives
    // 1921.
    const double s = dt * sampleRate + 1.0;
    if (std::isfinite(s) && s >= 1.0 && s <= samples)
        return s;
    return 0.0;
}

} // namespace ondrix
