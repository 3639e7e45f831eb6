// Glyph subsets of the window's faces (assets/fonts/), compiled into the
// program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace assets::faces {

// The bytes of one embedded face by its file name in assets/fonts/ (for
// example "ukai_cn.ttf"); an empty span for a name that is not embedded.
std::span<const std::uint8_t> get(std::string_view file_name);

// The file names of every embedded face.
std::span<const std::string_view> names();

}  // namespace assets::faces
