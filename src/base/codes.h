// Key codes and colour objects, shared by the menu engine and the terminal
// layer without either depending on the other. The keypad codes are those
// the terminal layer delivers (it checks them against S-Lang's own).
#pragma once

namespace key {
constexpr int CTRL_G = 7;
constexpr int ENTER = 13;
constexpr int CTRL_Q = 17;
constexpr int CTRL_S = 19;
constexpr int ESC = 27;
constexpr int DEL = 127;
constexpr int UP = 257;
constexpr int DOWN = 258;
constexpr int LEFT = 259;
constexpr int RIGHT = 260;
constexpr int PPAGE = 261;
constexpr int NPAGE = 262;
constexpr int HOME = 263;
constexpr int END = 264;
constexpr int BACKSPACE = 272;
constexpr int DELETE = 275;
// A sequence the keypad layer does not know, or a resize.
constexpr int UNKNOWN = 65535;
} // namespace key

namespace colour {
constexpr int PLAIN = 0;
constexpr int HIGHLIGHT = 2;
constexpr int TITLE = 4;
constexpr int LIST = 8;
constexpr int POPUP = 9;
// A value that differs from the file held beside it.
constexpr int DIFFERS = 10;
} // namespace colour
