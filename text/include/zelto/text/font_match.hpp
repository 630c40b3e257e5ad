#pragma once
// Turning (family, style) into a face, the default face and the fallback faces.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/text/font_db.hpp"

namespace zelto {

// Families tried, in order, for the default face.
extern const std::vector<std::string_view> kDefaultFamilyChain;
// Families tried, in order, for characters the chosen face does not map.
extern const std::vector<std::string_view> kFallbackFamilies;

// Best face of the family for the style, else the default face. Takes the database lock.
SharedFace text_font_resolve(std::string_view family, std::string_view style);
SharedFace text_font_resolve(FontDb& db, std::string_view family, std::string_view style);

// The functions below expect the caller to hold the database lock exclusively.
SharedFace text_family_find_face(const FontDb& db, std::string_view family, std::string_view style);
SharedFace text_default_face(FontDb& db);
std::vector<SharedFace> text_fallback_faces(FontDb& db);
SharedFace text_family_face(FontDb& db, std::string_view family, std::string_view style);

std::int32_t text_pending_face_score(std::string_view style_key, std::int32_t weight, const FaceSlot& slot);

// First face among the families whose Regular face maps the character. Takes the database lock.
SharedFace text_face_for_char(char32_t c, const std::vector<std::string>& families);
SharedFace text_face_for_char(FontDb& db, char32_t c, const std::vector<std::string>& families);

}  // namespace zelto
