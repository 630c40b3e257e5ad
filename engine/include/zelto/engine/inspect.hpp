#pragma once
// Developer inspection of layers: the layer description of node.get and the control channel, its key
// conversion, the inspector's number text, and the inspector's sections of one layer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

// ---- Key case

// Every object key inside the value in lower camel case: "_" dropped, the next kept character
// upper-cased (ASCII, and by the Unicode mapping above U+00B4). Strings are values, never touched.
Json json_keys_to_camel(Json value);

// ---- Layer description

// Below this many levels a description lists a layer's child count instead of its children, so a
// deep tree never describes more than this depth whatever was asked.
inline constexpr std::uint64_t kInspectDepthLimit = 256;

// The layer described with lower-camel-case keys, children `depth` levels down; null for an id the
// document does not hold.
Json dev_inspect_node(const Document& doc, NodeId id, std::uint64_t depth);
// One element per paint: solids as {type, color, opacity?, blend?, visible?}, others in their
// document JSON form.
Json dev_inspect_paints(const std::vector<Paint>& paints);

// ---- Inspector sections

enum class ColorFormat : std::uint8_t { hex, rgb, css, hsl, hsb };

// Rounded to 2 decimals on v's shortest decimal text, halves away from zero; zero comes out as +0.
double dev_round2(double v);
// Rounded to 2 decimals, trailing zeros and point dropped; non-finite and negative zero give "0".
std::string dev_format_number(double v);
// A two-number size as effect summaries show it: one number when both are equal, else "x×y".
std::string size_label(double x, double y);

// Stand-in for the inspector's sections until the dev-mode panel is built: "Layout", "Auto layout",
// "Typography", "Fills", "Strokes" and "Effects" with the rows annotations read. Colours are always
// hex; tokens are not resolved yet.
std::vector<InspectSection> dev_inspect_sections(const Document& doc, NodeId id, ColorFormat format = ColorFormat::hex);

}  // namespace zelto
