#pragma once

namespace orv {

// Makes Orvane's pictures (":/orvane/...") available. They live in a static library, whose
// unreferenced parts the linker leaves out; calling this is what keeps them in. Any thread, any
// number of times.
void useResources();

}  // namespace orv
