// The picks a test scripts for a ScriptedRandom.
#pragma once

namespace mervo::testing {

// The u value that makes floor(u * n) == r.
inline float pick(int r, int n) { return (static_cast<float>(r) + 0.5f) / static_cast<float>(n); }

}  // namespace mervo::testing
