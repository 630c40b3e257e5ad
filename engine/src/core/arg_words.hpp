#pragma once
// Fixed words that argument texts may hold in place of a value.
#include <string_view>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

// The word "auto" in any ASCII letter case, exactly four characters.
bool cmd_is_auto(std::string_view text);

// Whether argument `key` is the text `word` (any ASCII letter case): a key that takes a word or another
// kind ("all" or a page id) asks this before reading the other kind, with no fault noted either way.
bool cmd_arg_is_word(const Json& args, std::string_view key, std::string_view word);

}  // namespace zelto
