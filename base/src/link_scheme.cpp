/*
 * Accepts a link only when the text before its first colon is one of three schemes, ignoring
 * letter case; a relative link without a colon is refused.
 */
#include "zelto/base/link_scheme.hpp"

#include <array>

#include "zelto/base/ascii.hpp"

namespace zelto {

bool link_scheme_allowed(std::string_view url) {
    url = ascii_trim(url);
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    constexpr std::array<std::string_view, 3> kAllowed{"http", "https", "mailto"};
    for (std::string_view s : kAllowed)
        if (ascii_iequal(scheme, s)) return true;
    return false;
}

}  // namespace zelto
