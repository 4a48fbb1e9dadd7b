// The window's cell painter against golden images: small frames of cells painted into a
// pixmap on an X server, read back and compared pixel for pixel with the pictures in
// tests/fixtures/window/ (binary PPM), at 96 dpi (cells of 8 x 14) and 192 dpi (16 x 28).
//
// The server is $DISPLAY's, or an Xvfb of the test's own when DISPLAY is not set; without
// either the tests skip. What the pixels depend on is pinned: the fonts are the files of
// Debian's fonts-dejavu-core and fonts-droid-fallback alone (the machine's other fonts
// and its fontconfig rules are not consulted), and Xft's rendering settings are set here
// rather than read from the server's resources. The goldens were made on Xvfb; a desktop
// server may blend antialiased edges a shade apart.
//
// When a change to the pictures is meant, write them again and look at every one:
//   TAVRO_WRITE_GOLDENS=1 build/tavro_tests --gtest_filter='WindowPainter*'
// (for f in tests/fixtures/window/*.ppm; do convert $f /tmp/$(basename $f .ppm).png; done)
// A picture that does not match is written to the temporary folder as NAME.actual.ppm.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include "text/canvas.h"
#include "window/cell_painter.h"

#include <X11/Xutil.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// ---- Pictures ----

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // row by row, three bytes a pixel
    bool operator==(const Image&) const = default;
    uint32_t at(int x, int y) const
    {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

std::optional<Image> ReadPpm(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Image image;
    int maxValue = 0;
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" || maxValue != 255)
        return std::nullopt;
    in.get();  // the one white-space character before the pixels
    image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
    if (!in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size())))
        return std::nullopt;
    return image;
}

void WritePpm(const std::filesystem::path& path, const Image& image)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
}

// Where two pictures of one size differ: how many pixels, and the first of them.
std::string Difference(const Image& want, const Image& got)
{
    if (want.width != got.width || want.height != got.height)
        return "the size is " + std::to_string(got.width) + " x " + std::to_string(got.height) + ", not " +
               std::to_string(want.width) + " x " + std::to_string(want.height);
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (want.at(x, y) != got.at(x, y) && count++ == 0)
                first << std::hex << " (the first at " << std::dec << x << ", " << y << ": #" << std::hex
                      << got.at(x, y) << " instead of #" << want.at(x, y) << ")";
    return std::to_string(count) + " pixels differ" + first.str();
}

// ---- The X server and the fonts ----

std::optional<std::string> FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (std::string file = folder + "/" + name; ::access(file.c_str(), X_OK) == 0)
            return file;
    return std::nullopt;
}

// An Xvfb started for the test, on a display number it picks itself (-displayfd), ended
// with the test.
class Xvfb {
public:
    // The display's name, or a reason in why.
    std::optional<std::string> start(const std::string& program, std::string& why)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            why = "no pipe for Xvfb";
            return std::nullopt;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // without O_CLOEXEC
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {program, "-displayfd", "3", "-noreset",  "-nolisten",
                                         "tcp",   "-screen",    "0", "640x480x24"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number = spawned == 0 ? ReadLine(fds[0]) : "";
        ::close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start";
            return std::nullopt;
        }
        return ":" + number;
    }
    ~Xvfb()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    // Xvfb writes the number once it listens; ten seconds is far more than it takes.
    static std::string ReadLine(int fd)
    {
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 10000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    pid_t pid_ = -1;
};

// The fonts the goldens were drawn with, as the only ones fontconfig knows while the tests
// run: no rule of the machine's configuration, no other font, can change a pixel.
constexpr const char* kPinnedFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",        // fonts-dejavu-core
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",   // fonts-dejavu-core
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",            // fonts-dejavu-core: the fallback
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",  // fonts-droid-fallback: CJK
};
constexpr const char* kPinnedFamily = "DejaVu Sans Mono";

