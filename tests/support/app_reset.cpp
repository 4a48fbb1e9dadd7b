// Puts the platform's and the program's process-wide records back to their start-up
// values, so that each whole-program test starts like a fresh process.
#include "support/program_session.h"

#include "user/window.h"

#include "document.h"
#include "file_dialogs.h"
#include "main_window.h"
#include "storage.h"

namespace tavro_test {

void ResetApplicationState()
{
    DocumentState = DOCUMENTSTATE{};
    fUnicode = FALSE;
    ofnShared = OPENFILENAMEW{};
    szInitialDir[0] = 0;
    hInst = nullptr;
    hwndCB = nullptr;
    cyCommandBar = 0;
    hwndEdit = nullptr;
}

void StartFreshProgram()
{
    platform::ResetWindowManager();
    platform::SetCompositionCheck(true);
    ResetApplicationState();
}

}  // namespace tavro_test
