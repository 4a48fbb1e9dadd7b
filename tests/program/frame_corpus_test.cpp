// The frame encoder's bytes over a corpus of editing sessions, against hashes kept in
// tests/fixtures/frame_corpus.txt: any change to what the encoder sends for the same frames
// fails here, so a change meant to make the encoder faster can show that it kept every byte.
//
// Each session runs the real program on the in-memory display, driven by a fixed script of
// pseudo-random steps (typing, wide, emoji and combining text, line breaks, selections,
// cuts and pastes, undo, menus, the About box, the save prompt, clicks, the wheel, resizes),
// and every frame presented is encoded twice, for a UTF-8 and for an ASCII terminal. Now and
// then the terminal is lost (the next frame is drawn in full) or a frame is not sent (the
// next is compared whole). Per session the golden line holds the frames' own hash, so that
// a change in what the program draws is told apart from a change in the encoder.
//
// When the frames change on purpose, write the hashes again: TAVRO_WRITE_GOLDENS=1.
// TAVRO_FRAME_CORPUS_DUMP=file writes a line per frame (session, frame, bytes, hash), to
// find the first frame that two builds encode differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_session.h"
#include "terminal/frame_encoder.h"
#include "user/window.h"

using namespace platform;
using namespace tavro_test;

namespace {

std::filesystem::path GoldenFile()
{
    return std::filesystem::path(TAVRO_SOURCE_DIR) / "tests/fixtures/frame_corpus.txt";
}

bool WritingGoldens()
{
    const char* write = std::getenv("TAVRO_WRITE_GOLDENS");
    return write && *write && std::string(write) != "0";
}

// A hash of 64-bit words (a multiply and a rotation each, as in MurmurHash's mixing): the
// same on every machine, and cheap enough for every cell of every frame.
struct Hash {
    uint64_t h = 0x9E3779B97F4A7C15u;
    void add(uint64_t v)
    {
        v *= 0x87C37B91114253D5u;
        v = (v << 31) | (v >> 33);
        h ^= v * 0x4CF5AD432745937Fu;
        h = ((h << 27) | (h >> 37)) * 5 + 0x52DCE729;
    }
    void add(const std::string& s)
    {
        add(s.size());
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            add(word);
        }
        uint64_t rest = 0;
        for (int shift = 0; i < s.size(); ++i, shift += 8)
            rest |= uint64_t(uint8_t(s[i])) << shift;
        add(rest);
    }
};

// The frame as the encoder reads it, field by field (a Cell has padding).
void AddFrame(Hash& hash, const CellScreen& frame)
{
    hash.add(uint64_t(frame.width()) << 32 | uint32_t(frame.height()));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const Cell& c = frame.at(x, y);
            hash.add(uint64_t(c.ch) << 32 | c.marks[0]);
            hash.add(uint64_t(c.marks[1]) << 32 | uint64_t(c.width) << 24 | uint64_t(c.style.attr) << 16 |
                     uint64_t(c.style.fg) << 8 | c.style.bg);
        }
    hash.add(uint64_t(frame.caret.visible) << 40 | uint64_t(uint16_t(frame.caret.x)) << 16 | uint16_t(frame.caret.y));
    hash.add(frame.serial);
    for (const RowRange& rows : frame.changedRows)
        hash.add(uint64_t(uint32_t(rows.top)) << 32 | uint32_t(rows.bottom));
}

// splitmix64: the same steps on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t state_;
};

// What a session's frames came to.
struct Totals {
    uint64_t frames = 0;
    uint64_t framesHash = 0;
    uint64_t utf8Bytes = 0;
    uint64_t utf8Hash = 0;
    uint64_t asciiBytes = 0;
    uint64_t asciiHash = 0;

    std::string line(const std::string& name) const
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s frames %llu cells %016llx utf8 %llu %016llx ascii %llu %016llx",
                      name.c_str(), (unsigned long long)frames, (unsigned long long)framesHash,
                      (unsigned long long)utf8Bytes, (unsigned long long)utf8Hash, (unsigned long long)asciiBytes,
                      (unsigned long long)asciiHash);
        return buf;
    }
};

