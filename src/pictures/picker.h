// The picture file picker.
#pragma once
#include <cstdint>
#include <string>

// Lists the picture files of the current source in the current folder and
// lets the player choose one. Returns 1 when picturename then opens as a file.
uint8_t pickpicture();

// The row the picker's menu opens on; kept from call to call, 1 at start.
extern int8_t pickerselection;

// 1 when name opens for reading as a file (a folder does not count), in
// any case.
uint8_t picturefileopens(const std::string& name);

// The entry of the current folder that a picture name opens, as DOS finds
// names whatever their case: the name itself when an entry has it, else the
// first entry in name order that has it in another case (the one the
// picker shows under that name), else the name as it was.
std::string picturefile(const std::string& name);

// A file name as DOS shows it: in upper case, and for a name the picker
// listed its row and extension (a short form for a long name, or for a name
// that differs from another only in case). A byte the font has no glyph for
// shows as '?'.
std::string shownname(const std::string& name);
