/*
 * Answers each network poll with false, leaving the interface state untouched.
 */
#include "zelto/ui/standins/shell.hpp"

namespace zelto::shell {

bool network_poll_stand_in(UiState&) { return false; }

}  // namespace zelto::shell