class PinnedFonts {
public:
    bool pin(std::string& why)
    {
        FcConfig* config = FcConfigCreate();
        for (const char* file : kPinnedFontFiles)
            if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file))) {
                FcConfigDestroy(config);
                why = std::string("font missing: ") + file;
                return false;
            }
        FcConfigSetCurrent(config);  // which holds it from now on
        FcConfigDestroy(config);
        pinned_ = true;
        return true;
    }
    // Fontconfig forgets the pinned fonts; whatever asks next gets the machine's configuration.
    ~PinnedFonts()
    {
        if (pinned_)
            FcFini();
    }

private:
    bool pinned_ = false;
};

// Grey-scale antialiasing with slight hinting, whatever the server's resources say.
void PinRendering(::Display* dpy)
{
    FcPattern* settings = FcPatternCreate();
    FcPatternAddBool(settings, FC_ANTIALIAS, FcTrue);
    FcPatternAddBool(settings, FC_HINTING, FcTrue);
    FcPatternAddInteger(settings, FC_HINT_STYLE, FC_HINT_SLIGHT);
    FcPatternAddInteger(settings, FC_RGBA, FC_RGBA_NONE);
    FcPatternAddInteger(settings, FC_LCD_FILTER, FC_LCD_NONE);
    FcPatternAddDouble(settings, FC_DPI, 96);
    XftDefaultSet(dpy, settings);  // which takes the pattern
}

struct ServerAndFonts {
    std::unique_ptr<Xvfb> xvfb;
    PinnedFonts fonts;
    ::Display* dpy = nullptr;
    ~ServerAndFonts()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
};

// ---- Painting ----

// A colour no style paints: any pixel of it left in a picture is one the painter missed.
constexpr uint32_t kUnpainted = 0xFF00FF;

// A visual's channel: where its bits start in a pixel, and its largest value.
struct Channel {
    int shift = 0;
    unsigned long max = 0;
};

Channel ChannelOf(unsigned long mask)
{
    Channel c;
    for (; mask && !(mask & 1); mask >>= 1)
        ++c.shift;
    c.max = mask ? mask : 1;
    return c;
}

unsigned long PixelOf(Visual* visual, uint32_t rgb)
{
    auto part = [](unsigned long mask, uint32_t value) {
        Channel c = ChannelOf(mask);
        return ((value * c.max / 255) << c.shift) & mask;
    };
    return part(visual->red_mask, (rgb >> 16) & 0xFF) | part(visual->green_mask, (rgb >> 8) & 0xFF) |
           part(visual->blue_mask, rgb & 0xFF);
}

uint32_t RgbOf(Visual* visual, unsigned long pixel)
{
    auto part = [pixel](unsigned long mask) {
        Channel c = ChannelOf(mask);
        return uint32_t(((pixel & mask) >> c.shift) * 255 / c.max);
    };
    return part(visual->red_mask) << 16 | part(visual->green_mask) << 8 | part(visual->blue_mask);
}

Image ReadBack(::Display* dpy, Pixmap pixmap, int width, int height)
{
    Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    XImage* xi = XGetImage(dpy, pixmap, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = RgbOf(visual, XGetPixel(xi, x, y));
            uint8_t* p = &image.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
        }
    XDestroyImage(xi);
    return image;
}

