#pragma once
// A German locale for the C library, whose numbers have a decimal comma, as many users' have.

#include <string>

// Switches the C locale to de_DE.UTF-8, made in `folder` (glibc reads LOCPATH) when the system
// has none; the reason when that cannot be done, empty on success.
std::string UseDecimalCommaLocale(const std::string& folder);
// Back to the "C" locale, and to the system's locale files.
void UseClassicLocale();
