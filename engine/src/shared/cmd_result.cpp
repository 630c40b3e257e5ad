/*
 * Builds command errors by putting a fixed command name or a text prefix in front of a message, so
 * that handlers word the same failure alike; `opacity` and `bad number` become `opacity: bad
 * number`.
 */
#include "shared/cmd_result.hpp"

#include <utility>

namespace zelto {

CmdError code_connect_invalid_params(std::string message) {
    return CmdError::invalid_params("codeConnect.set", std::move(message));
}

CmdError file_variables_arg_error(std::string_view command, std::string_view error) {
    std::string text = "variables: ";
    text += error;
    return CmdError::invalid_params(std::string(command), std::move(text));
}

std::unexpected<std::string> lib_member_read_error(std::string_view member, std::string_view error) {
    std::string text(member);
    text += ": ";
    text += error;
    return std::unexpected(std::move(text));
}

}  // namespace zelto
