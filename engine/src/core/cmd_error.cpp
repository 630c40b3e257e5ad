/*
 * Renders command errors as text and builds the common error and success results. The wording is
 * chosen by kind alone, so a kind that prints neither `text` nor `command`, such as NoDocument,
 * drops whatever they hold.
 */
#include "zelto/engine/cmd_error.hpp"

#include <fmt/format.h>

#include "zelto/base/json.hpp"

namespace zelto {

std::string cmd_error_fmt(const CmdError& e) {
    using K = CmdError::Kind;
    switch (e.kind) {
    case K::UnknownCommand: return fmt::format("unknown command `{}`", e.command);
    case K::Unavailable: return fmt::format("command `{}` is not available right now: {}", e.command, e.text);
    case K::InvalidParams: return fmt::format("invalid parameters for `{}`: {}", e.command, e.text);
    case K::NoDocument: return "no open document";
    case K::NoSuchNode: return fmt::format("no such node {}", e.node);
    case K::Message: return e.text;
    case K::WaitingForServer: return "waiting for the server";
    case K::Internal:
        return fmt::format(
            "internal error in `{}`: {} (the document was left as it was before; please report this bug)",
            e.command, e.text);
    }
    return e.text;
}

// The rendered text already names the command, as in "invalid parameters for `x`: ...", so the
// message needs no command name of its own.
CmdError cmd_error(std::string_view command, std::string_view message) {
    return CmdError::invalid_params(std::string(command), std::string(message));
}

// Takes the message by value so that a freshly formatted string is moved, not copied.
CmdError cmd_error_owned(std::string_view command, std::string message) {
    return CmdError::invalid_params(std::string(command), std::move(message));
}

Json cmd_ok_value() {
    Json v = Json::object();
    v["ok"] = true;
    return v;
}

CmdResult cmd_ok() { return cmd_ok_value(); }

}  // namespace zelto
