// The one start-up function of every front end and every test.
#pragma once

namespace qv {

/// Creates the process-wide state: regional formats, the value pool and the shared null value,
/// and the unit catalogue with every row normalised. Safe to call more than once.
void StartUp();

}  // namespace qv
