/*
 * Turns pasted server addresses and invite links into checked values, and writes such values back
 * as links. Text is trimmed, split into scheme, host, path and query, and each piece is checked
 * before it is stored, so the link builders at the end can join the parts without escaping.
 * Address parsing fails internally with an AddressFault, which the public functions turn into a
 * sentence, because an invite link words some of those faults differently. The functions share no
 * mutable state, so they have no call order beyond parsing before building.
 */
#include "zelto/collab_net/address.hpp"

#include <fmt/format.h>

#include "hex_digit.hpp"

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/ip_address.hpp"

namespace zelto {

namespace {

constexpr std::string_view kNotServer = "that's not a server address: expected ws://host:port/ or wss://host/";
constexpr std::string_view kBadHost =
    "the address's host isn't a host name or IP address with a port (like 192.168.1.20:47900)";
constexpr std::string_view kBadPath = "the address's path has characters a server path can't have";
constexpr std::string_view kBadEscape = "a broken %-escape";
constexpr std::string_view kNotInvite =
    "that's not a live session invite: expected zelto://join?host=…&file=…&token=… or ws://host:port/?file=…&token=…";
constexpr std::string_view kBadInviteServer = "the invite link's server isn't a ws:// or wss:// address";
constexpr std::string_view kBadInviteHost = "the invite link's host isn't an address with a port (like 192.168.1.20:47900)";
constexpr std::string_view kBadCode = "the link's join code isn't one";
constexpr std::string_view kBadFile = "the invite link has no valid file id";
constexpr std::string_view kBadToken = "the invite link has no valid token";
constexpr std::string_view kCodeNotFile = "that names a join code, not a file: join with it first";

// Compared with the size after collab_join_code_normalize, so whatever the normalizer drops
// doesn't count.
constexpr std::size_t kJoinCodeLength = 9;

// Every refusal made here goes out as NetErrorKind::local with a copy of the sentence.
std::unexpected<NetError> fail(std::string_view text) {
    return std::unexpected(NetError{NetErrorKind::local, std::string(text)});
}

// Why a server address was refused; an invite link tells a bad host apart from the rest.
enum class AddressFault : std::uint8_t { not_server, bad_host, bad_path, bad_escape };

// bad_escape leaves the switch so that the final return serves it and the function has a value on
// every path.
std::string_view address_fault_text(AddressFault f) {
    switch (f) {
        case AddressFault::not_server: return kNotServer;
        case AddressFault::bad_host: return kBadHost;
        case AddressFault::bad_path: return kBadPath;
        case AddressFault::bad_escape: break;
    }
    return kBadEscape;
}

bool ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Decodes a query value in form style: '+' becomes a space and "%41" becomes 'A' ((4 << 4) | 1 =
// 0x41). Nullopt for a cut-off or non-hex escape, or when the result isn't UTF-8.
std::optional<std::string> percent_decode(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: in "%4", i + 2 = 2 equals the size, so it is
            // refused before v[2] is read.
            if (i + 2 >= v.size()) return std::nullopt;
            const int hi = hex_digit(v[i + 1]);
            const int lo = hex_digit(v[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>((hi << 4) | lo);
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked on the whole result because one character may be spread over several escapes, as in
    // "%C3%A9".
    if (!utf8_valid(out)) return std::nullopt;
    return out;
}

}  // namespace

// Length in bytes, both bounds included. The permitted characters stand for themselves in a query,
// so ids that pass can go into a link unescaped.
bool invite_id_text(std::string_view s, std::size_t min, std::size_t max) {
    if (s.size() < min || s.size() > max) return false;
    for (char c : s)
        if (!ascii_alnum(c) && c != '-' && c != '_') return false;
    return true;
}

// The result is a view into the caller's text, which must outlive it. Quotes and angle brackets go
// in any number and needn't match; white space inside them stays, since it is trimmed only once,
// before them.
std::string_view trim_link_text(std::string_view text) {
    // White space first (any Unicode white space at either end).
    text = utf8_trim_white_space(text);
    const auto wrapper = [](char c) { return c == '"' || c == '\'' || c == '<' || c == '>'; };
    while (!text.empty() && wrapper(text.front())) text.remove_prefix(1);
    while (!text.empty() && wrapper(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

// Splits at '&' and keeps order and duplicates. Empty pieces are skipped and a piece without '='
// gets an empty value: "a=1&&b" gives (a, "1") and (b, ""). Only the first '=' splits, so a value
// may hold more of them. Keys are taken as written; values alone are decoded.
std::expected<QueryPairs, AddressFault> address_query_pairs(std::string_view query) {
    QueryPairs out;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t amp = query.find('&', start);
        const std::string_view piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            std::string key(piece.substr(0, eq));
            std::optional<std::string> value =
                eq == std::string_view::npos ? std::optional<std::string>(std::string()) : percent_decode(piece.substr(eq + 1));
            if (!value) return std::unexpected(AddressFault::bad_escape);
            out.emplace_back(std::move(key), std::move(*value));
        }
        // Without this break, start would be computed from npos after the last piece.
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

}  // namespace

std::expected<QueryPairs, NetError> parse_query_pairs(std::string_view query) {
    auto pairs = address_query_pairs(query);
    if (!pairs) return fail(address_fault_text(pairs.error()));
    return std::move(*pairs);
}

// The first pair of that key wins. Nullopt means the key is absent; "key=" gives an empty string
// instead.
std::optional<std::string> query_value(const QueryPairs& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return std::nullopt;
}

std::optional<std::string> server_key(const QueryPairs& pairs) { return query_value(pairs, "key"); }

// Accepts a socket address with a non-zero port, or a host name followed by one. The port is
// required: "example.org" alone fails. Names aren't looked up, only their characters are checked.
bool is_host_port(std::string_view text) {
    if (auto sa = parse_socket_address(text); sa && sa->port != 0) return true;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view port = text.substr(colon + 1);
    const std::string_view host = text.substr(0, colon);
    if (port.empty()) return false;
    unsigned long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
        // Tested after each digit, so a long run of digits is refused before value can overflow.
        if (value > 65535) return false;
    }
    // Also catches an IP address with port 0, which fell through from the first test.
    if (value == 0) return false;
    if (host.empty() || host.size() > kHostNameMax || host[0] == '-' || host[0] == '.') return false;
    for (char c : host)
        if (!ascii_alnum(c) && c != '-' && c != '.') return false;
    return true;
}

namespace {

std::expected<ParsedServer, AddressFault> server_address_parts(std::string_view text) {
    using enum AddressFault;
    text = trim_link_text(text);
    if (text.size() > kLinkTextMax) return std::unexpected(not_server);
    const std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) return std::unexpected(not_server);
    const std::string_view scheme = text.substr(0, sep);
    ParsedServer out;
    if (ascii_iequal(scheme, "wss")) {
        out.server.secure = true;
    } else if (!ascii_iequal(scheme, "ws")) {
        return std::unexpected(not_server);
    }
    std::string_view rest = text.substr(sep + 3);
    std::string_view query;
    // The query is cut off before the path and port are looked for, so a '/' or ':' inside a value
    // isn't mistaken for theirs.
    if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::string_view authority = rest;
    std::string_view path = "/";
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        authority = rest.substr(0, slash);
        path = rest.substr(slash);
    }
    bool explicit_port = false;
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        // An IPv6 address has colons of its own, so in brackets the last colon starts a port only
        // right after ']'. "[::1]:9000" has a port; "[::1]" doesn't and gets the scheme's default.
        const bool bracket_ok = !authority.starts_with('[') || (colon > 0 && authority[colon - 1] == ']');
        const bool no_bracket_after = authority.find(']', colon) == std::string_view::npos;
        explicit_port = bracket_ok && no_bracket_after;
    }
    out.server.host_port = explicit_port ? std::string(authority)
                                         : fmt::format("{}:{}", authority, out.server.secure ? 443 : 80);
    if (!is_host_port(out.server.host_port)) return std::unexpected(bad_host);
    if (path.size() > kServerPathMax) return std::unexpected(bad_path);
    for (char c : path)
        if (!ascii_alnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '/') return std::unexpected(bad_path);
    out.server.path = std::string(path);
    // With a closing slash on every stored path, "/a" and "/a/" compare equal in same_server.
    if (out.server.path.back() != '/') out.server.path += '/';
    auto pairs = address_query_pairs(query);
    if (!pairs) return std::unexpected(pairs.error());
    out.query = std::move(*pairs);
    return out;
}

}  // namespace

std::expected<ParsedServer, NetError> parse_server_address(std::string_view text) {
    auto parts = server_address_parts(text);
    if (!parts) return fail(address_fault_text(parts.error()));
    return std::move(*parts);
}

namespace {

// A join code takes precedence: file and token are then neither checked nor stored. Without one,
// both are required, with ids of 1 to 64 and tokens of 16 to 128 characters.
std::expected<Invite, NetError> invite_from_pairs(ServerAddress server, const QueryPairs& pairs) {
    Invite invite;
    invite.server = std::move(server);
    if (auto code = query_value(pairs, "code")) {
        auto normal = collab_join_code_normalize(*code);
        if (!normal || normal->size() != kJoinCodeLength) return fail(kBadCode);
        invite.code = std::move(*normal);
        return invite;
    }
    auto file = query_value(pairs, "file");
    if (!file || !invite_id_text(*file, 1, 64)) return fail(kBadFile);
    auto token = query_value(pairs, "token");
    if (!token || !invite_id_text(*token, 16, 128)) return fail(kBadToken);
    invite.file = std::move(*file);
    invite.token = std::move(*token);
    return invite;
}

}  // namespace

std::expected<Invite, NetError> parse_invite_link(std::string_view text) {
    text = trim_link_text(text);
    const std::size_t sep = text.find("://");
    if (text.size() > kLinkTextMax || sep == std::string_view::npos) return fail(kNotInvite);
    const std::string_view scheme = text.substr(0, sep);
    if (ascii_iequal(scheme, "ws") || ascii_iequal(scheme, "wss")) {
        auto parsed = server_address_parts(text);
        // A bad host keeps its own sentence; a bad path or escape is reported as not being an
        // invite.
        if (!parsed) return fail(parsed.error() == AddressFault::bad_host ? kBadHost : kNotInvite);
        return invite_from_pairs(std::move(parsed->server), parsed->query);
    }
    if (!ascii_iequal(scheme, "zelto")) return fail(kNotInvite);
    std::string_view rest = text.substr(sep + 3);
    std::string_view query;
    if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (!ascii_iequal(rest, "join")) return fail(kNotInvite);
    auto pairs = address_query_pairs(query);
    if (!pairs) return fail(kNotInvite);
    ServerAddress server;
    // "server" takes precedence over "host", and a bad one fails without trying "host". A query
    // inside the server address is dropped; file, token and code come from the outer link.
    if (auto s = query_value(*pairs, "server")) {
        auto parsed = parse_server_address(*s);
        if (!parsed) return fail(kBadInviteServer);
        server = std::move(parsed->server);
    } else if (auto host = query_value(*pairs, "host"); host && is_host_port(*host)) {
        // A bare host carries no scheme or path, so it means plain ws at the root.
        server = ServerAddress{*host, "/", false};
    } else {
        return fail(kBadInviteHost);
    }
    return invite_from_pairs(std::move(server), *pairs);
}

std::expected<Invite, NetError> parse_file_invite(std::string_view text) {
    auto invite = parse_invite_link(text);
    if (invite && invite->code) return fail(kCodeNotFile);
    return invite;
}

std::string server_url(const ServerAddress& a) {
    return fmt::format("{}://{}{}", a.secure ? "wss" : "ws", a.host_port, a.path);
}

// The short form leaves out the scheme, so parse_server_address won't take it back; is_host_port
// will.
std::string server_display_text(const ServerAddress& a) {
    if (!a.secure && a.path == "/") return a.host_port;
    return server_url(a);
}

// Writes file and token but never the code, so it is meant for invites that name a file.
std::string invite_ws_link(const Invite& invite) {
    return fmt::format("{}?file={}&token={}", server_url(invite.server), invite.file, invite.token);
}

// Uses the short "host" form only where parsing restores the same server from it: plain ws at the
// root. Otherwise the full URL goes in unescaped, which works because a parsed host and path can't
// hold '&', '%' or '+'.
std::string invite_app_link(const Invite& invite) {
    if (!invite.server.secure && invite.server.path == "/")
        return fmt::format("zelto://join?host={}&file={}&token={}", invite.server.host_port, invite.file, invite.token);
    return fmt::format("zelto://join?server={}&file={}&token={}", server_url(invite.server), invite.file, invite.token);
}

// An IP address is judged by its value; a name counts only if it is "localhost" followed by a
// port, in any letter case.
bool is_loopback_address(std::string_view host_port) {
    if (auto sa = parse_socket_address(host_port)) return ip_is_loopback(sa->ip);
    const std::size_t colon = host_port.rfind(':');
    return colon != std::string_view::npos && ascii_iequal(host_port.substr(0, colon), "localhost");
}

bool same_server(const ServerAddress& a, const ServerAddress& b) {
    return a.secure == b.secure && a.path == b.path && ascii_iequal(a.host_port, b.host_port);
}

bool same_server_text(std::string_view a, std::string_view b) {
    auto pa = parse_server_address(a);
    auto pb = parse_server_address(b);
    if (pa && pb) return same_server(pa->server, pb->server);
    return trim_link_text(a) == trim_link_text(b);
}

}  // namespace zelto
