/*
 * Turns a rectangle and an address into a link area on a page, or into none: the area is cut to
 * the page, the address trimmed and tested, and the corners narrowed to 32-bit floats.
 */
#include "links.hpp"

#include <algorithm>
#include <array>

#include "zelto/base/ascii.hpp"
#include "zelto/base/link_scheme.hpp"

namespace zelto {

bool pdf_link_scheme_allowed(std::string_view url) { return link_scheme_allowed(url); }

std::optional<PdfLinkArea> pdf_page_link(const Rect& area, std::string_view url, double w, double h) {
    constexpr std::size_t kMaxUrlBytes = 8192;
    Rect r = area;
    r.x0 = std::max(r.x0, 0.0);
    r.y0 = std::max(r.y0, 0.0);
    // An area beyond the edge becomes empty, not inverted: x0 = 700 with w = 600 gives x1 = 700.
    r.x1 = std::max(std::min(r.x1, w), r.x0);
    r.y1 = std::max(std::min(r.y1, h), r.y0);
    url = ascii_trim(url);
    if (!(r.x0 < r.x1) || !(r.y0 < r.y1) || !r.is_finite() || url.empty() || url.size() > kMaxUrlBytes) return std::nullopt;
    if (!pdf_link_scheme_allowed(url)) return std::nullopt;
    const Rect f{static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1), static_cast<float>(r.y1)};
    // Narrowing can make close corners equal or large ones infinite, so both tests run again.
    if (!f.is_finite() || !(f.x0 < f.x1) || !(f.y0 < f.y1)) return std::nullopt;
    return PdfLinkArea{f, std::string(url)};
}

}  // namespace zelto