// A pixmap of the frame's size filled with kUnpainted; spans(painter) paints into it.
template <typename Spans> Image Paint(::Display* dpy, CellPainter& painter, const CellScreen& frame, Spans spans)
{
    int screen = DefaultScreen(dpy);
    int width = frame.width() * painter.cell().width;
    int height = frame.height() * painter.cell().height;
    Pixmap pixmap = XCreatePixmap(dpy, RootWindow(dpy, screen), unsigned(width), unsigned(height),
                                  unsigned(DefaultDepth(dpy, screen)));
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XSetForeground(dpy, gc, PixelOf(DefaultVisual(dpy, screen), kUnpainted));
    XFillRectangle(dpy, pixmap, gc, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(dpy, gc);
    painter.setTarget(pixmap);
    spans(painter);
    Image image = ReadBack(dpy, pixmap, width, height);
    XFreePixmap(dpy, pixmap);
    return image;
}

// ---- Frames ----

struct Text {
    int x;
    int y;
    std::u32string text;
    Style style;
};

constexpr Style kPlain{};
constexpr Style kBold{Attr::Bold};
constexpr Style kUnderline{Attr::Underline};
constexpr Style kSelected{Attr::Reverse};
constexpr Style kBar{Attr::Reverse | Attr::Bar};
constexpr Style kBarMnemonic{Attr::Reverse | Attr::Bar | Attr::Underline};
constexpr Style kGreyed = Greyed(kPlain);
constexpr Style kGreyedOnBar = Greyed(kBar);

// The frame the canvas makes of the texts, as the compositor would: wide characters with
// their continuation cells, combining marks on the cell before.
CellScreen FrameOf(int width, int height, const std::vector<Text>& texts, std::optional<POINT> caret)
{
    CellScreen frame(width, height);
    Canvas canvas(frame, POINT{0, 0}, RECT{0, 0, width, height});
    canvas.allowCaret(true);
    for (const Text& t : texts)
        canvas.text(t.x, t.y, t.text, t.style);
    if (caret)
        canvas.setCaret(caret->x, caret->y);
    return frame;
}

struct GoldenCase {
    const char* name;  // the golden's file name, before "-96.ppm" and "-192.ppm"
    int width;
    int height;
    std::vector<Text> texts;
    std::optional<POINT> caret;
};

const std::vector<GoldenCase>& GoldenCases()
{
    // A table laid out by hand, a case a line:
    // clang-format off
    static const std::vector<GoldenCase> cases = {
        // Light and double frames with every corner, tee and cross: no gap, no overshoot.
        {"box-joins", 12, 5,
         {{0, 0, U"┌─┬─┐ ╔═╦═╗", kPlain},
          {0, 1, U"│a│b│ ║c║d║", kPlain},
          {0, 2, U"├─┼─┤ ╠═╬═╣", kPlain},
          {0, 3, U"│ │ │ ║ ║ ║", kPlain},
          {0, 4, U"└─┴─┘ ╚═╩═╝", kPlain}},
         {}},
        // A vertical bar (arrows, thumb, track) and a horizontal one with the three shades.
        {"scroll-bars", 12, 5,
         {{11, 0, U"▲", kPlain},
          {11, 1, U"█", kPlain},
          {11, 2, U"▒", kPlain},
          {11, 3, U"▼", kPlain},
          {0, 4, U"◄██░░▒▒▓▓  ►", kPlain},
          {0, 0, U"text", kPlain}},
         {}},
        // CJK in two cells each; ① (one cell, two in CJK terminals), ★, an emoji in two.
        {"wide-and-disputed", 12, 2, {{0, 0, U"a字b漢字c", kPlain}, {0, 1, U"x①y★z😀", kPlain}}, {}},
        // A greyed menu item, and greyed text on the bar.
        {"greyed", 12, 2, {{0, 0, U"Undo Ctrl+Z", kGreyed}, {0, 1, U" Paste      ", kGreyedOnBar}}, {}},
        // A selection over two rows, inverted.
        {"selected", 12, 2, {{0, 0, U"one ", kPlain}, {4, 0, U"two t", kSelected}, {0, 1, U"hree", kSelected}},
         {}},
        // The command bar's titles with their mnemonics underlined, above the text.
        {"command-bar", 12, 2,
         {{0, 0, U" ", kBar}, {1, 0, U"F", kBarMnemonic}, {2, 0, U"ile  ", kBar}, {7, 0, U"E", kBarMnemonic},
          {8, 0, U"dit ", kBar}, {0, 1, U"text", kPlain}},
         {}},
        // Descenders in plain, bold and underlined text.
        {"underline-and-bold", 12, 3,
         {{0, 0, U"plain gjy", kPlain}, {0, 1, U"bold  gjy", kBold}, {0, 2, U"under gjy", kUnderline}},
         {}},
        // Marks on small and capital letters, Å and É precomposed, two marks on one letter.
        {"combining", 12, 2,
         {{0, 0, U"cafe\u0301 n\u0303", kPlain}, {0, 1, U"A\u030A \u00C5 \u00C9 a\u0308\u0301", kPlain}},
         {}},
        // Hebrew and Canadian syllabics from DejaVu Sans; Devanagari, which no pinned font has.
        {"fallback", 12, 2, {{0, 0, U"a\u05D0b\u1401c", kPlain}, {0, 1, U"no font: \u0915", kPlain}}, {}},
        // The caret in text, before the third letter.
        {"caret", 12, 2, {{0, 0, U"caret", kPlain}, {0, 1, U"sel", kSelected}}, POINT{2, 0}},
    };
    // clang-format on
    return cases;
}

std::filesystem::path GoldenFolder()
{
    return std::filesystem::path(TAVRO_SOURCE_DIR) / "tests/fixtures/window";
}

bool WritingGoldens()
{
    const char* write = std::getenv("TAVRO_WRITE_GOLDENS");
    return write && *write && std::string(write) != "0";
}

// Fails when got is not the golden image name, writing got to the temporary folder.
void ExpectGolden(const std::string& name, const Image& got, const std::string& how = "")
{
    std::filesystem::path golden = GoldenFolder() / (name + ".ppm");
    std::optional<Image> want = ReadPpm(golden);
    ASSERT_TRUE(want) << name << ": no golden image at " << golden;
    if (got != *want) {
        std::filesystem::path actual = std::filesystem::temp_directory_path() / (name + ".actual.ppm");
        WritePpm(actual, got);
        ADD_FAILURE() << name << how << ": " << Difference(*want, got) << "; the picture painted is " << actual;
    }
}

class WindowPainterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto server = std::make_unique<ServerAndFonts>();
        if (!server->fonts.pin(setUpFailure_))
            return;
        std::string name;
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            name = display;
        } else if (std::optional<std::string> program = FindProgram("Xvfb")) {
            server->xvfb = std::make_unique<Xvfb>();
            std::optional<std::string> started = server->xvfb->start(*program, setUpFailure_);
            if (!started)
                return;
            name = *started;
        } else {
            skipReason_ = "no X server: DISPLAY is not set and Xvfb (package xvfb) is not installed";
            return;
        }
        server->dpy = XOpenDisplay(name.c_str());
        if (!server->dpy) {
            setUpFailure_ = "cannot open display " + name;
            return;
        }
        PinRendering(server->dpy);
        server_ = std::move(server);
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (!skipReason_.empty())
            GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(server_) << setUpFailure_;
    }

    ::Display* dpy() const { return server_->dpy; }

    std::unique_ptr<CellPainter> painterAt(double dpi) const
    {
        std::string error;
        std::unique_ptr<CellPainter> painter = CellPainter::Create(dpy(), DefaultScreen(dpy()), dpi, kPinnedFamily,
                                                                   error);
        EXPECT_TRUE(painter) << error;
        return painter;
    }

    static inline std::unique_ptr<ServerAndFonts> server_;
    static inline std::string skipReason_;
    static inline std::string setUpFailure_;
};

