// Turning a dialog template's dialog units into cells: about 4 horizontal and 8 vertical
// units per cell, the box widened (and its controls spread with it) until every control's
// text fits on its row. Kept apart from the windows so the arithmetic can be tested alone.
#pragma once

#include <windows.h>

#include <vector>

#include "user/dialog_template.h"

namespace platform {

struct DialogLayout {
    SIZE box{};               // the whole box in cells, frame included
    std::vector<RECT> items;  // each item in the box's coordinates, inside the frame
};

// Cells the item needs across to show its text on one row: a single-row static its text,
// a button its label in brackets, an icon static the icon. 0 when it needs nothing.
int NeededItemWidth(const DialogItemTemplate& item, HINSTANCE instance);

// Lays the template out. The box is never widened beyond maxWidth cells (the display),
// but it keeps at least its own width from the template.
DialogLayout LayoutDialog(const DialogTemplate& tmpl, int maxWidth, HINSTANCE instance);

}  // namespace platform
