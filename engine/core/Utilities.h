#pragma once
// Forwarding header for the files not yet moved to the homes below; new
// code includes the home of what it uses.
#include "engine/core/Format.h"
#include "engine/core/LoadError.h"
#include "engine/core/ValueParsers.h"
