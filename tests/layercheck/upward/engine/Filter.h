#pragma once

// Goes up a layer through a relative path: the check must refuse it.
#include "../plugin/Processor.h"
