#pragma once
// Small writers of test pictures in formats the renderer does not export.
#include <cstdint>
#include <string>
#include <vector>

#include "zelto/render/pixmap.hpp"

namespace zelto::test {

using Bytes = std::vector<std::uint8_t>;

struct GifFrameSpec {
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // width * height palette indices
    int delay_cs = 0;
    int disposal = 0;
    int transparent = -1;
    bool interlace = false;
};

// Palette: 0 black, 1 red, 2 green, 3 blue.
Bytes make_gif(std::uint16_t width, std::uint16_t height, const std::vector<GifFrameSpec>& frames);

// 24-bit bottom-up BMP.
Bytes make_bmp(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb);

// 8-bit RGBA TIFF, optionally with an ICC profile.
Bytes make_tiff(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba,
                const Bytes& icc = {});

// An opaque test pattern.
Pixmap make_pattern(std::uint32_t width, std::uint32_t height);

// Runs a shell command with the bytes in a temporary file named by {} and returns its exit code and output.
int run_tool(const std::string& command, const Bytes& bytes, const std::string& suffix, std::string* output);

}  // namespace zelto::test
