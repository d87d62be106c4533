// The picture file picker.
#pragma once
#include <cstdint>
#include <string>

// Lists the picture files of the current source in the current folder and
// lets the player choose one. Returns 1 when picturename then opens as a file.
uint8_t pickpicture();

// The row the picker's menu opens on; kept from call to call, 1 at start.
extern int8_t pickerselection;

// 1 when name opens for reading as a file (a folder does not count).
uint8_t picturefileopens(const std::string& name);

// A file name as the screen can show it: a byte the font has no glyph for
// shows as '?'.
std::string shownname(const std::string& name);