// Encodes every frame presented, for both kinds of terminal, as the terminal display would.
class Recorder {
public:
    Recorder(std::string name, Random& random, std::ofstream* dump)
        : name_(std::move(name)), random_(random), dump_(dump)
    {
    }

    void present(const CellScreen& frame)
    {
        AddFrame(frames_, frame);
        ++totals_.frames;
        if (random_.chance(1))
            return;  // not sent: the next frame's changed rows do not hold against the terminal
        if (random_.chance(1)) {
            utf8_.invalidate();
            ascii_.invalidate();
        }
        encode(utf8_, frame, utf8Hash_, totals_.utf8Bytes);
        encode(ascii_, frame, asciiHash_, totals_.asciiBytes);
    }

    Totals totals()
    {
        totals_.framesHash = frames_.h;
        totals_.utf8Hash = utf8Hash_.h;
        totals_.asciiHash = asciiHash_.h;
        return totals_;
    }

private:
    void encode(FrameEncoder& encoder, const CellScreen& frame, Hash& hash, uint64_t& bytes)
    {
        out_.clear();
        encoder.encode(frame, out_);
        hash.add(out_);
        bytes += out_.size();
        if (dump_ && &encoder == &utf8_) {
            Hash one;
            one.add(out_);
            *dump_ << name_ << ' ' << totals_.frames << ' ' << out_.size() << ' ' << std::hex << one.h << std::dec
                   << '\n';
        }
    }

    std::string name_;
    Random& random_;
    std::ofstream* dump_;
    FrameEncoder utf8_{Charset::Utf8};
    FrameEncoder ascii_{Charset::Ascii};
    Hash frames_, utf8Hash_, asciiHash_;
    Totals totals_;
    std::string out_;
};

// ---- The sessions ----

const char* const kProse =
    "It was a bright cold day in April, and the clocks were striking thirteen.\n"
    "The hallway smelt of boiled cabbage and old rag mats.\n\n"
    "At one end of it a coloured poster, too large for indoor display, had been tacked to the wall.\n"
    "\tIt depicted simply an enormous face, more than a metre wide.\n"
    "short\n\n\nlines after blank ones\n";

const char* const kWide =
    "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\x96\x87\xE5\xAD\x97 mixed with ASCII \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"
    "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3 fullwidth \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 Hangul\n"
    "caf\x65\xCC\x81 n\xCC\x83 a\xCC\x88\xCC\x81 combining, \xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8 jamo\n"
    "\xF0\x9F\x98\x80 smile \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD tone \xE2\x9D\xA4\xEF\xB8\x8F heart "
    "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 flag \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 family\n"
    "hostile: \x1B[2J \xE2\x80\xAE reversed \xE2\x80\x8B zero width \xEF\xBB\xBF bom \xC2\x9B csi\n"
    "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 box \xE2\x94\x82 \xE2\x94\x94\xE2\x94\x80\xE2\x94\x98 and \xC3\xA9\xC3\xA8\xC3\xA0\n";

std::string NumberedText(int lines, int width)
{
    std::string s;
    for (int i = 0; i < lines; ++i) {
        s += "line " + std::to_string(i) + ':';
        for (int k = 0; k < (i * 7) % width; ++k)
            s += char('a' + (i + k) % 26);
        s += '\n';
    }
    return s;
}

struct SessionCase {
    const char* name;
    int width;
    int height;
    uint64_t seed;
    int steps;
    std::string text;  // pasted first
};

const std::vector<SessionCase>& Sessions()
{
    static const std::vector<SessionCase> cases = {
        {"prose-80x24", 80, 24, 1, 3000, kProse},
        {"prose-132x43", 132, 43, 2, 2000, kProse},
        {"prose-40x12", 40, 12, 3, 2500, kProse},
        {"wide-80x24", 80, 24, 4, 3000, kWide},
        {"wide-50x20", 50, 20, 5, 2500, std::string(kWide) + kWide},
        {"wide-120x30", 120, 30, 6, 2000, std::string(kProse) + kWide},
        {"long-80x24", 80, 24, 7, 3000, NumberedText(300, 200)},
        {"long-100x50", 100, 50, 8, 2000, NumberedText(500, 60) + kWide},
        {"empty-80x24", 80, 24, 9, 2500, ""},
        {"tiny-20x6", 20, 6, 10, 2000, kWide},
    };
    return cases;
}

