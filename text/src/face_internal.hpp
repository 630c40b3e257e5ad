#pragma once
// Face-building steps shared between the loader and the name and axis rules.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <hb.h>

#include "zelto/text/font_face.hpp"

namespace zelto {

// (family, style) of an open face: name 16 else 1, name 17 else 2.
std::pair<std::optional<std::string>, std::optional<std::string>> text_face_names_hb(hb_face_t* face);

// Reads the fvar axes and named instances into the face; none when any axis record is unusable.
void text_face_read_axes(FontFace& f, hb_face_t* face);

}  // namespace zelto