// Every cell of each frame painted, row by row, as the window paints a fresh frame.
TEST_F(WindowPainterTest, FramesPaintAsTheirGoldenImages)
{
    for (double dpi : {96.0, 192.0}) {
        std::unique_ptr<CellPainter> painter = painterAt(dpi);
        ASSERT_TRUE(painter);
        for (const GoldenCase& c : GoldenCases()) {
            std::string name = std::string(c.name) + "-" + std::to_string(int(dpi));
            CellScreen frame = FrameOf(c.width, c.height, c.texts, c.caret);
            Image got = Paint(dpy(), *painter, frame, [&](CellPainter& p) {
                for (int y = 0; y < frame.height(); ++y)
                    p.paintSpan(frame, y, 0, frame.width());
            });
            std::filesystem::path golden = GoldenFolder() / (name + ".ppm");
            if (WritingGoldens()) {
                std::filesystem::create_directories(GoldenFolder());
                WritePpm(golden, got);
                continue;
            }
            ExpectGolden(name, got);
        }
    }
}

// Spans of a few cells, as a frame's changes come, paint what whole rows do: a run cut
// anywhere (inside a wide character, between two styles, at a mark) changes no pixel.
TEST_F(WindowPainterTest, FramesPaintedInPiecesAsTheirGoldenImages)
{
    if (WritingGoldens())
        GTEST_SKIP() << "the goldens are written from whole rows";
    for (double dpi : {96.0, 192.0}) {
        std::unique_ptr<CellPainter> painter = painterAt(dpi);
        ASSERT_TRUE(painter);
        for (const GoldenCase& c : GoldenCases()) {
            CellScreen frame = FrameOf(c.width, c.height, c.texts, c.caret);
            for (int piece : {1, 2, 3, 5}) {
                std::string name = std::string(c.name) + "-" + std::to_string(int(dpi));
                Image got = Paint(dpy(), *painter, frame, [&](CellPainter& p) {
                    for (int y = 0; y < frame.height(); ++y)
                        for (int x = 0; x < frame.width(); x += piece)
                            p.paintSpan(frame, y, x, x + piece);
                });
                ExpectGolden(name, got, " in spans of " + std::to_string(piece));
            }
        }
    }
}

