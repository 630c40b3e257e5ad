#pragma once
// Fixed words that argument texts may hold in place of a value.
#include <string_view>

namespace zelto {

// The word "auto" in any ASCII letter case, exactly four characters.
bool cmd_is_auto(std::string_view text);

}  // namespace zelto
