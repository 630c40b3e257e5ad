#pragma once
// Face names, style names, variation axes and named instances.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/text/font_db.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

struct TextStyle;

std::optional<std::string> text_face_name_string(const FontFace& face, std::uint16_t name_id);
std::pair<std::optional<std::string>, std::optional<std::string>> text_face_names(const FontFace& face);

// Lower-cased, with every space, '-' and '_' removed: "Semi Bold" and "semi-bold" give "semibold".
std::string text_style_key(std::string_view style);
// Weight of a style name, including the W1..W9 notation.
std::uint16_t text_style_weight(std::string_view style);

const NamedInstance* text_face_named_instance(const FontFace& face, std::string_view style);

// Family display names, sorted case-insensitively. Takes the database lock shared.
std::vector<std::string> text_family_names();
std::vector<std::string> text_family_names(const FontDb& db);
// Style names of a family for pickers; loads the family. Takes the database lock exclusively.
std::vector<std::string> text_family_style_names(std::string_view family);
std::vector<std::string> text_family_style_names(FontDb& db, std::string_view family);

// Variation coordinates (user units, one per axis) for a font style name, font size and explicit variations.
std::vector<double> text_face_variation_coords(const FontFace& face, std::string_view font_style, double font_size,
                                               const std::map<std::string, double>& variations);

// Normalised 2.14 coordinates; empty at the default instance or when the counts differ.
std::vector<double> text_face_variation_coords(const FontFace& face, const TextStyle& style);

NormalizedCoords text_face_normalized_coords(const FontFace& face, const std::vector<double>& coords);

}  // namespace zelto
