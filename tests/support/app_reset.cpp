// Puts the platform's and the program's process-wide records back to their start-up
// values, so that each whole-program test starts like a fresh process.
#include "support/program_session.h"

#include "document/document.h"
#include "document/storage.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "startup/builtin_classes.h"
#include "user/window.h"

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
    platform::RegisterBuiltinClasses();  // as main() does before WinMain
    platform::SetCompositionCheck(true);
    ResetApplicationState();
}

}  // namespace tavro_test
