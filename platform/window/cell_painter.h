// Cells to pixels: the painter draws spans of a frame's rows into an X drawable (the
// window's pixmap on the server), with Xft glyphs from fontconfig in cells of 8 x 14 pixels
// at 96 dpi, scaled with the dpi. Box-drawing and block characters are drawn as shapes
// (box_drawing.h), so lines join across cells; a character the font lacks comes from the
// first font fontconfig finds that has it, taken smaller where its glyph would be wider than
// its cells; a wide character spans its two cells. Every glyph stands on the row's one
// baseline, centred in its cells and kept to them; when the font's lines are taller than the
// cell, its descenders keep their place and the tallest accents lose their tops.
//
// Everything is painted on the server: no picture of the window is kept here. A span goes
// as runs of cells of one style, each one fill and one request for its glyphs, every glyph
// placed at its own cells. Combining marks are drawn over their character as the font
// places them, without shaping: two marks over one letter may overlap.
#pragma once

// Ours first: X's headers define None, which our enumerations name.
#include "text/cell.h"
#include "window/cell_colours.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CellSize {
    int width = 8;
    int height = 14;
};

// The cell at dpi: 8 x 14 pixels at 96 dpi, in proportion elsewhere.
CellSize CellSizeAt(double dpi);

class CellPainter {
public:
    // family: a fontconfig family list ("Terminus,monospace"). nullptr, with a reason in
    // error, when no font can be opened.
    static std::unique_ptr<CellPainter> Create(::Display* dpy, int screen, double dpi, const std::string& family,
                                               std::string& error);
    ~CellPainter();
    CellPainter(const CellPainter&) = delete;
    CellPainter& operator=(const CellPainter&) = delete;

    CellSize cell() const { return cell_; }

    // Draws into target from now on (the window's pixmap; again after a resize).
    void setTarget(Drawable target);
    // Paints cells [x0, x1) of row y of frame at their place, and no other pixel; a wide
    // character cut by either end is painted whole. The caret, where it stands in that span,
    // is a bar at the left of its cell.
    void paintSpan(const CellScreen& frame, int y, int x0, int x1);
    // Fills a rectangle of pixels with the window's background (the part of a window that
    // is not a whole number of cells).
    void fillBackground(int x, int y, int width, int height);

private:
    CellPainter(::Display* dpy, int screen, CellSize cell);
    XftColor* colour(uint32_t rgb);
    // The font that draws ch: the face's own, else the first fontconfig ranks for the family
    // that has it, fitted to width pixels.
    XftFont* fontFor(char32_t ch, bool bold, int width);
    // The family's bold face at the regular one's size, or the regular one without it.
    XftFont* boldFont();
    XftFont* openFallback(char32_t ch, bool bold, int width);
    // Cells [x0, x1) of row y, all of one style but for a wide character's second half.
    void paintRun(const CellScreen& frame, int y, int x0, int x1);
    // Adds the cell's glyph to the run's request, or, when it must be kept to its cells by
    // a clip (ink beyond them, combining marks), draws it now.
    void placeGlyph(const Cell& cell, const XRectangle& box, XftColor* fg);
    void paintShape(char32_t ch, int px, int py, int cells, const CellColours& colours);

    ::Display* dpy_;
    int screen_;
    Visual* visual_;
    Colormap colormap_;
    CellSize cell_;
    std::string family_;
    double pixelSize_ = 14;
    XftFont* regular_ = nullptr;
    XftFont* bold_ = nullptr;  // see boldFont()
    int baseline_ = 0;         // from a cell's top
    XftDraw* draw_ = nullptr;
    std::map<uint32_t, XftColor> colours_;
    std::vector<XftCharFontSpec> glyphs_;  // the run being painted
    std::map<std::pair<char32_t, bool>, XftFont*> fallbacks_;
};

}  // namespace platform
