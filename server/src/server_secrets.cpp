/*
 * Makes, derives, compares and loads the server's secrets. The server key comes from an
 * environment variable or a file in the data directory, which can be created on first use; join
 * tokens and rejoin keys are HMACs of a text under a key passed in, so they can be computed again
 * rather than looked up. Failures come back as sentences in the error value, and a key file that
 * group or others have access to is refused.
 */
#include "zelto/server/server_secrets.hpp"

#include <fcntl.h>
#include <nettle/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zelto/base/random_fill.hpp"
#include "zelto/base/sha256.hpp"
#include "zelto/base/unique_fd.hpp"

namespace zelto::server {

namespace {

constexpr std::string_view kSecretB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Exactly 32 characters, without I, L, O and U, so five random bits pick one.
constexpr std::string_view kSecretCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kSecretKeyBytes = 32;

std::string secret_hex(const unsigned char* p, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[p[i] >> 4]);
        out.push_back(kDigits[p[i] & 15]);
    }
    return out;
}

// Only the end is trimmed: spaces before or inside a key stay part of it.
std::string secret_trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace

std::string secret_digest(std::string_view secret) {
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size()));
}

// Every byte is compared even after a difference, so the time taken doesn't tell how much of a
// guess was right. Only a different length returns early.
bool secrets_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return diff == 0;
}

// Base64url without padding: 32 bytes make 43 characters.
std::expected<std::string, std::string> random_token(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (!random_fill(raw.data(), raw.size()))
        return std::unexpected(std::string("the system's random source failed"));
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : raw) {
        // At most 5 bits are left over from the byte before, so 13 at most are pending. Older bits
        // shift out of the top harmlessly, as the mask below takes six at a time.
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kSecretB64[(acc >> bits) & 63U]);
        }
    }
    // The leftover bits are filled with zeros on the right: the single byte 0xFF gives 63, then
    // 48, written "_w".
    if (bits > 0) out.push_back(kSecretB64[(acc << (6 - bits)) & 63U]);
    return out;
}

std::expected<std::string, std::string> random_join_code() {
    std::array<unsigned char, 9> raw{};
    if (!random_fill(raw.data(), raw.size()))
        return std::unexpected(std::string("the system's random source failed"));
    std::string out;
    // 256 is a multiple of 32, so the low five bits choose each character equally often. Nine of
    // them make 45 random bits.
    for (unsigned char c : raw) out.push_back(kSecretCodeAlphabet[c & 31U]);
    return out;
}

namespace {

// The result is 64 lowercase hex digits and depends on nothing but the key and the text: another
// key changes every token and rejoin key derived.
std::string secret_hmac_hex(std::string_view key, std::string_view text) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    hmac_sha256_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::array<unsigned char, SHA256_DIGEST_SIZE> mac{};
    hmac_sha256_digest(&ctx, mac.size(), mac.data());
    return secret_hex(mac.data(), mac.size());
}

}  // namespace

std::string join_code_token(std::string_view key, std::string_view code) { return secret_hmac_hex(key, code); }

// A join code has no space in it, so no code's token is a rejoin key.
std::string session_rejoin_key(std::string_view key, std::string_view file) {
    return secret_hmac_hex(key, "rejoin " + std::string(file));
}

std::string secret_file_loose(std::string_view path) {
    return fmt::format("{} may be read by others: make it readable by the server's user alone (chmod 600)", path);
}

// Looks at the file's mode alone, not at what it holds. Mode 0640 leaves 040 under the mask and is
// refused, 0600 leaves nothing and passes.
std::expected<void, std::string> tls_key_check(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(fmt::format("can't read the private key {}: {}", path, std::strerror(errno)));
    // Held as the server's key is: readable or writable by the server's user alone.
    if ((st.st_mode & 077) != 0) return std::unexpected(secret_file_loose(path));
    return {};
}

// The environment comes first, then the file, and a new key is made only when the file doesn't
// exist and `make` is set.
std::expected<std::string, std::string> server_key_load(const std::string& data_dir, bool make) {
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv(std::string(kServerKeyVariable).c_str()); env != nullptr && *env != '\0')
        return secret_trimmed(env);
    const std::string path = data_dir + "/" + std::string(kServerKeyFile);
    // With O_NOFOLLOW a symbolic link in the key's place fails to open, and ends in the error
    // below rather than in a new key.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.valid()) {
        // Asked of the open descriptor, not the path, so the mode checked belongs to the very file
        // that is read.
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return std::unexpected(fmt::format("can't read {}: {}", path, std::strerror(errno)));
        if ((st.st_mode & 077) != 0) return std::unexpected(secret_file_loose(path));
        std::string text(4096, '\0');
        const ssize_t n = ::read(fd.get(), text.data(), text.size());
        if (n < 0) return std::unexpected(fmt::format("can't read {}: {}", path, std::strerror(errno)));
        text.resize(static_cast<std::size_t>(n));
        text = secret_trimmed(std::move(text));
        if (text.empty()) return std::unexpected(fmt::format("{} holds no key", path));
        return text;
    }
    // Reads the errno the open left, so no call that may change it can go in between. Anything but
    // a missing file stops here: a key that exists but can't be read must not be replaced.
    if (errno != ENOENT) return std::unexpected(fmt::format("can't read {}: {}", path, std::strerror(errno)));
    if (!make) return std::unexpected(fmt::format("there is no server key in {} yet", data_dir));
    auto key = random_token(kSecretKeyBytes);
    if (!key) return key;
    // O_EXCL lets one of two servers starting together create the file; the other gets an error
    // instead of overwriting the key. Mode 0600 passes the check made at the next load.
    UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!out.valid()) return std::unexpected(fmt::format("can't make {}: {}", path, std::strerror(errno)));
    // The newline is trimmed again on loading, so later runs get the same key as the one returned
    // here.
    const std::string line = *key + "\n";
    // A short write counts as a failure, and the key is handed out only once fsync has succeeded.
    if (::write(out.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::fsync(out.get()) != 0)
        return std::unexpected(fmt::format("can't write {}: {}", path, std::strerror(errno)));
    return key;
}

}  // namespace zelto::server
