#pragma once

// The sample window of a chart: samples start .. end of a record of
// `samples` samples (numbered from 1). Without Qt, so that the chart library
// and Ondrix's cursor arithmetic keep one copy; inline, so that neither links
// the other.
namespace samplewindow {

struct Window {
    int start = 0;
    int end = 0;
    bool operator==(const Window&) const = default;
};

// Start not below 0, end not above the sample count; not reordered.
constexpr Window clampWindow(int start, int end, int samples)
{
    return {start < 0 ? 0 : start, end > samples ? samples : end};
}

// Shifted by d samples keeping the width, stopping at sample 1 and at the
// sample count, then limited.
constexpr Window shiftWindow(Window w, int d, int samples)
{
    if (d > 0) {
        w.end += d;
        if (w.end > samples) {
            d -= w.end - samples;
            w.end = samples;
        }
        w.start += d;
    } else {
        w.start += d;
        if (w.start < 1) {
            d -= w.start - 1;
            w.start = 1;
        }
        w.end += d;
    }
    return clampWindow(w.start, w.end, samples);
}

} // namespace samplewindow
