// Writes packed RGBA pixels as a PNG file.
#pragma once

#include <cstdint>
#include <string>

bool WriteRgbaPng(const std::string& path, const std::uint8_t* rgba, int width, int height);
