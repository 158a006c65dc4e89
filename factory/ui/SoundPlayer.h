#pragma once

#include <QString>

namespace factory {

// Plays a WAV file to its end while the window keeps painting (user input
// held). A second sound while one plays is not played; a missing file or
// audio device plays nothing and returns at once. Without the multimedia
// module the program is built silent (see the README).
void playSoundSync(const QString& path);

// Where the program's sounds lie: beside the program.
QString soundPath(const char* fileName);

} // namespace factory
