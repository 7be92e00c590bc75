// The names of the physical keys: one table from key code to name, read both ways.
#include "input/keynames.h"

#include <cstdint>

namespace {

// One row of the table: a key code, which fits in one byte since the codes run from 0x01 to 0xDD,
// and the name the player writes for that key.
struct KeyNameRow {
    uint8_t code;
    const char* name;
};

// Keys are named by where they sit (a key code is a position): on another layout "Q" is the key where a US
// keyboard has its Q. Extended keys have the codes 0x80 and up.
const KeyNameRow KEY_NAMES[] = {
    {0x01, "Escape"},
    {0x02, "1"},
    {0x03, "2"},
    {0x04, "3"},
    {0x05, "4"},
    {0x06, "5"},
    {0x07, "6"},
    {0x08, "7"},
    {0x09, "8"},
    {0x0A, "9"},
    {0x0B, "0"},
    {0x0C, "Minus"},
    {0x0D, "Equals"},
    {0x0E, "Backspace"},
    {0x0F, "Tab"},
    {0x10, "Q"},
    {0x11, "W"},
    {0x12, "E"},
    {0x13, "R"},
    {0x14, "T"},
    {0x15, "Y"},
    {0x16, "U"},
    {0x17, "I"},
    {0x18, "O"},
    {0x19, "P"},
    {0x1A, "LeftBracket"},
    {0x1B, "RightBracket"},
    {0x1C, "Enter"},
    {0x1D, "LeftCtrl"},
    {0x1E, "A"},
    {0x1F, "S"},
    {0x20, "D"},
    {0x21, "F"},
    {0x22, "G"},
    {0x23, "H"},
    {0x24, "J"},
    {0x25, "K"},
    {0x26, "L"},
    {0x27, "Semicolon"},
    {0x28, "Apostrophe"},
    {0x29, "Grave"},
    {0x2A, "LeftShift"},
    {0x2B, "Backslash"},
    {0x2C, "Z"},
    {0x2D, "X"},
    {0x2E, "C"},
    {0x2F, "V"},
    {0x30, "B"},
    {0x31, "N"},
    {0x32, "M"},
    {0x33, "Comma"},
    {0x34, "Period"},
    {0x35, "Slash"},
    {0x36, "RightShift"},
    {0x37, "KeypadMultiply"},
    {0x38, "LeftAlt"},
    {0x39, "Space"},
    {0x3A, "CapsLock"},
    {0x3B, "F1"},
    {0x3C, "F2"},
    {0x3D, "F3"},
    {0x3E, "F4"},
    {0x3F, "F5"},
    {0x40, "F6"},
    {0x41, "F7"},
    {0x42, "F8"},
    {0x43, "F9"},
    {0x44, "F10"},
    {0x45, "NumLock"},
    {0x46, "ScrollLock"},
    {0x47, "Keypad7"},
    {0x48, "Keypad8"},
    {0x49, "Keypad9"},
    {0x4A, "KeypadMinus"},
    {0x4B, "Keypad4"},
    {0x4C, "Keypad5"},
    {0x4D, "Keypad6"},
    {0x4E, "KeypadPlus"},
    {0x4F, "Keypad1"},
    {0x50, "Keypad2"},
    {0x51, "Keypad3"},
    {0x52, "Keypad0"},
    {0x53, "KeypadPeriod"},
    {0x56, "NonUSBackslash"},
    {0x57, "F11"},
    {0x58, "F12"},
    {0x59, "KeypadEquals"},
    {0x64, "F13"},
    {0x65, "F14"},
    {0x66, "F15"},
    {0x67, "F16"},
    {0x68, "F17"},
    {0x69, "F18"},
    {0x6A, "F19"},
    {0x6B, "F20"},
    {0x6C, "F21"},
    {0x6D, "F22"},
    {0x6E, "F23"},
    {0x76, "F24"},
    {0x9C, "KeypadEnter"},
    {0x9D, "RightCtrl"},
    {0xB5, "KeypadDivide"},
    {0xB7, "PrintScreen"},
    {0xB8, "RightAlt"},
    {0xC5, "Pause"},
    {0xC7, "Home"},
    {0xC8, "Up"},
    {0xC9, "PageUp"},
    {0xCB, "Left"},
    {0xCD, "Right"},
    {0xCF, "End"},
    {0xD0, "Down"},
    {0xD1, "PageDown"},
    {0xD2, "Insert"},
    {0xD3, "Delete"},
    {0xDB, "LeftSuper"},
    {0xDC, "RightSuper"},
    {0xDD, "Menu"},
};

}  // namespace

// Compares character by character, folding only ASCII A to Z to lower case, so "SPACE" and "space"
// match while any other bytes must be equal; b must end in a NUL, and a is bounded by its size.
bool SameName(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    // The loop also stops when either side runs out, so a prefix is not a match: "Spac" against
    // "Space" leaves i at 4 with b[4] still 'e', which gives false.
    return i == a.size() && b[i] == '\0';
}

// Scans the table in order and returns the first row with the code; a code not in the table, such
// as 0x54, a negative value or one above 0xFF, gives nullptr.
const char* KeyName(int code)
{
    for (const KeyNameRow& row : KEY_NAMES)
        if (row.code == code)
            return row.name;
    return nullptr;
}

// Scans the table with SameName, so "keypadenter" gives 0x9C; an empty name matches no row, since
// every listed name has at least one character, and yields -1.
int KeyCodeOfName(const std::string& name)
{
    for (const KeyNameRow& row : KEY_NAMES)
        if (SameName(name, row.name))
            return row.code;
    // -1 lies outside every key code in the table, so callers can tell it apart from a real key.
    return -1;
}
