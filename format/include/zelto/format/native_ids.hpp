#pragma once
// Ids that name members of a native file (versions, branches, libraries): 1 to 64 ASCII letters,
// digits, '-' or '_', so they can never step out of their folder.
#include <string_view>

namespace zelto {

constexpr bool native_id_valid(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace zelto
