// The start-up function: every front end and every test begins the process with it.
#include "Gl1/Startup.h"

#include "Gl1/TValue.h"
#include "Globals/Regional.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv {

void StartUp() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    ResetFormats();
    // The shared null value exists before anything else can ask for it; the pool starts empty.
    SharedNull();
    ClearPool();
    Catalogue().BuildUnitCatalogue();
}

}  // namespace qv
