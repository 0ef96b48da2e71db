// Compiled with the measurement layer's include path: the link lies below it, under the files
// layer, but the measurements do not name it, so its headers must not be found.
#include "link/SerialLink.h"
