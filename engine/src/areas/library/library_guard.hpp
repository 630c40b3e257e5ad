#pragma once
// Library copies are read-only: after a command changed a document, names the edit of a copied
// component, variable or collection. Library commands, pastes and file imports make copies
// themselves; pastes and imports may still not change a copy that was there before.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::string_view kLibraryCopyRefusal =
    "library components, styles and variables can't be edited in this file: edit them in their library file and "
    "publish it";

std::optional<std::string> lib_guard_library_copies(std::string_view command, const Document& before,
                                                    const Document& after);

}  // namespace zelto
