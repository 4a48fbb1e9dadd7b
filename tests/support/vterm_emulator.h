// libvterm fed directly with a frame encoder's bytes, set up as the terminal backend leaves
// a terminal (alternate screen, no auto-wrap): what a real terminal would show of them.
#pragma once

#include <string_view>

#include <vterm.h>

namespace tavro_test {

class VtermEmulator {
public:
    VtermEmulator(int width, int height) : vt_(vterm_new(height > 0 ? height : 1, width > 0 ? width : 1))
    {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE)
                static_cast<VtermEmulator*>(user)->cursorVisible_ = value->boolean != 0;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        feed("\x1b[?1049h\x1b[?7l");  // as the terminal backend engages it
    }
    ~VtermEmulator() { vterm_free(vt_); }
    VtermEmulator(const VtermEmulator&) = delete;
    VtermEmulator& operator=(const VtermEmulator&) = delete;

    void feed(std::string_view bytes)
    {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }
    void resize(int width, int height) { vterm_set_size(vt_, height > 0 ? height : 1, width > 0 ? width : 1); }
    VTermScreenCell cell(int x, int y) const
    {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
        return c;
    }
    VTermPos cursor() const
    {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }
    bool cursorVisible() const { return cursorVisible_; }

private:
    VTerm* vt_;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursorVisible_ = true;
};

}  // namespace tavro_test
