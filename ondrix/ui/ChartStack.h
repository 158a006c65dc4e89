#pragma once

// The waveform view's chart stack, built from the document: one chart per
// analog channel or per scale group, then one per digital channel.

class COndrixDoc;

namespace ondrix::stack {

// Charts of analog values: the channels, or the scale groups when sorted by group.
int AnalogChartCount(const COndrixDoc& doc);
// New, empty charts for samples samples; a group chart's weight shares viewHeight.
void CreateCharts(COndrixDoc& doc, int samples, int viewHeight);
// The record's values into the charts (primary/secondary as shown), then the Y ranges.
void FillChartData(COndrixDoc& doc, int samples);
// Y ranges over samples from .. to - 1 (series indexes); every member series counts.
void AutoScaleY(COndrixDoc& doc, int from, int to);
// The first selection of a record: the channels shown, the digital channels of the status mask.
void InitSelection(COndrixDoc& doc);
// The charts and series shown after the selection; the last chart shown carries the X labels.
void ApplySelection(COndrixDoc& doc);

} // namespace ondrix::stack
