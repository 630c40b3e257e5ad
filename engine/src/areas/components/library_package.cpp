/*
 * Words the failures of reading a library package, for two sources. Messages about a file start
 * with its name, so that the user can tell which one failed; messages about the server have no
 * name to give.
 */
#include "areas/components/library_package.hpp"

namespace zelto {

std::string library_no_library_message_file(std::string_view file_name) {
    return std::string(file_name) +
           " has no published library: open it and publish it first (Libraries \xE2\x96\xB8 Publish library\xE2\x80\xA6)";
}

std::string library_error_message_file(std::string_view file_name, std::string_view error) {
    return std::string(file_name) + ": " + std::string(error);
}

std::string library_no_library_message_server() { return "the server sent a file without a library"; }

std::string library_error_message_server(std::string_view error) {
    return "the server sent a library that can't be read (" + std::string(error) + ")";
}

}  // namespace zelto
