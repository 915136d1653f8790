#include "time_zone.h"

#include <cstdlib>  // defines __GLIBC__ with glibc

namespace platform {

void ReadTimeZoneOnce() {
#ifdef __GLIBC__
    // The file glibc reads when TZ is unset.
    if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
#endif
}

}  // namespace platform
