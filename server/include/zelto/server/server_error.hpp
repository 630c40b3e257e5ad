#pragma once
// A failure inside the server: what kind, decided where it happened, and the sentence for the guest or
// the log. Callers branch on the kind; the text is only shown.
#include <cstdint>
#include <string>

namespace zelto::server {

enum class ServerErrorKind : std::uint8_t {
    store,        // the database failed on a request it could read
    unavailable,  // the database or the leases can't be reached for now: the guest comes back
    elsewhere,    // another process serves the file: the guest comes back, to it
    capacity,     // one of the server's limits was met
    blocked,      // an operator blocked the file or the address
    stored_form,  // a file's stored form can't be read or made: its snapshot, a batch of its log
    missing,      // the file isn't stored (any more): removed since it was looked up
};

struct ServerError {
    ServerErrorKind kind = ServerErrorKind::store;
    std::string text;
    friend bool operator==(const ServerError&, const ServerError&) = default;
};

// Written to a stream as its text, as a log line or a test's message shows it.
template <class Out>
    requires requires(Out& out, const std::string& text) { out << text; }
Out& operator<<(Out& out, const ServerError& e) {
    out << e.text;
    return out;
}

}  // namespace zelto::server
