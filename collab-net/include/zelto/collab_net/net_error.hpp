#pragma once
// A failed request to a server: what kind of failure, decided where it happened, and the sentence for
// the user. Callers branch on the kind; the text is only shown.
#include <cstdint>
#include <string>
#include <string_view>

namespace zelto {

enum class NetErrorKind : std::uint8_t {
    local,       // stopped here before anything was sent: a bad address, a secret over a plain connection
    connection,  // no answer: the connection failed, dropped, timed out or was closed
    refused,     // the server read the request and refused it
    too_old,     // the server couldn't read the request: it is older than this app
    answer,      // the server answered something this version can't read or didn't ask for
    unavailable, // this app can't do it now: its link was made without it, or a connection's thread won't start
};

struct NetError {
    NetErrorKind kind = NetErrorKind::connection;
    std::string text;
    std::string reason = {};  // a refusal's reason in the server's own words, for callers that show only it
    std::string details = {};  // the server's own report behind a plain reason, for the log only
    // A `connection` failure after the server was reached (the connection made, then cut or timed out
    // before it answered): something answers there.
    bool reached = false;
    // The server, or a proxy in front of it, answered that it can't serve now (a 502, 503 or 504: its
    // processes or its database away): worth trying again, however long that lasts.
    bool not_now = false;
    friend bool operator==(const NetError&, const NetError&) = default;
};

// The hub's refusal of a message it can't read, which is how an older server answers a newer request.
inline constexpr std::string_view kUnreadableRefusal = "that message couldn't be read";
// What a refusal's text starts with; the server's own reason follows.
inline constexpr std::string_view kServerRefusedPrefix = "the server refused: ";

}  // namespace zelto
