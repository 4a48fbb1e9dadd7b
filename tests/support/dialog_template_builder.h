// Builds classic dialog templates in memory, laid out as a resource compiler writes them
// (the header, no menu, the standard class, the title, then each item DWORD-aligned with
// its class atom, text and an empty creation-data count), for tests that run
// DialogBoxIndirectParamW on boxes of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace tavro_test {

enum ControlAtom : WORD { kButtonAtom = 0x80, kEditAtom = 0x81, kStaticAtom = 0x82, kListBoxAtom = 0x83 };

class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, std::u16string title, short cx, short cy)
        : style_(style), title_(std::move(title)), cx_(cx), cy_(cy)
    {
    }

    TemplateBuilder& item(WORD atom, std::u16string text, WORD id, DWORD style, short x, short y, short cx, short cy)
    {
        items_.push_back({atom, std::move(text), id, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy});
        return *this;
    }

    // The template's bytes; the pointer stays valid while the builder lives.
    const DLGTEMPLATE* build()
    {
        bytes_.clear();
        u32(style_);
        u32(0);
        u16(WORD(items_.size()));
        u16(0);
        u16(0);
        u16(WORD(cx_));
        u16(WORD(cy_));
        u16(0);  // no menu
        u16(0);  // the standard class
        str(title_);
        for (const Item& it : items_) {
            align();
            u32(it.style);
            u32(0);
            u16(WORD(it.x));
            u16(WORD(it.y));
            u16(WORD(it.cx));
            u16(WORD(it.cy));
            u16(it.id);
            u16(0xFFFF);
            u16(it.atom);
            str(it.text);
            u16(0);  // no creation data
        }
        words_.assign((bytes_.size() + 3) / 4, 0);
        std::copy(bytes_.begin(), bytes_.end(), reinterpret_cast<uint8_t*>(words_.data()));
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
    }

private:
    struct Item {
        WORD atom;
        std::u16string text;
        WORD id;
        DWORD style;
        short x, y, cx, cy;
    };
    void u16(WORD v)
    {
        bytes_.push_back(uint8_t(v & 0xFF));
        bytes_.push_back(uint8_t(v >> 8));
    }
    void u32(DWORD v)
    {
        u16(WORD(v & 0xFFFF));
        u16(WORD(v >> 16));
    }
    void str(const std::u16string& s)
    {
        for (char16_t c : s)
            u16(WORD(c));
        u16(0);
    }
    void align()
    {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
    }

    DWORD style_;
    std::u16string title_;
    short cx_, cy_;
    std::vector<Item> items_;
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> words_;  // DWORD-aligned copy handed out
};

}  // namespace tavro_test
