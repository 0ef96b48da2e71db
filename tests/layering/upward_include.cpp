// Compiled with the model layer's include path: a header of a layer above must not be found.
#include "link/SerialLink.h"
