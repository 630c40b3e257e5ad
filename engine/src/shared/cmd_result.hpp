#pragma once
// Results and errors that command handlers of several areas build the same way.
#include <expected>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// {"ok": true} as a value, for handlers that hand back a JSON object rather than a result.
inline Json cmd_ok_object() { return cmd_ok_value(); }

// The argument error of `codeConnect.set`; the message is moved in.
CmdError code_connect_invalid_params(std::string message);

// A `variables` argument that does not read: "variables: " and the reader's message.
CmdError file_variables_arg_error(std::string_view command, std::string_view error);

// A library package member whose bytes could not be read: "<member>: <error>".
std::unexpected<std::string> lib_member_read_error(std::string_view member, std::string_view error);

}  // namespace zelto
