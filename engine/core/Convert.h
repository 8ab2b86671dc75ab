#pragma once
// Forwarding header for the files not yet moved to the homes below; new
// code includes the home of what it uses.
#include "engine/base/KCAppCallback.h"
#include "engine/core/Geometry.h"
#include "engine/core/NumberText.h"
#include "engine/core/TextSplit.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
