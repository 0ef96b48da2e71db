#pragma once
// The system's words for an error number, such as errno after a failed call.

#include <string>

// "Permission denied" for EACCES; safe on any thread, unlike std::strerror.
std::string ErrorText(int error);
