#pragma once
// Small text routines of the live session: control characters out of names and texts, bytes as
// lower-case hexadecimal, and a server's sentence made safe to show or log.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zelto {

// The text's characters without U+0000–U+001F and U+007F–U+009F, at most `max_chars` of them kept
// (a control character never counts); nothing after the limit is looked at. Bytes that are not
// UTF-8 count as U+FFFD.
std::string wire_text_strip_controls(std::string_view text, std::size_t max_chars);

// Two lower-case hexadecimal digits per byte: {0x0A, 0xFF} gives "0aff".
std::string wire_hex_lower(std::span<const std::uint8_t> bytes);

// How many characters of a server's or peer's sentence reach a person or a log line.
inline constexpr std::size_t kWirePeerTextMax = 500;
// A text that came from the other side, before it is shown or logged: control characters (escape
// sequences among them) left out and at most 500 characters kept; the wording is otherwise theirs.
std::string wire_peer_text(std::string_view text);

// A reason from the other side that runs over several lines is a program's own report (a database's
// message, say), not a sentence for people: it is shown as this, and its text goes to the log.
inline constexpr std::string_view kPeerOwnProblem = "the server ran into a problem of its own (the details are in the log)";
struct PeerReason {
    std::string shown;    // what a person reads
    std::string details;  // for the log only, on one line; empty when `shown` is the reason itself
};
// The reason made safe as `wire_peer_text` makes it, or the sentence above with the text as details.
PeerReason wire_peer_reason(std::string_view text);

}  // namespace zelto
