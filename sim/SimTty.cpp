#include "sim/SimTty.h"

// The kernel's termios2 gives the rate as a number, also for rates set
// without a B constant; it cannot share a file with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace sim {

unsigned ttyBaudRate(int fd)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return tio.c_ospeed != 0 ? tio.c_ospeed : tio.c_ispeed;
}

} // namespace sim
