#pragma once
// The server's secrets: its key, the tokens it hands out and their digests. Only digests are
// stored, compared over their whole length; nothing here logs.
#include <expected>
#include <string>
#include <string_view>

namespace zelto::server {

inline constexpr std::string_view kServerKeyFile = "server.key";
inline constexpr std::string_view kServerKeyVariable = "ZELTO_SERVER_KEY";

// Lower-case hex SHA-256 of the text.
std::string secret_digest(std::string_view secret);
// Equal texts, the time taken depending on their lengths only.
bool secrets_equal(std::string_view a, std::string_view b);
// `bytes` random bytes from the system's source as base64url without padding.
[[nodiscard]] std::expected<std::string, std::string> random_token(std::size_t bytes);
// A server join code: 9 symbols of the join-code alphabet.
[[nodiscard]] std::expected<std::string, std::string> random_join_code();
// The token a join code resolves to: HMAC-SHA-256 of the code under the key, in hex; never stored.
std::string join_code_token(std::string_view key, std::string_view code);
// The key a file's live session derives its members' rejoin secrets from: HMAC-SHA-256 of the file's
// id under the server key, apart from every join code's token. Never sent, stored or logged; every
// process with the key derives the same one, so a file taken over elsewhere keeps its members' places.
std::string session_rejoin_key(std::string_view key, std::string_view file);

// The key from the environment, else from the data folder's key file, made there (mode 0600) on
// first use. A key file others may read is refused.
[[nodiscard]] std::expected<std::string, std::string> server_key_load(const std::string& data_dir, bool make);
// The refusal of a secret's file that others may read.
std::string secret_file_loose(std::string_view path);
// A TLS private key file others may read is refused with the same sentence (its group may, as a
// system's certificate group often does).
[[nodiscard]] std::expected<void, std::string> tls_key_check(const std::string& path);

}  // namespace zelto::server
