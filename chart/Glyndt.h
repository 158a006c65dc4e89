#pragma once

// Glyndt: line charts stacked in a container with a shared sample window.
#include "chart/GlyndtGlobal.h"
#include "chart/MLineChart.h"
#include "chart/GlyndtChart.h"
#include "chart/HTrendTracker.h"
