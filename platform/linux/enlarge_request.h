// The request that the full screen shows on a terminal too small for the
// text screen.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace mervo::platform {

// The request in the given colour on black, centred on a terminal of rows x
// cols: each sentence starts a line, set in even lines at spaces.
CellGrid enlargeRequest(int rows, int cols, std::uint8_t fg);

}  // namespace mervo::platform
