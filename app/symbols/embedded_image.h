#pragma once

#include <QIcon>

#include <cstdint>
#include <span>

namespace app::symbols {

// An icon of one of our embedded images (assets/assets.h): an SVG image draws itself sharply
// at any size, a PNG image (the logo) is scaled. Stops the program if the bytes cannot be
// decoded (our own images always can).
QIcon image_icon(std::span<const std::uint8_t> bytes);

// The windows' icon from a PNG image, at the sizes a window manager shows (16 to 256 pixels): the
// logo's 1024 by 1024 pixels would take 4 MB for as long as the program runs.
QIcon window_icon(std::span<const std::uint8_t> png);

}  // namespace app::symbols
