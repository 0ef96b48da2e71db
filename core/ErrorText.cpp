#include "core/ErrorText.h"

#include <cstring>

std::string ErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, in `buffer` or in a string of its own.
    return strerror_r(error, buffer, sizeof buffer);
}
