#pragma once
// Tokens that let anyone in (owner tokens, a hosted session's invite and rejoin key) are stored only
// in a protected form: AES-256-GCM under a key the user alone can read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// Turns tokens into their stored form and back. Tests use a fixed key.
struct TokenProtector {
    std::function<std::optional<std::string>(const std::string& plain)> protect;
    std::function<std::optional<std::string>(const std::string& stored)> unprotect;
};
inline constexpr const char* kProtectedPrefix = "zelto-aes256gcm:";
// AES-256-GCM with the given 32-byte key.
TokenProtector token_protector_with_key(std::vector<std::uint8_t> key);
// The key in the user-only key file of the data folder (`$XDG_DATA_HOME/zelto/token.key`, else
// ~/.local/share/zelto/token.key), made on first use; none when it is someone else's, readable by
// others, or can't be made.
std::optional<std::vector<std::uint8_t>> token_key_from_file();
// A 32-byte key in the user-only file `file_name` beside it, made on first use, on the same terms.
std::optional<std::vector<std::uint8_t>> user_key_from_file(std::string_view file_name);
// The protector over that key file, looked up on first use: for a program without a desktop secret store.
const TokenProtector& token_protector_from_key_file();
// A protector whose key `find_key` gives on first use, once: a user who never stores a token never gets a
// key made; without a key nothing is protected or read back.
TokenProtector token_protector_lazy(std::function<std::optional<std::vector<std::uint8_t>>()> find_key);

}  // namespace zelto
