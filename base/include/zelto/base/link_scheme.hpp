#pragma once
// Which link addresses the program may hand on or open: web and mail links only. Addresses come
// from documents and imported files, and an opener would follow script, file or custom-handler
// links just the same.
#include <string_view>

namespace zelto {

// "http:", "https:" or "mailto:" in any case, after the address is trimmed.
bool link_scheme_allowed(std::string_view url);

}  // namespace zelto
