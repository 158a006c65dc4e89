#pragma once

class COndrixDocData;

namespace ondrix {

// Evaluates the record's analog channels at sample s (cycles of cycleSamples)
// into the document's results: the evaluation, RMS values, angles and THD.
void EvaluateAtCursor(COndrixDocData& doc, long s, int cycleSamples);

// The 87 analysis of the last evaluation: the channels marked DIF_CUR and the
// voltages with the differential settings, into the document's differential
// results and second-harmonic texts.
void EvaluateDifferential(COndrixDocData& doc);

} // namespace ondrix
