// The window's pictures and icon, compiled into the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace assets {

// The bytes of one embedded file, by its file name in assets/ (for example
// "tip_strip.png"); an empty span for a name that is not embedded.
std::span<const std::uint8_t> get(std::string_view file_name);

// The file names of every embedded file.
std::span<const std::string_view> names();

}  // namespace assets
