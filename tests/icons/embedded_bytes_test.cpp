/*
 * Checks the compiled-in images against the files in the assets folder, whose path comes from
 * TIRZO_ASSETS_DIR. Each icon from image_table.h and each symbol must equal its file byte for
 * byte. Each folder must hold as many entries as its table lists. The icons must parse as SVG with
 * the expected view box, and the logo must decode as a PNG of the expected size.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QSvgRenderer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/symbols/symbol_name.h"
#include "assets/assets.h"
#include "tests/icons/image_table.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reading through istreambuf_iterator in binary mode keeps every byte, zeros and line ends
  // included. A missing file reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QByteArray bytes_of(std::span<const std::uint8_t> span) {
  // The length comes from the span and not from a terminating zero, so an embedded block with a
  // trailing zero compares unequal to its file.
  return QByteArray(reinterpret_cast<const char*>(span.data()), static_cast<qsizetype>(span.size()));
}

// The embedding step must hand over each file exactly: no lost byte, no terminating zero.
TEST(EmbeddedBytes, EveryImageHoldsExactlyItsFile) {
  const fs::path dir = TIRZO_ASSETS_DIR;
  for (const auto& [file, bytes] : icons_test::ICON_FILES) {
    SCOPED_TRACE(std::string(file));
    const std::string expected = read_file(dir / file);
    // ASSERT returns from the whole test, so the first missing or empty file also stops the checks
    // of every later file.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(bytes_of(*bytes), QByteArray::fromStdString(expected));
  }
  for (const auto symbol : app::symbols::ALL_SYMBOLS) {
    // Symbol files are found by name: a symbol whose system name is "x" is read from
    // symbols/x.svg.
    const std::string file = "symbols/" + std::string(app::symbols::system_name(symbol)) + ".svg";
    SCOPED_TRACE(file);
    const std::string expected = read_file(dir / file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(bytes_of(app::symbols::drawing(symbol)), QByteArray::fromStdString(expected));
  }
}

// A drawing added to a folder but missing from the tables above would never be shown.
TEST(EmbeddedBytes, EveryFileIsEmbedded) {
  const fs::path dir = TIRZO_ASSETS_DIR;
  const auto count = [](const fs::path& folder) {
    // Counts the folder's direct entries of any type, so a stray extra file also breaks the match
    // with the table.
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  };
  EXPECT_EQ(count(dir / "icons"), static_cast<long>(icons_test::ICON_FILES.size()));
  EXPECT_EQ(count(dir / "symbols"), static_cast<long>(app::symbols::SYMBOL_COUNT));
}

TEST(EmbeddedBytes, ImagesDecode) {
  for (const auto& [file, bytes] : icons_test::ICON_FILES) {
    SCOPED_TRACE(std::string(file));
    QSvgRenderer renderer(bytes_of(*bytes));
    ASSERT_TRUE(renderer.isValid());
    // The two context drawings use a 64-unit view box; every other icon uses 24.
    const bool context = file == "icons/context.svg" || file == "icons/context_blue.svg";
    EXPECT_EQ(renderer.viewBox(), context ? QRect(0, 0, 64, 64) : QRect(0, 0, 24, 24));
  }
  const QImage logo = QImage::fromData(bytes_of(assets::APP_LOGO), "PNG");
  ASSERT_FALSE(logo.isNull());
  EXPECT_EQ(logo.size(), QSize(1024, 1024));
  EXPECT_TRUE(logo.hasAlphaChannel());
}

}  // namespace
