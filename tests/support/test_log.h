#pragma once
#include "engine/core/debug.h"