// Words and characters a person types: letters, a tab, and beyond ASCII.
const char* const kWords[] = {"the ", "editor ", "x", "quick brown ", "\t", "(", ")", "fox", "  ", "a"};
const char32_t kExotic[] = {0xE9,    0x301,  0x4E2D, 0xFF21, 0x1F600, 0x2764, 0xFE0F, 0x1F1EB,
                            0x1F1F7, 0x200D, 0x1100, 0x1161, 0xAC00,  0x2500, 0x202E, 0x1F3FD};
const unsigned kMoves[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};

class SessionRunner {
public:
    SessionRunner(const SessionCase& c, std::ofstream* dump)
        : case_(c), random_(c.seed), recorder_(c.name, random_, dump), session_(c.width, c.height)
    {
        session_.display().onPresent = [this](const CellScreen& frame) { recorder_.present(frame); };
    }

    Totals run()
    {
        session_.start();
        SetCompositionCheck(false);  // the composition has tests of its own; these are about the bytes
        if (!case_.text.empty()) {
            session_.paste(case_.text);
            session_.settle();
            session_.key(VK_HOME, ModCtrl);
            session_.settle();
        }
        for (int i = 0; i < case_.steps; ++i)
            step();
        session_.display().onPresent = nullptr;
        return recorder_.totals();
    }

private:
    void frame(const KeyEvent& key)
    {
        session_.push(key);
        session_.settle();
    }
    void press(unsigned vk, uint8_t mods = ModNone) { frame(Pressed(vk, mods)); }

    int width() { return session_.display().width(); }
    int height() { return session_.display().height(); }

    void step()
    {
        int roll = random_.below(100);
        if (roll < 30) {  // a word, a key at a time
            for (const char* p = kWords[random_.below(std::size(kWords))]; *p; ++p)
                frame(Typed(char32_t(*p)));
        } else if (roll < 38) {
            frame(Typed(kExotic[random_.below(std::size(kExotic))]));
        } else if (roll < 44) {
            press(VK_RETURN);
        } else if (roll < 52) {
            press(random_.chance(70) ? VK_BACK : VK_DELETE);
        } else if (roll < 66) {
            uint8_t mods = random_.chance(20) ? ModShift : random_.chance(10) ? ModCtrl : ModNone;
            press(kMoves[random_.below(std::size(kMoves))], mods);
        } else if (roll < 70) {
            edit();
        } else if (roll < 74) {
            menu();
        } else if (roll < 76) {
            dialog();
        } else if (roll < 84) {
            mouse();
        } else if (roll < 87) {
            resize();
        } else {
            // Runs of one key, as held down: scrolling, deleting, typing along a row.
            static const unsigned kHeld[] = {VK_DOWN, VK_UP, VK_RIGHT, VK_NEXT, VK_BACK};
            unsigned vk = kHeld[random_.below(std::size(kHeld))];
            for (int n = 3 + random_.below(20); n > 0; --n)
                press(vk);
        }
    }

    // Selections cut, copied and pasted back, undone; a paste of many lines.
    void edit()
    {
        switch (random_.below(6)) {
        case 0:
            for (int n = 1 + random_.below(10); n > 0; --n)
                press(random_.chance(50) ? VK_RIGHT : VK_DOWN, ModShift);
            frame(CtrlLetter(random_.chance(50) ? 'x' : 'c'));
            break;
        case 1:
            frame(CtrlLetter('v'));
            break;
        case 2:
            frame(CtrlLetter('z'));
            break;
        case 3:
            session_.paste(random_.chance(50) ? kProse : kWide);
            session_.settle();
            break;
        case 4:
            frame(AltLetter('e'));  // Select All, then taken back
            frame(Typed(U's'));
            press(VK_RIGHT);
            break;
        default:
            press(VK_INSERT, ModShift);
            break;
        }
    }

