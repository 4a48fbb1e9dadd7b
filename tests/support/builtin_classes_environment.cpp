// The test process starts as the program does: the platform's window classes registered
// once, before any test creates a window (resetting the window manager keeps them).
#include <gtest/gtest.h>

#include "startup/builtin_classes.h"

namespace {

class BuiltinClasses : public ::testing::Environment {
public:
    void SetUp() override { platform::RegisterBuiltinClasses(); }
};

[[maybe_unused]] const ::testing::Environment* const kBuiltinClasses = ::testing::AddGlobalTestEnvironment(
    new BuiltinClasses);

}  // namespace
