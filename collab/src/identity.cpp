// Ed25519 through OpenSSL's one-shot EVP signing; the hub only verifies.
#include "zelto/collab/identity.hpp"

#include <openssl/evp.h>

#include <fmt/format.h>

#include <memory>
#include <span>

#include "zelto/base/random_fill.hpp"
#include "zelto/base/sha256.hpp"

namespace zelto {

namespace {

// Opens each signed payload, so a signature made over text with another opening doesn't verify
// here. Signer and hub must use the same bytes: a change on one side alone makes every proof fail.
constexpr std::string_view kIdentityLabel = "zelto live identity 2";

struct PkeyFree {
    // A shared_ptr runs its deleter even on a null pointer, as when collab_identity_signer gets no
    // key; EVP_PKEY_free accepts null.
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The length prefix keeps neighbouring parts apart: "ab" then "c" gives "2:ab1:c", while "a" then
// "bc" gives "1:a2:bc". Without it both would sign the same bytes.
void put_part(std::string& out, std::string_view part) {
    out += fmt::format("{}:", part.size());
    out += part;
}

std::string hex_of(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace

// The order of the parts is part of the signed format, so signer and verifier must build it alike.
// An empty channel still adds "0:", which keeps the number of parts fixed. Session 7 and client 12
// go in as "1:7" and "2:12".
std::string collab_identity_payload(std::string_view nonce, std::uint64_t session, std::uint32_t client,
                                    std::string_view file, const IdentityPlace& place) {
    std::string out(kIdentityLabel);
    out += '\n';
    put_part(out, nonce);
    put_part(out, fmt::format("{}", session));
    put_part(out, fmt::format("{}", client));
    put_part(out, file);
    put_part(out, place.host);
    put_part(out, place.channel);
    return out;
}

namespace {

// Changes ASCII letters only, so the result doesn't depend on the locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The host of "host:port", "[v6]:port" or a name alone.
std::string_view host_part(std::string_view s) {
    // Brackets are looked at first because a v6 address has colons of its own: "[::1]:9000" gives
    // "[::1]", brackets kept. An unclosed bracket gives the whole text back.
    if (s.starts_with('[')) {
        const std::size_t close = s.find(']');
        return close == std::string_view::npos ? s : s.substr(0, close + 1);
    }
    const std::size_t colon = s.rfind(':');
    return colon == std::string_view::npos ? s : s.substr(0, colon);
}

}  // namespace

bool collab_identity_host_loopback(std::string_view host) {
    const std::string name = lower(host_part(host));
    return name == "localhost" || name == "[::1]" || name.starts_with("127.");
}

// Compares whole "host:port" texts without regard to ASCII case. With own name "Hub" and port
// 9000, "hub:9000" matches but a bare "hub" doesn't, since only the hub's own names are given the
// missing port.
bool collab_identity_host_is(const std::vector<std::string>& own, std::string_view host, std::uint16_t port) {
    const std::string said = lower(host);
    for (const std::string& name : own) {
        std::string mine = lower(name);
        // An empty name would otherwise grow into ":9000" and match a host of just that text.
        if (mine.empty()) continue;
        // Without a port, the one the hub listens on: any other port of that host is another program's.
        if (host_part(mine) == mine) {
            // With no known port a bare name can't be completed, so it matches nothing; names that
            // carry their own port are still compared.
            if (port == 0) continue;
            mine += fmt::format(":{}", port);
        }
        if (mine == said) return true;
    }
    return false;
}

// False covers both a signature that doesn't match and any failure inside OpenSSL. The sizes are
// checked first, so OpenSSL only sees a key and signature of the expected lengths.
bool collab_identity_verify(std::string_view public_key, std::string_view signature, std::string_view payload) {
    if (public_key.size() != kIdentityPublicKeySize || signature.size() != kIdentitySignatureSize) return false;
    Pkey key{EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_of(public_key), public_key.size())};
    MdCtx ctx{EVP_MD_CTX_new()};
    if (!key || !ctx) return false;
    // Ed25519 does its own hashing, so the digest type has to be null, and the whole payload goes
    // through the one-shot call below.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Errors can come back as negative numbers, so only an exact 1 counts as verified.
    return EVP_DigestVerify(ctx.get(), bytes_of(signature), signature.size(), bytes_of(payload), payload.size()) == 1;
}

Identify collab_identify(std::string_view public_key, std::string_view signature, const IdentityPlace& place) {
    return Identify{{public_key.begin(), public_key.end()}, {signature.begin(), signature.end()}, place.host, place.channel};
}

// The view borrows the vector's storage: it must not outlive the vector or be used after the
// vector is resized.
std::string_view collab_bytes_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Hashes the raw key bytes, not a hex form of them. collab_hub_take_key looks persons up by this
// exact text, so another format would make a known key look new.
std::string collab_identity_fingerprint(std::string_view public_key) {
    return "ed25519:" + sha256_hex(std::span(bytes_of(public_key), public_key.size()));
}

// Gives lowercase hex, two digits a byte. The hub compares channels as exact text, so both ends
// need this same form; no bytes give an empty text, which collab_identity_check doesn't count as a
// channel.
std::string collab_identity_channel_text(std::span<const std::uint8_t> value) { return hex_of(value); }

std::string collab_identity_new_nonce() {
    std::vector<std::uint8_t> raw(kIdentityNonceSize);
    // A nonce that can't be drawn is none: the welcome then asks for no proof.
    if (!random_fill(raw.data(), raw.size())) return {};
    return hex_of(raw);
}

Welcome collab_held_back_welcome(std::string nonce) {
    Welcome w;
    // The nonce travels behind a secret only: an empty one, which no rejoin can show.
    w.secret = std::string();
    w.identity_nonce = std::move(nonce);
    return w;
}

std::optional<std::vector<std::uint8_t>> collab_identity_new_seed() {
    std::vector<std::uint8_t> seed(kIdentitySeedSize);
    if (!random_fill(seed.data(), seed.size())) return std::nullopt;
    return seed;
}

std::optional<IdentitySigner> collab_identity_signer(const std::vector<std::uint8_t>& seed) {
    if (seed.size() != kIdentitySeedSize) return std::nullopt;
    // Shared ownership lets the sign closure below keep the key alive after this function returns,
    // and copies of the closure use the same key.
    std::shared_ptr<EVP_PKEY> key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()),
                                  PkeyFree{});
    if (!key) return std::nullopt;
    std::string pub(kIdentityPublicKeySize, '\0');
    std::size_t pub_size = pub.size();
    // pub_size goes in as the room available and comes back as the bytes written, so it is checked
    // as well as the return value.
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(pub.data()), &pub_size) != 1 ||
        pub_size != kIdentityPublicKeySize)
        return std::nullopt;
    IdentitySigner out;
    out.public_key = std::move(pub);
    out.sign = [key](std::string_view payload) -> std::optional<std::string> {
        // Each call gets a context of its own, so no signing state carries over from one payload
        // to the next.
        MdCtx ctx{EVP_MD_CTX_new()};
        if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
        std::string sig(kIdentitySignatureSize, '\0');
        std::size_t size = sig.size();
        if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size, bytes_of(payload),
                           payload.size()) != 1 ||
            size != kIdentitySignatureSize)
            return std::nullopt;
        return sig;
    };
    return out;
}

}  // namespace zelto
