// The platform's own control classes: their registration (called by
// RegisterBuiltinClasses) and the measurements the dialog manager lays boxes out by.
#pragma once

#include <string_view>

namespace platform {

void RegisterStaticClass();
void RegisterButtonClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();

// Cells a push button takes to show its label ("[ OK ]", "< OK >"), '&' markers excluded.
int ButtonWidth(std::u16string_view label);

// Cells text takes on one row; with mnemonic set, a single '&' takes none ("&&" shows one).
int LabelWidth(std::u16string_view text, bool mnemonic);

}  // namespace platform
