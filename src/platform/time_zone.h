#pragma once

namespace platform {

// Has the local time zone read once for the process. While TZ is unset,
// glibc reads /etc/localtime again (a stat each time) on every mktime, and
// libzip converts each entry's time so: thousands of times for a pack.
// With TZ naming that same file the zone stays as it is, read once. With
// TZ set, or without glibc, it does nothing.
void ReadTimeZoneOnce();

}  // namespace platform
