#include "SampleEditorSettings.h"
