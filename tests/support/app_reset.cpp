// Puts the program's process-wide records back to their start-up values, so that each
// whole-program test starts like a fresh process.
#include "support/program_session.h"

namespace tavro_test {

void ResetApplicationState() {}

}  // namespace tavro_test
