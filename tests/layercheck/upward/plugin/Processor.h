#pragma once

// Goes down a layer through a relative path: allowed.
#include "../engine/Filter.h"
