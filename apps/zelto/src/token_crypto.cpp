// Owner tokens of online files are secrets: AES-256-GCM with a key kept in the desktop secret store,
// or in the user-only key file (token_protect.hpp) when no secret store answers. The install's
// identity key is kept the same way, under a purpose of its own.
#include <openssl/rand.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "zelto/app/host_services.hpp"
#include "zelto/app/prefs_file.hpp"

namespace zelto {
namespace {

constexpr std::size_t kSecretStoreKeySize = 32;

// secret-tool talks to the desktop's secret service; the key is stored there as hex.
std::optional<std::vector<std::uint8_t>> key_from_secret_store(const Platform& p, const char* purpose, const char* label) {
    if (!p.run) return std::nullopt;
    auto hex_to = [](const std::string& s) -> std::optional<std::vector<std::uint8_t>> {
        std::string t = s;
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        if (t.size() != kSecretStoreKeySize * 2) return std::nullopt;
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < t.size(); i += 2) {
            char* end = nullptr;
            std::string byte = t.substr(i, 2);
            unsigned long v = std::strtoul(byte.c_str(), &end, 16);
            if (end != byte.c_str() + 2) return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(v));
        }
        return out;
    };
    auto r = p.run({"secret-tool", "lookup", "application", "zelto", "purpose", purpose}, nullptr);
    if (!r) return std::nullopt;  // no secret store client
    if (r->status == 0)
        if (auto k = hex_to(r->out)) return k;
    std::vector<std::uint8_t> key(kSecretStoreKeySize);
    if (RAND_bytes(key.data(), kSecretStoreKeySize) != 1) return std::nullopt;
    std::string hex;
    for (auto b : key) {
        static const char* d = "0123456789abcdef";
        hex += d[b >> 4];
        hex += d[b & 15];
    }
    auto w = p.run({"secret-tool", "store", std::string("--label=") + label, "application", "zelto", "purpose", purpose}, &hex);
    if (!w || w->status != 0) return std::nullopt;
    return key;
}

}  // namespace

const TokenProtector& token_protector() {
    // The key is looked up on first use only: a user without online files never gets a key file.
    static const TokenProtector tp = token_protector_lazy([]() -> std::optional<std::vector<std::uint8_t>> {
        Platform p = linux_platform();
        auto key = key_from_secret_store(p, "owner-tokens", "Zelto owner tokens");
        return key ? key : token_key_from_file();
    });
    return tp;
}

IdentitySource app_identity_signer() {
    static const IdentitySource source = identity_signer_lazy([]() -> std::optional<std::vector<std::uint8_t>> {
        Platform p = linux_platform();
        auto seed = key_from_secret_store(p, "identity-key", "Zelto identity key");
        return seed ? seed : user_key_from_file("identity.key");
    });
    return source;
}

}  // namespace zelto
