#pragma once
#include <locale.h>

// The "C" locale as a handle for the *_l functions and uselocale, so that
// numbers read and written by the engine never follow the process locale
// (a decimal comma would break every description file).
locale_t classicLocale();
