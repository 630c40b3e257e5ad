/*
 * Turns what a person types or pastes into a join target, and builds the local codes and links
 * that carry one. Typed text is normalized first; its length then decides between a server code,
 * kept as text, and a local code, unpacked into key, address and port. Local codes and links hold
 * the same three values, but only the code has a check byte. Encoder and parser share one bit
 * layout, so they have to change together.
 */
#include "zelto/collab/join_code.hpp"

#include <array>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/collab/hub.hpp"

namespace zelto {

namespace {

using U128 = unsigned __int128;

// A symbol's position is its 5-bit value, so the order is part of the code format. I, L, O and U
// are left out; normalizing turns the first three into 1, 1 and 0.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kServerLength = 9;
constexpr std::size_t kLocalLength = 20;
constexpr std::size_t kMaxTyped = 128;
// Keys keep their low 44 bits; anything above would run into the port in the packed payload.
constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << 44) - 1;

int symbol_value(char c) {
    const std::size_t i = kAlphabet.find(c);
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

// FNV-1a over the payload as 16 big-endian bytes, its four bytes folded by XOR.
std::uint8_t check_of(U128 payload) {
    std::uint32_t h = 2166136261U;
    // All 16 bytes are hashed, though a payload has only 92 bits and its top four bytes are zero.
    // Skipping those would change every check byte.
    for (int i = 15; i >= 0; --i) {
        h ^= static_cast<std::uint8_t>(payload >> (8 * i));
        h *= 16777619U;
    }
    return static_cast<std::uint8_t>((h >> 24) ^ (h >> 16) ^ (h >> 8) ^ h);
}

// Key in bits 0 to 43, port in 44 to 59, address in 60 to 91. With the 8 check bits that makes 100
// bits, exactly 20 symbols of 5.
U128 payload_of(std::uint64_t key, Ipv4Address address, std::uint16_t port) {
    return (U128{address} << 60) | (U128{port} << 44) | (key & kKeyMask);
}

// Digits only, with no sign or spaces. The limit is tested after each digit, so with max 255 the
// text "256" reaches 25, then 256, and fails there rather than growing on.
std::optional<std::uint64_t> decimal(std::string_view s, std::uint64_t max) {
    if (s.empty() || s.size() > 20) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > max) return std::nullopt;
    }
    return v;
}

std::optional<Ipv4Address> parse_ipv4(std::string_view s) {
    Ipv4Address out = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part takes all that is left, so a fifth part leaves a dot in the piece and
        // decimal refuses it.
        const std::size_t dot = part < 3 ? s.find('.') : s.size();
        if (dot == std::string_view::npos) return std::nullopt;
        const std::string_view piece = s.substr(0, dot);
        // Refuses leading zeros, which some readers take as octal; a lone "0" is fine.
        if (piece.size() > 1 && piece[0] == '0') return std::nullopt;
        auto v = decimal(piece, 255);
        if (!v) return std::nullopt;
        out = (out << 8) | static_cast<Ipv4Address>(*v);
        s.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Drops spaces, hyphens, dots, underscores and dashes, so "o1l-a" becomes "011A". The size limit
// counts bytes as typed, separators included. The length of the result isn't judged here.
std::expected<std::string, std::string> collab_join_code_normalize(std::string_view text) {
    if (text.size() > kMaxTyped) return std::unexpected("that is too long to be a join code");
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        i += utf8_decode_at(text, i, c);
        if (collab_is_unicode_space(c) || c == U'-' || c == U'.' || c == U'_' || c == 0x2013 || c == 0x2014) continue;
        if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        if (c == U'I' || c == U'L') c = U'1';
        if (c == U'O') c = U'0';
        // The range test must come before the cast: U+0141 cut down to a char would be 0x41 and
        // pass as "A".
        if (c > 0x7F || symbol_value(static_cast<char>(c)) < 0)
            return std::unexpected("a join code has only letters and digits (and no U): check it and try again");
        out.push_back(static_cast<char>(c));
    }
    if (out.empty()) return std::unexpected("type the join code you were given");
    return out;
}

// Nine characters show as three groups of three, twenty as four groups of five. Normalizing drops
// the hyphens again, so the displayed form can be typed back.
std::string collab_join_code_display(std::string_view code) {
    const std::size_t group = code.size() == kServerLength ? 3 : 5;
    std::string out;
    for (std::size_t i = 0; i < code.size(); i += group) {
        if (i > 0) out.push_back('-');
        out.append(code.substr(i, group));
    }
    return out;
}

