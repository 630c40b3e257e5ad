#pragma once
// Commands that read or write a file named by their arguments: a caller that may not reach the file
// system (a plugin) is refused them.
#include <string_view>

namespace zelto {

bool engine_command_touches_files(std::string_view id);

}  // namespace zelto
