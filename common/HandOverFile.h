#pragma once

#include <QString>

// Where KVZSet leaves the record path for Ondrix ("datfile.ini"): the
// per-user configuration folder both programs share, so the hand-over works
// when the programs' folder is read-only.
QString HandOverFolder();
QString HandOverFilePath();
