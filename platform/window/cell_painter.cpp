// Cells to pixels with Xft (see cell_painter.h).
#include "window/box_drawing.h"
#include "window/cell_colours.h"
#include "window/cell_painter.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A cell's size in the editor's font request: 8 x 14 pixels at 96 dpi.
constexpr double kCellWidth96 = 8;
constexpr double kCellHeight96 = 14;

XftFont* OpenSized(::Display* dpy, int screen, const std::string& family, double pixels, bool bold)
{
    std::string name = family + ":pixelsize=" + std::to_string(pixels) + (bold ? ":weight=bold" : "");
    return XftFontOpenName(dpy, screen, name.c_str());
}

// The pattern's font at another size, for a face that scales: no other font would match.
XftFont* OpenResized(::Display* dpy, const FcPattern* pattern, double pixels)
{
    FcPattern* resized = FcPatternDuplicate(pattern);
    FcPatternDel(resized, FC_PIXEL_SIZE);
    FcPatternAddDouble(resized, FC_PIXEL_SIZE, pixels);
    XftFont* font = XftFontOpenPattern(dpy, resized);
    if (!font)
        FcPatternDestroy(resized);
    return font;
}

bool Scalable(const FcPattern* pattern)
{
    FcBool scalable = FcFalse;
    return FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
}

// The glyph's ink (from x pixels left of the pen and y above the baseline) and its advance.
XGlyphInfo Extents(::Display* dpy, XftFont* font, char32_t ch)
{
    XGlyphInfo info{};
    FcChar32 c = ch;
    XftTextExtents32(dpy, font, &c, 1, &info);
    return info;
}

int Advance(::Display* dpy, XftFont* font, char32_t ch)
{
    return Extents(dpy, font, ch).xOff;
}

// The font of pattern (which it takes) when it has ch; nullptr otherwise.
XftFont* OpenPattern(::Display* dpy, FcPattern* pattern, char32_t ch)
{
    if (!pattern)
        return nullptr;
    XftFont* font = XftFontOpenPattern(dpy, pattern);
    if (!font) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    if (XftCharExists(dpy, font, ch))
        return font;
    XftFontClose(dpy, font);
    return nullptr;
}

uint32_t Mix(uint32_t fg, uint32_t bg, int share, int of)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int f = int((fg >> shift) & 0xFF);
        int b = int((bg >> shift) & 0xFF);
        out |= uint32_t((f * share + b * (of - share)) / of) << shift;
    }
    return out;
}

bool IsSecondHalf(const CellScreen& frame, int x, int y)
{
    return frame.at(x, y).width == 0 && x > 0 && frame.at(x - 1, y).width == 2;
}

// The cells a character at x takes: a wide one two, but one in the last column.
int CellsOf(const CellScreen& frame, int x, int y)
{
    return frame.at(x, y).width == 2 && x + 1 < frame.width() ? 2 : 1;
}

}  // namespace

CellSize CellSizeAt(double dpi)
{
    double scale = dpi > 0 ? dpi / 96.0 : 1.0;
    return CellSize{std::max(1, int(std::lround(kCellWidth96 * scale))),
                    std::max(1, int(std::lround(kCellHeight96 * scale)))};
}

CellPainter::CellPainter(::Display* dpy, int screen, CellSize cell)
    : dpy_(dpy), screen_(screen), visual_(DefaultVisual(dpy, screen)), colormap_(DefaultColormap(dpy, screen)),
      cell_(cell)
{
}

std::unique_ptr<CellPainter> CellPainter::Create(::Display* dpy, int screen, double dpi, const std::string& family,
                                                 std::string& error)
{
    std::unique_ptr<CellPainter> painter(new CellPainter(dpy, screen, CellSizeAt(dpi)));
    painter->family_ = family;
    CellSize cell = painter->cell_;
    // The largest size whose letters fit the cell: a font drawn at the cell's height is
    // usually a little too wide or too tall for it. A face that scales is matched once, at
    // the cell's height, and taken smaller from there (each match weighs every font the
    // machine has); a bitmap face is matched again at each size, for its nearest strike.
    FcPattern* scalable = nullptr;
    for (double pixels = cell.height; pixels >= cell.height / 2.0; pixels -= 0.5) {
        XftFont* font = scalable ? OpenResized(dpy, scalable, pixels) : OpenSized(dpy, screen, family, pixels, false);
        if (!font)
            continue;
        if (!scalable && Scalable(font->pattern))
            scalable = FcPatternDuplicate(font->pattern);
        bool fits = Advance(dpy, font, U'M') <= cell.width && font->ascent + font->descent <= cell.height + 1;
        if (fits || pixels - 0.5 < cell.height / 2.0) {
            painter->regular_ = font;
            painter->pixelSize_ = pixels;
            break;
        }
        XftFontClose(dpy, font);
    }
    if (scalable)
        FcPatternDestroy(scalable);
    if (!painter->regular_) {
        error = "no font for the window (fontconfig found none for \"" + family + "\")";
        return nullptr;
    }
    // Centred in the cell when the font's lines fit it; otherwise the descenders keep their
    // place and the tallest accents lose their tops (glyphs are kept to their cells).
    XftFont* font = painter->regular_;
    int spare = cell.height - (font->ascent + font->descent);
    painter->baseline_ = spare >= 0 ? spare / 2 + font->ascent : cell.height - font->descent;
    return painter;
}

