#include "chart/ChartArchive.h"
