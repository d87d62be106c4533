// The picture file picker.
#pragma once
#include <cstdint>

uint8_t pickpicture();
