#pragma once
// Which link addresses a file may open: web and mail links only. Addresses come from documents and
// imported files, and a viewer would follow script, file or custom-handler links just the same.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/curves/rect.hpp"

namespace zelto {

// "http:", "https:" or "mailto:" in any case, after the address is trimmed.
bool pdf_link_scheme_allowed(std::string_view url);

struct PdfLinkArea {
    Rect rect;  // page space, 32-bit floats
    std::string url;
};
// The area cut to a page of w × h and the address trimmed; none when nothing is left of the area, or the
// address is empty, longer than 8192 bytes or of another scheme.
std::optional<PdfLinkArea> pdf_page_link(const Rect& area, std::string_view url, double w, double h);

}  // namespace zelto
