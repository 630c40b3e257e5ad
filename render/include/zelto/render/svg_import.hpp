#pragma once
// SVG import: the checks on the raw input that run before any XML is read, and the import entry points.
//
// Open choices, fixed here:
// - The default font size is 16 px, as in the SVG format's initial value of `font-size` (medium).
// - A reference to an element that does not exist (`use`, paint servers, clip paths, masks, filters) acts
//   as if the attribute were absent; a paint falls back to its given fallback colour, else to none. Inside
//   a clip path, a child whose own clip path names nothing is left out.
// - Style sheets linked by `<?xml-stylesheet?>` or `@import` load as linked images do (from the SVG's folder
//   and below); an imported sheet's own imports are not followed.
// - A gradient with one stop paints that stop's colour.
// - Markers are drawn as paths (each marker instance a group of its content, clipped to its viewport).
// - Text outlines (for what the text model can't hold) are laid out in one face, the default face, with
//   its advances and no shaping; text layers are laid out by the text engine in the mapped families.
// - A pattern tile without area paints nothing, its fallback colour unused, as the format says.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

inline constexpr std::size_t kSvgMaxNesting = 512;
inline constexpr std::size_t kSvgMaxDecompressed = 64u * 1024u * 1024u;

// Clipboard text that is SVG: byte-order marks, then up to 64 rounds of white space, XML declarations or
// processing instructions, comments and other "<!" declarations, until the text begins "<svg".
bool svg_is_svg_text(std::string_view text);

// Gzip data (beginning 1F 8B) inflated, reading no more than `limit` + 1 bytes of output; other data is
// returned as it is unless it is longer than `limit`.
std::expected<std::vector<std::uint8_t>, std::string> svg_decompress(std::span<const std::uint8_t> bytes,
                                                                     std::size_t limit);

// The deepest element nesting of the raw text, found without parsing; stops once it passes 512.
std::size_t svg_nesting_depth(std::string_view text);

}  // namespace zelto

#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

inline constexpr std::uint64_t kSvgMaxLayers = 100'000;
inline constexpr std::size_t kSvgMaxLayerDepth = 128;
// Clip paths clipped by clip paths (and masks masked by masks) are followed this many links deep.
inline constexpr std::size_t kSvgMaxClipChain = 8;

// The SVG (plain or gzip) as one new frame named `name` at (x, y) under `parent`: its size, no fill,
// holding the converted layers. Every error comes before the document changes; afterwards what can't be
// converted is left out and named in the warnings (sorted, each once).
struct SvgImported {
    std::vector<std::string> warnings;
    NodeId frame = 0;
};
// `memory_limit` bounds what the import may take (see SvgParseOptions); past it the import fails.
// Linked images load from `folder` (the SVG file's own) and below; with none, they are left out.
// Once `stop` is asked the import ends at the next element or layer and fails with kSvgStopped,
// leaving the document as it was.
inline constexpr std::string_view kSvgStopped = "the import was stopped";
std::expected<SvgImported, std::string> svg_import(Document& doc, std::span<const std::uint8_t> bytes, NodeId parent,
                                                   double x, double y, const std::string& name,
                                                   std::size_t memory_limit = kSvgImportMemory,
                                                   const std::string& folder = {}, std::stop_token stop = {});

// A layer name from an SVG id: "_xHH_" escapes of printable codes decoded; empty gives `fallback`.
std::string svg_layer_name(std::string_view id, std::string_view fallback);

}  // namespace zelto
