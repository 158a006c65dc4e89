#pragma once

// The whole program (application object, document template with every
// view, main window) against a simulated relay of the model: connect over
// TCP and over a pseudo-terminal with and without the port search, each
// record download, a factory production run, and the monitor's polls while
// waveforms download.
namespace guistall {

void runProgramCases(int deviceCode, int pollSeconds);

} // namespace guistall
