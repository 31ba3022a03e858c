// The process-wide seams that LumoTestSetSeams fills for engines made afterwards.
#pragma once
#include "engine2d/win/Engine.h"

namespace lumo {
rk::e2d::win::EngineSeams& TestSeams();
}