std::expected<JoinCode, std::string> collab_join_code_parse(std::string_view text) {
    auto code = collab_join_code_normalize(text);
    if (!code) return std::unexpected(code.error());
    if (code->size() == kServerLength) return ServerCode{std::move(*code)};
    if (code->size() != kLocalLength)
        return std::unexpected(fmt::format("a join code has {} characters ({} on the local network); that one has {}",
                                           kServerLength, kLocalLength, code->size()));
    // Twenty symbols fill 100 bits: the low 8 are the check, the rest the payload. symbol_value
    // can't give -1 here, as normalizing has refused every other character.
    U128 n = 0;
    for (char c : *code) n = (n << 5) | static_cast<U128>(symbol_value(c));
    const U128 payload = n >> 8;
    // The casts do the masking: narrowing to 16 bits cuts the address off above the port.
    const LocalCode local{static_cast<std::uint64_t>(payload) & kKeyMask, static_cast<Ipv4Address>(payload >> 60),
                          static_cast<std::uint16_t>(payload >> 44)};
    // A zero address or port is refused even when the check byte agrees.
    if (static_cast<std::uint8_t>(n) != check_of(payload) || local.address == 0 || local.port == 0)
        return std::unexpected("that local network code has a typing mistake: check it and try again");
    return local;
}

// Writes the low 5 * count bits, highest symbol first, and drops any above them. Value 33 with
// count 3 gives "011".
std::string crockford_base32_encode(U128 value, std::size_t count) {
    std::string out(count, '0');
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t shift = 5 * (count - 1 - i);
        // Shifting a 128-bit value by 128 or more is undefined, so symbols beyond its top are
        // written as zero.
        out[i] = shift >= 128 ? '0' : kAlphabet[static_cast<std::size_t>((value >> shift) & 31)];
    }
    return out;
}

std::string encode_id_code(std::uint64_t key, Ipv4Address address, std::uint16_t port) {
    const U128 payload = payload_of(key, address, port);
    return crockford_base32_encode((payload << 8) | check_of(payload), kLocalLength);
}

// The key is padded to 11 hex digits because local_join_link_parse wants a token of exactly 17
// characters: key 42 gives "local-0000000002a".
std::string local_join_link(std::uint64_t key, Ipv4Address address, std::uint16_t port) {
    return fmt::format("zelto://join?host={}.{}.{}.{}:{}&file=local&token=local-{:011x}", address >> 24,
                       (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF, port, key & kKeyMask);
}

// The first piece with this name wins, and pieces without "=" are passed over. The value is a view
// into the query, with no percent-decoding.
std::optional<std::string_view> query_param_value(std::string_view query, std::string_view name) {
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (const std::size_t eq = piece.find('='); eq != std::string_view::npos && piece.substr(0, eq) == name)
            return piece.substr(eq + 1);
        if (amp == std::string_view::npos) return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

std::optional<LocalCode> local_join_link_parse(std::string_view link) {
    constexpr std::string_view kPrefix = "zelto://join?";
    if (link.size() <= 12 || !link.starts_with(kPrefix)) return std::nullopt;
    const std::string_view query = link.substr(kPrefix.size());

    const auto host = query_param_value(query, "host");
    if (!host) return std::nullopt;
    const std::size_t colon = host->find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto address = parse_ipv4(host->substr(0, colon));
    const auto port = decimal(host->substr(colon + 1), 65535);
    if (!address || !port || *port == 0) return std::nullopt;

    const auto token = query_param_value(query, "token");
    // Six characters of prefix and 11 hex digits make 17. Eleven digits are 44 bits, so the key
    // can't exceed kKeyMask.
    if (!token || token->size() != 17 || !token->starts_with("local-")) return std::nullopt;
    std::string_view digits = token->substr(6);
    if (digits.front() == '+') digits.remove_prefix(1);
    std::uint64_t key = 0;
    for (char c : digits) {
        const int v = hex_value(c);
        if (v < 0) return std::nullopt;
        key = (key << 4) | static_cast<std::uint64_t>(v);
    }
    if (query_param_value(query, "file") != std::optional<std::string_view>("local")) return std::nullopt;
    return LocalCode{key, *address, static_cast<std::uint16_t>(*port)};
}

// Finds the first and last characters that aren't Unicode spaces and compares what lies between,
// ignoring ASCII case. " Edit " is accepted, "ed it" isn't, and text of spaces alone leaves an
// empty word and gives no access.
std::optional<Access> join_access_parse(std::string_view text) {
    std::string word;
    std::size_t i = 0;
    std::size_t start = 0, end = 0;
    bool seen = false;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(text, i, c);
        if (!collab_is_unicode_space(c)) {
            if (!seen) start = i;
            seen = true;
            end = i + n;
        }
        i += n;
    }
    for (char c : text.substr(start, end - start)) word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (word == "edit") return Access::edit;
    if (word == "view") return Access::view;
    return std::nullopt;
}

}  // namespace zelto
