// Not yet written.
#include "Gl1/Startup.h"

namespace qv {
void StartUp() {}
}  // namespace qv
