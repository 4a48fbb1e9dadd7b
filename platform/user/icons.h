// Icons: LoadIconW reads an icon group and its images from the resources into a table
// named by checked HICON handles; FindIconImage gives a loaded icon's pixels, and DrawIcon
// shows an icon in cells (a static control with SS_ICON, the About box).
#pragma once

#include <windows.h>

#include "text/canvas.h"
#include "user/resource_formats.h"

namespace platform {

// Drops every loaded icon (tests run many programs; see ResetWindowManager).
void ForgetIcons();

// The image of a loaded icon whose width is closest to preferredSize (the smaller one on a
// tie), or nullptr for an invalid handle.
const IconImage* FindIconImage(HICON icon, int preferredSize);

// How big an icon is drawn in cells. Small suits a dialog beside its text: the 16-pixel
// image, 2 x 4 pixels per cell (8 x 4 cells), as braille dots where the terminal shows
// Unicode. Large is the same image at 1 x 2 pixels per cell (16 x 8 cells), as half blocks.
// Cells hold pixels at about their aspect, so both keep the picture square.
enum class IconSize { Small, Large };

// Cells the icon takes when drawn at that size; {0, 0} for an invalid handle.
SIZE IconCellSize(HICON icon, IconSize size = IconSize::Small);

// Draws the icon with its top-left cell at (x, y). Dark pixels are drawn in the given style
// (the terminal's foreground by default); light and transparent ones leave the cells as
// they are. Without Unicode line drawing, ASCII stands in ('#', '"', '.').
void DrawIcon(Canvas& canvas, int x, int y, HICON icon, IconSize size = IconSize::Small, Style style = {});

}  // namespace platform
