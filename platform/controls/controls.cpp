// Registration of the platform's own window classes, done once before the first window
// is created. Each control's file provides its Register function.
#include "user/window.h"

namespace platform {

void RegisterBuiltinClasses()
{
}

}  // namespace platform
