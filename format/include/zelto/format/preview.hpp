#pragma once
// What the home screen shows of a recent file without opening it: a thumbnail and a background colour.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/value_codec.hpp"
#include "zelto/document/color.hpp"

namespace zelto {

enum class FileKind : std::uint8_t { native, fig, svg, raster, other };

// By the extension of the last path component, ASCII case ignored; ".zelto" and ".." have none.
FileKind file_kind_of_path(std::string_view path);

// Straight 8-bit RGBA, row by row; both sides at least 1.
struct Thumbnail {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

struct FilePreview {
    std::optional<Thumbnail> thumbnail;
    std::optional<Color> background;
};

// Never fails: what can't be read stays empty.
FilePreview recent_file_preview(const std::string& path, std::uint32_t size);
std::optional<Thumbnail> file_thumbnail(const std::string& path, std::uint32_t size);

// Decoded within 8192 pixels a side and 256 MiB, then box-averaged down to fit a square of `size`
// (1..8192); a smaller image keeps its size.
std::optional<Thumbnail> decode_thumbnail(std::span<const std::uint8_t> bytes, std::uint32_t size);

// The first page's `background`, from a partial read of a document root that skips all but `pages`
// and the nodes' `background`.
std::optional<Color> first_page_background(std::string_view document_json);
// `client_meta.background_color` of an exchange file's `meta.json`.
std::optional<Color> fig_meta_background(std::string_view meta_json);
// An object with numbers `r`, `g`, `b` and optionally `a` (absent: 1), each clamped to 0..1.
std::optional<Color> color_from_json(const Json& value);

}  // namespace zelto
