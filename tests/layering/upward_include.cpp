// Compiled with the model layer's include path only: a header of a layer above must not be found.
#include "link/SerialLink.h"
