#pragma once
// Changing a document's colour profile, optionally converting every colour it holds.
#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// False (and nothing changes) when the document already has the profile. With `convert`, every colour
// of layers, styles, variables and the document colour list is converted into the new profile and each
// layer is written through the usual bookkeeping; without it only the stored profile changes.
// Image pixels are never converted.
bool doc_set_color_profile(Document& doc, ColorProfile profile, bool convert);

}  // namespace zelto