// A span paints its cells and nothing else: a wide character cut by either end is painted
// whole, and no glyph's ink (a tall accent, a fallback glyph, a wide one) reaches past it.
TEST_F(WindowPainterTest, ASpanPaintsOnlyItsCells)
{
    CellScreen frame = FrameOf(12, 3,
                               {{0, 0, U"\u00C5gjy\u2460\U0001F600\u00C9", kPlain},
                                {0, 1, U"ab字cd\u00C5\u2460gjy", kUnderline},
                                {0, 2, U"\u00C9\u00C5gjy字", kSelected}},
                               POINT{9, 1});
    struct Row {
        const char* name;
        int y, x0, x1;
        int paintedFrom, paintedTo;  // the cells expected painted on row y
    };
    const Row rows[] = {
        {"cells in the middle of a row", 1, 5, 8, 5, 8},
        {"starting on a wide character's second half", 1, 3, 5, 2, 5},
        {"ending on a wide character's first half", 1, 0, 3, 0, 4},
        {"the caret's cell", 1, 9, 10, 9, 10},
        {"a whole row between two", 1, 0, 12, 0, 12},
        {"the first row", 0, 0, 12, 0, 12},
        {"the last row", 2, 0, 12, 0, 12},
    };
    for (double dpi : {96.0, 192.0}) {
        std::unique_ptr<CellPainter> painter = painterAt(dpi);
        ASSERT_TRUE(painter);
        CellSize cell = painter->cell();
        for (const Row& row : rows) {
            Image got = Paint(dpy(), *painter, frame,
                              [&](CellPainter& p) { p.paintSpan(frame, row.y, row.x0, row.x1); });
            int outside = 0;
            int missed = 0;
            for (int py = 0; py < got.height; ++py)
                for (int px = 0; px < got.width; ++px) {
                    bool inside = py / cell.height == row.y && px / cell.width >= row.paintedFrom &&
                                  px / cell.width < row.paintedTo;
                    bool painted = got.at(px, py) != kUnpainted;
                    outside += painted && !inside;
                    missed += inside && !painted;
                }
            EXPECT_EQ(outside, 0) << row.name << " at " << dpi << " dpi: pixels painted outside the span";
            EXPECT_EQ(missed, 0) << row.name << " at " << dpi << " dpi: pixels of the span left unpainted";
        }
    }
}

}  // namespace
