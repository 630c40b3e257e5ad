#pragma once
// The one error type of commands and the result every handler returns.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

struct CmdError {
    enum class Kind : std::uint8_t {
        UnknownCommand,
        Unavailable,
        InvalidParams,
        NoDocument,
        NoSuchNode,
        Message,
        WaitingForServer,
        Internal,
    };

    Kind kind = Kind::Message;
    std::string command;  // command id or gesture name (UnknownCommand, Unavailable, InvalidParams, Internal)
    std::string text;     // reason, message or text (Unavailable, InvalidParams, Message, Internal)
    std::uint64_t node = 0;  // NoSuchNode

    static CmdError unknown_command(std::string id) { return {Kind::UnknownCommand, std::move(id), {}, 0}; }
    static CmdError unavailable(std::string cmd, std::string reason) {
        return {Kind::Unavailable, std::move(cmd), std::move(reason), 0};
    }
    static CmdError invalid_params(std::string cmd, std::string msg) {
        return {Kind::InvalidParams, std::move(cmd), std::move(msg), 0};
    }
    static CmdError no_document() { return {Kind::NoDocument, {}, {}, 0}; }
    static CmdError no_such_node(std::uint64_t id) { return {Kind::NoSuchNode, {}, {}, id}; }
    static CmdError message(std::string text) { return {Kind::Message, {}, std::move(text), 0}; }
    static CmdError waiting_for_server() { return {Kind::WaitingForServer, {}, {}, 0}; }
    static CmdError internal(std::string cmd, std::string msg) {
        return {Kind::Internal, std::move(cmd), std::move(msg), 0};
    }

    friend bool operator==(const CmdError&, const CmdError&) = default;
};

// The invalid-parameters error of `command`: a fixed message is copied, a formatted one moved in.
// Neither looks at or changes its texts.
CmdError cmd_error(std::string_view command, std::string_view message);
CmdError cmd_error_owned(std::string_view command, std::string message);

// Success carries a JSON value; helpers with nothing to return use CmdStatus.
using CmdResult = std::expected<Json, CmdError>;
using CmdStatus = std::expected<void, CmdError>;

// The user-facing text of an error.
std::string cmd_error_fmt(const CmdError& e);

// {"ok": true}: the result of a command with nothing else to report.
[[nodiscard]] CmdResult cmd_ok();
Json cmd_ok_value();

}  // namespace zelto
