#pragma once
// The diagnostic text of the wire's messages, for logs and error texts: `Name { field: value }`,
// `Name(value)` for a variant that wraps one value, Some(…)/None, NodeId(5); the alternate form puts
// every field and element on a line of its own, four spaces deeper, with a comma after it.
#include <string>
#include <string_view>

#include "zelto/collab/messages.hpp"

namespace zelto {

enum class WireTextForm : std::uint8_t { line, alternate };

std::string wire_debug_text(const ServerMessage& m, WireTextForm form = WireTextForm::line);
std::string wire_debug_text(const ClientMessage& m, WireTextForm form = WireTextForm::line);
std::string wire_debug_text(const ChangeOp& c, WireTextForm form = WireTextForm::line);

// The same text for a log line: the values of fields named token, key and owner, and of token= and
// key= pairs inside any text, become "…", so no secret reaches a log.
std::string wire_log_text(const ServerMessage& m);
std::string wire_log_text(const ClientMessage& m);
std::string wire_log_text(const manage::ServerAnswer& a);
std::string wire_log_text(const manage::LibraryAnswer& a);
std::string wire_log_text(const manage::PluginAnswer& a);
// A link or address for a log line: its token= and key= values become "…".
std::string wire_redact_query(std::string_view text);

}  // namespace zelto
