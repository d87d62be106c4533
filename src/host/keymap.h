// The one table of the US keyboard as the PC BIOS reports it: which key word
// a key gives with Shift, Ctrl, Alt, Caps Lock and Num Lock, the names that
// scripts use for keys, and the word of a typed character.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <cstdint>
#include <string>

namespace pc {

enum keymodifier : unsigned {
  kmshift = 1, kmctrl = 2, kmalt = 4, kmcaps = 8, kmnum = 16
};

// The keys of the table by their USB HID usage numbers (keyboard page),
// which name a key by its place on a US keyboard whatever the layout: the
// numbers a window system or a browser reports for physical keys.
enum usbkey : uint16_t {
  usb_a = 4, usb_b = 5, usb_c = 6, usb_d = 7, usb_e = 8, usb_f = 9, usb_g = 10, usb_h = 11,
  usb_i = 12, usb_j = 13, usb_k = 14, usb_l = 15, usb_m = 16, usb_n = 17, usb_o = 18,
  usb_p = 19, usb_q = 20, usb_r = 21, usb_s = 22, usb_t = 23, usb_u = 24, usb_v = 25,
  usb_w = 26, usb_x = 27, usb_y = 28, usb_z = 29, usb_1 = 30, usb_2 = 31, usb_3 = 32,
  usb_4 = 33, usb_5 = 34, usb_6 = 35, usb_7 = 36, usb_8 = 37, usb_9 = 38, usb_0 = 39,
  usb_return = 40, usb_escape = 41, usb_backspace = 42, usb_tab = 43, usb_space = 44,
  usb_minus = 45, usb_equals = 46, usb_leftbracket = 47, usb_rightbracket = 48, usb_backslash = 49,
  usb_semicolon = 51, usb_apostrophe = 52, usb_grave = 53, usb_comma = 54, usb_period = 55,
  usb_slash = 56, usb_f1 = 58, usb_f2 = 59, usb_f3 = 60, usb_f4 = 61, usb_f5 = 62, usb_f6 = 63,
  usb_f7 = 64, usb_f8 = 65, usb_f9 = 66, usb_f10 = 67, usb_insert = 73, usb_home = 74,
  usb_pageup = 75, usb_delete = 76, usb_end = 77, usb_pagedown = 78, usb_right = 79,
  usb_left = 80, usb_down = 81, usb_up = 82, usb_kp_divide = 84, usb_kp_multiply = 85,
  usb_kp_minus = 86, usb_kp_plus = 87, usb_kp_enter = 88, usb_kp_1 = 89, usb_kp_2 = 90,
  usb_kp_3 = 91, usb_kp_4 = 92, usb_kp_5 = 93, usb_kp_6 = 94, usb_kp_7 = 95, usb_kp_8 = 96,
  usb_kp_9 = 97, usb_kp_0 = 98, usb_kp_period = 99,
};

// The BIOS key word for a physical key (its USB usage number) with the
// modifiers in force; 0 when the BIOS gives nothing for that combination.
uint16_t keyword(int usbusage, unsigned modifiers);
// The word of a script key name: esc, enter, space, tab, backspace, up, down,
// left, right, home, end, pgup, pgdn, ins, del, f1..f10 (any case).
bool keynameword(const std::string& name, uint16_t& word);
// The word that typing one printable character gives (with Shift where the
// character needs it): 'v' 0x2F76, 'V' 0x2F56, '7' 0x0837.
bool charword(char c, uint16_t& word);

}  // namespace pc