    // A menu opened, walked through and closed without choosing; or Edit's Undo chosen.
    void menu()
    {
        static const char kMenus[] = {'f', 'e', 'h'};
        frame(AltLetter(kMenus[random_.below(3)]));
        for (int n = random_.below(6); n > 0; --n)
            press(random_.chance(60) ? VK_DOWN : random_.chance(50) ? VK_RIGHT : VK_LEFT);
        press(VK_ESCAPE);
        press(VK_ESCAPE);
    }

    // The About box, or the save prompt of New, each answered with Esc.
    void dialog()
    {
        if (random_.chance(50)) {
            frame(AltLetter('h'));
            frame(Typed(U'a'));
        } else {
            frame(CtrlLetter('n'));
        }
        for (int n = random_.below(3); n > 0; --n)
            press(VK_TAB);
        press(VK_ESCAPE);
    }

    // Clicks and drags in the text (below the command bar, whose menus could open files),
    // and the wheel.
    void mouse()
    {
        int x = random_.below(width()), y = 2 + random_.below(std::max(1, height() - 2));
        switch (random_.below(4)) {
        case 0:
            session_.click(x, y);
            break;
        case 1:
            session_.drag(x, y, random_.below(width()), 2 + random_.below(std::max(1, height() - 2)));
            break;
        case 2:
            session_.wheel(x, y, MouseAction::WheelDown);
            break;
        default:
            session_.wheel(x, y, MouseAction::WheelUp);
            break;
        }
        session_.settle();
    }

    void resize()
    {
        if (random_.chance(50)) {
            session_.resize(case_.width, case_.height);
        } else {
            int w = random_.chance(10) ? 1 + random_.below(12) : 20 + random_.below(120);
            int h = random_.chance(10) ? 1 + random_.below(5) : 6 + random_.below(40);
            session_.resize(w, h);
        }
        session_.settle();
    }

    const SessionCase& case_;
    Random random_;
    Recorder recorder_;
    ProgramSession session_;
};

// The golden file's lines, by session.
std::map<std::string, std::string> ReadGoldens()
{
    std::map<std::string, std::string> lines;
    std::ifstream in(GoldenFile());
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines[line.substr(0, line.find(' '))] = line;
    return lines;
}

void WriteGolden(const std::string& name, const std::string& line)
{
    std::map<std::string, std::string> lines = ReadGoldens();
    lines[name] = line;
    std::ofstream out(GoldenFile());
    out << "# The frame encoder's bytes over the sessions of tests/program/frame_corpus_test.cpp: per\n"
           "# session the frames presented and their hash, then the bytes and their hash for a UTF-8\n"
           "# and an ASCII terminal. Written with TAVRO_WRITE_GOLDENS=1.\n";
    for (const SessionCase& c : Sessions())
        if (auto it = lines.find(c.name); it != lines.end())
            out << it->second << '\n';
}

std::string Field(const std::string& line, const std::string& name)
{
    std::istringstream in(line);
    for (std::string word; in >> word;)
        if (word == name) {
            std::string value;
            in >> value;
            return value;
        }
    return {};
}

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameCorpus : public ::testing::TestWithParam<SessionCase> {};

TEST_P(FrameCorpus, EveryFrameEncodesToTheBytesKept)
{
    const SessionCase& c = GetParam();
    std::unique_ptr<std::ofstream> dump;
    if (const char* path = std::getenv("TAVRO_FRAME_CORPUS_DUMP"); path && *path)
        dump = std::make_unique<std::ofstream>(path, std::ios::app);
    std::string line = SessionRunner(c, dump.get()).run().line(c.name);
    if (WritingGoldens()) {
        WriteGolden(c.name, line);
        return;
    }
    std::string golden = ReadGoldens()[c.name];
    if (line == golden)
        return;
    if (Field(line, "cells") != Field(golden, "cells"))
        ADD_FAILURE() << "the program drew other frames than when the hashes were kept (if that is meant, "
                      << "TAVRO_WRITE_GOLDENS=1 writes them again)\n  now  " << line << "\n  kept " << golden;
    else
        ADD_FAILURE() << "the encoder sent other bytes for the same frames\n  now  " << line << "\n  kept " << golden;
}

INSTANTIATE_TEST_SUITE_P(Sessions, FrameCorpus, ::testing::ValuesIn(Sessions()),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