CellPainter::~CellPainter()
{
    if (draw_)
        XftDrawDestroy(draw_);
    for (auto& [key, font] : fallbacks_)
        if (font != regular_ && font != bold_)
            XftFontClose(dpy_, font);
    if (bold_ && bold_ != regular_)
        XftFontClose(dpy_, bold_);
    if (regular_)
        XftFontClose(dpy_, regular_);
    for (auto& [rgb, colour] : colours_)
        XftColorFree(dpy_, visual_, colormap_, &colour);
}

void CellPainter::setTarget(Drawable target)
{
    if (draw_)
        XftDrawChange(draw_, target);
    else
        draw_ = XftDrawCreate(dpy_, target, visual_, colormap_);
}

XftColor* CellPainter::colour(uint32_t rgb)
{
    auto found = colours_.find(rgb);
    if (found != colours_.end())
        return &found->second;
    XRenderColor value{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                       uint16_t((rgb & 0xFF) * 257), 0xFFFF};
    XftColor allocated{};
    XftColorAllocValue(dpy_, visual_, colormap_, &value, &allocated);
    return &colours_.emplace(rgb, allocated).first->second;
}

XftFont* CellPainter::boldFont()
{
    // Opened when first asked for: most frames have no bold text, and a match takes a
    // good part of start-up.
    if (!bold_)
        bold_ = OpenSized(dpy_, screen_, family_, pixelSize_, true);
    if (!bold_)
        bold_ = regular_;
    return bold_;
}

XftFont* CellPainter::fontFor(char32_t ch, bool bold, int width)
{
    XftFont* primary = bold ? boldFont() : regular_;
    if (XftCharExists(dpy_, primary, ch))
        return primary;
    // Keyed without the width: a character takes the same cells wherever it stands.
    auto key = std::make_pair(ch, bold);
    auto found = fallbacks_.find(key);
    if (found != fallbacks_.end())
        return found->second;
    XftFont* font = openFallback(ch, bold, width);
    fallbacks_[key] = font ? font : primary;
    return fallbacks_[key];
}

XftFont* CellPainter::openFallback(char32_t ch, bool bold, int width)
{
    std::string name = family_ + ":pixelsize=" + std::to_string(pixelSize_) + (bold ? ":weight=bold" : "");
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern)
        return nullptr;
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, ch);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    XftDefaultSubstitute(dpy_, screen_, pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    XftFont* font = OpenPattern(dpy_, match, ch);
    if (!font)
        return nullptr;
    // Another font's letters may be wider than the cells (a symbol of a proportional face):
    // such a font is taken smaller, so that the glyph fits rather than loses its sides.
    int advance = Advance(dpy_, font, ch);
    if (advance <= width)
        return font;
    FcPattern* smaller = FcPatternDuplicate(font->pattern);
    FcPatternDel(smaller, FC_PIXEL_SIZE);
    FcPatternAddDouble(smaller, FC_PIXEL_SIZE, pixelSize_ * width / advance);
    if (XftFont* fitted = OpenPattern(dpy_, smaller, ch)) {
        XftFontClose(dpy_, font);
        return fitted;
    }
    return font;
}

void CellPainter::fillBackground(int x, int y, int width, int height)
{
    if (draw_ && width > 0 && height > 0)
        XftDrawRect(draw_, colour(kWindowBackground), x, y, unsigned(width), unsigned(height));
}

void CellPainter::paintSpan(const CellScreen& frame, int y, int x0, int x1)
{
    if (!draw_ || y < 0 || y >= frame.height())
        return;
    x0 = std::max(0, x0);
    x1 = std::min(frame.width(), x1);
    // A span that starts on the second half of a wide character starts with the character.
    if (x0 > 0 && x0 < x1 && frame.at(x0, y).width == 0)
        --x0;
    // Runs of one style, each with one fill and one glyph request: a typed letter moves the
    // rest of its row, which cost two requests a cell or more. A wide character's second
    // half goes with it, whatever its own style.
    for (int x = x0; x < x1;) {
        const Style& style = frame.at(x, y).style;
        int end = x + 1;
        while (end < x1 && (frame.at(end, y).style == style || IsSecondHalf(frame, end, y)))
            ++end;
        paintRun(frame, y, x, end);
        x = end;
    }
}

