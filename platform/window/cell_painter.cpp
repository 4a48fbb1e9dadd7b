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

int Advance(::Display* dpy, XftFont* font, char32_t ch)
{
    XGlyphInfo info{};
    FcChar32 c = ch;
    XftTextExtents32(dpy, font, &c, 1, &info);
    return info.xOff;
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
    // usually a little too wide or too tall for it.
    for (double pixels = cell.height; pixels >= cell.height / 2.0; pixels -= 0.5) {
        XftFont* font = OpenSized(dpy, screen, family, pixels, false);
        if (!font)
            continue;
        bool fits = Advance(dpy, font, U'M') <= cell.width && font->ascent + font->descent <= cell.height + 1;
        if (fits || pixels - 0.5 < cell.height / 2.0) {
            painter->regular_ = font;
            painter->pixelSize_ = pixels;
            break;
        }
        XftFontClose(dpy, font);
    }
    if (!painter->regular_) {
        error = "no font for the window (fontconfig found none for \"" + family + "\")";
        return nullptr;
    }
    painter->bold_ = OpenSized(dpy, screen, family, painter->pixelSize_, true);
    if (!painter->bold_)
        painter->bold_ = painter->regular_;
    XftFont* font = painter->regular_;
    painter->baseline_ = std::max(0, (cell.height - (font->ascent + font->descent)) / 2) + font->ascent;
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

XftFont* CellPainter::fontFor(char32_t ch, bool bold)
{
    XftFont* primary = bold ? bold_ : regular_;
    if (XftCharExists(dpy_, primary, ch))
        return primary;
    auto key = std::make_pair(ch, bold);
    auto found = fallbacks_.find(key);
    if (found != fallbacks_.end())
        return found->second;
    // The first font fontconfig ranks for the family that has the character.
    XftFont* font = primary;
    std::string name = family_ + ":pixelsize=" + std::to_string(pixelSize_) + (bold ? ":weight=bold" : "");
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, ch);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcCharSetDestroy(wanted);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        XftDefaultSubstitute(dpy_, screen_, pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            if (XftFont* opened = XftFontOpenPattern(dpy_, match)) {
                if (XftCharExists(dpy_, opened, ch))
                    font = opened;
                else
                    XftFontClose(dpy_, opened);
            } else {
                FcPatternDestroy(match);
            }
        }
        FcPatternDestroy(pattern);
    }
    fallbacks_[key] = font;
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
    for (int x = x0; x < x1; ++x)
        paintCell(frame, x, y);
}

void CellPainter::paintCell(const CellScreen& frame, int x, int y)
{
    const Cell& cell = frame.at(x, y);
    if (cell.width == 0 && x > 0 && frame.at(x - 1, y).width == 2)
        return;  // painted with the wide character before it
    int cells = cell.width == 2 && x + 1 < frame.width() ? 2 : 1;
    int px = x * cell_.width;
    int py = y * cell_.height;
    int spanWidth = cells * cell_.width;
    CellColours colours = ColoursOf(cell.style);
    XftColor* fg = colour(colours.fg);
    XftDrawRect(draw_, colour(colours.bg), px, py, unsigned(spanWidth), unsigned(cell_.height));
    if (BoxShapeOf(cell.ch) || BlockShapeOf(cell.ch)) {
        paintShape(cell.ch, px, py, cells, colours);
    } else if (cell.ch != U' ' && cell.ch != 0) {
        bool bold = Has(cell.style.attr, Attr::Bold);
        XftFont* font = fontFor(cell.ch, bold);
        int advance = Advance(dpy_, font, cell.ch);
        // A glyph from another font may be wider than its cells: centred, and kept to them.
        bool clip = font != regular_ && font != bold_;
        if (clip) {
            XRectangle box{short(px), short(py), uint16_t(spanWidth), uint16_t(cell_.height)};
            XftDrawSetClipRectangles(draw_, 0, 0, &box, 1);
        }
        int gx = px + (advance < spanWidth ? 0 : (spanWidth - advance) / 2);
        FcChar32 glyph = cell.ch;
        XftDrawString32(draw_, fg, font, gx, py + baseline_, &glyph, 1);
        for (char32_t mark : cell.marks) {
            if (mark == 0)
                break;
            FcChar32 m = mark;
            XftDrawString32(draw_, fg, fontFor(mark, bold), gx, py + baseline_, &m, 1);
        }
        if (clip)
            XftDrawSetClip(draw_, nullptr);
    }
    if (Has(cell.style.attr, Attr::Underline)) {
        int thickness = std::max(1, cell_.height / 14);
        XftDrawRect(draw_, fg, px, std::min(py + baseline_ + 1, py + cell_.height - thickness), unsigned(spanWidth),
                    unsigned(thickness));
    }
    if (frame.caret.visible && frame.caret.y == y && frame.caret.x == x) {
        int width = std::max(2, cell_.width / 4);
        XftDrawRect(draw_, fg, px, py, unsigned(width), unsigned(cell_.height));
    }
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
