/*
 * Formats a local time as an ISO 8601 date and time, followed by its signed offset from UTC.
 */
#include "app/IsoDateTime.h"

#include <cstdio>

std::string IsoDateTime(const std::tm& local) {
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // An offset of -16200 seconds is 270 minutes, which gives "-04:30".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char zone[48];  // room for any long the format could take
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text, length) + zone;
}