void CellPainter::paintRun(const CellScreen& frame, int y, int x0, int x1)
{
    // A wide character cut by the run's end is painted whole.
    int last = IsSecondHalf(frame, x1 - 1, y) ? x1 - 2 : x1 - 1;
    int cellsEnd = std::max(x1, last + CellsOf(frame, last, y));
    Style style = frame.at(x0, y).style;
    CellColours colours = ColoursOf(style);
    XftColor* fg = colour(colours.fg);
    int px = x0 * cell_.width;
    int py = y * cell_.height;
    unsigned width = unsigned((cellsEnd - x0) * cell_.width);
    XftDrawRect(draw_, colour(colours.bg), px, py, width, unsigned(cell_.height));
    glyphs_.clear();
    for (int x = x0; x < x1; ++x) {
        if (IsSecondHalf(frame, x, y))
            continue;
        const Cell& cell = frame.at(x, y);
        int cells = CellsOf(frame, x, y);
        XRectangle box{short(x * cell_.width), short(py), uint16_t(cells * cell_.width), uint16_t(cell_.height)};
        if (BoxShapeOf(cell.ch) || BlockShapeOf(cell.ch))
            paintShape(cell.ch, box.x, box.y, cells, colours);
        else if (cell.ch != U' ' && cell.ch != 0)
            placeGlyph(cell, box, fg);
    }
    if (!glyphs_.empty())
        XftDrawCharFontSpec(draw_, fg, glyphs_.data(), int(glyphs_.size()));
    if (Has(style.attr, Attr::Underline)) {
        int thickness = std::max(1, cell_.height / 14);
        XftDrawRect(draw_, fg, px, std::min(py + baseline_ + 1, py + cell_.height - thickness), width,
                    unsigned(thickness));
    }
    const CaretPos& caret = frame.caret;
    if (caret.visible && caret.y == y && caret.x >= x0 && caret.x < x1 && !IsSecondHalf(frame, caret.x, y)) {
        int caretWidth = std::max(2, cell_.width / 4);
        XftDrawRect(draw_, fg, caret.x * cell_.width, py, unsigned(caretWidth), unsigned(cell_.height));
    }
}

void CellPainter::placeGlyph(const Cell& cell, const XRectangle& box, XftColor* fg)
{
    bool bold = Has(cell.style.attr, Attr::Bold);
    XftFont* font = fontFor(cell.ch, bold, box.width);
    XGlyphInfo ink = Extents(dpy_, font, cell.ch);
    // Centred in its cells: a font's own letters fill theirs, a narrower glyph from another
    // font (a CJK face's, a little under two cells) sits in the middle of them.
    int gx = box.x + (box.width - ink.xOff) / 2;
    int baseline = box.y + baseline_;
    bool spills = gx - ink.x < box.x || gx - ink.x + ink.width > box.x + box.width || baseline - ink.y < box.y ||
                  baseline - ink.y + ink.height > box.y + box.height;
    if (!spills && cell.marks[0] == 0) {
        glyphs_.push_back(XftCharFontSpec{font, cell.ch, short(gx), short(baseline)});
        return;
    }
    // Ink outside the cells would outlast their next paint, or be cut by a neighbour's; the
    // run's one request cannot be clipped cell by cell, so such a glyph has requests of its
    // own. Each mark has one too: glyphs of one request add their coverage, where a mark
    // over its letter is meant to blend over it.
    XftDrawSetClipRectangles(draw_, 0, 0, &box, 1);
    FcChar32 glyph = cell.ch;
    XftDrawString32(draw_, fg, font, gx, baseline, &glyph, 1);
    for (char32_t mark : cell.marks) {
        if (mark == 0)
            break;
        FcChar32 m = mark;
        XftDrawString32(draw_, fg, fontFor(mark, bold, box.width), gx, baseline, &m, 1);
    }
    XftDrawSetClip(draw_, nullptr);
}

void CellPainter::paintShape(char32_t ch, int px, int py, int cells, const CellColours& colours)
{
    int width = cells * cell_.width;
    if (std::optional<BlockShape> block = BlockShapeOf(ch)) {
        XftColor* ink = colour(block->shade < 4 ? Mix(colours.fg, colours.bg, block->shade, 4) : colours.fg);
        PixelRect r = FillOf(*block, width, cell_.height);
        XftDrawRect(draw_, ink, px + r.x, py + r.y, unsigned(r.width), unsigned(r.height));
    } else if (std::optional<BoxShape> box = BoxShapeOf(ch)) {
        // Light lines an eighth of the cell's width thick, as the 8-pixel cell's one pixel.
        int thickness = std::max(1, int(std::lround(cell_.width / 8.0)));
        BoxStrokes strokes = StrokesOf(*box, width, cell_.height, thickness);
        XftColor* ink = colour(colours.fg);
        for (int i = 0; i < strokes.count; ++i) {
            const PixelRect& r = strokes.rects[size_t(i)];
            XftDrawRect(draw_, ink, px + r.x, py + r.y, unsigned(r.width), unsigned(r.height));
        }
    }
}

}  // namespace platform
