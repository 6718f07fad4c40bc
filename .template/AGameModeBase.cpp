#include "$(IncludeFile).h"
