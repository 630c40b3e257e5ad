#pragma once
// The library commands' wording of what reading a published library package gave. Reading the
// package itself is the native file's (format/library_package.hpp).
#include <string>
#include <string_view>

#include "zelto/format/library_package.hpp"

namespace zelto {

std::string library_no_library_message_file(std::string_view file_name);
std::string library_error_message_file(std::string_view file_name, std::string_view error);
std::string library_no_library_message_server();
std::string library_error_message_server(std::string_view error);

}  // namespace zelto
