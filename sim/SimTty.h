#pragma once

namespace sim {

// Baud rate the terminal of fd is set to (any rate a client set, standard or
// not); 0 when it cannot be read.
unsigned ttyBaudRate(int fd);

} // namespace sim
