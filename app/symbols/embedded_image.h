#pragma once

#include <QIcon>

#include <cstdint>
#include <span>

namespace app::symbols {

// An icon of one of our embedded images (assets/assets.h): an SVG image draws itself sharply
// at any size, a PNG image (the logo) is scaled. Stops the program if the bytes cannot be
// decoded (our own images always can).
QIcon image_icon(std::span<const std::uint8_t> bytes);

}  // namespace app::symbols
