#pragma once

// Moved to suite/Translator.h.
#include "suite/Translator.h"
