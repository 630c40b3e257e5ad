// AES-256-GCM over tokens with a key from a user-only key file outside the config folder.
#include "zelto/engine/token_protect.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

namespace zelto {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kTokenKeySize = 32, kTokenNonceSize = 12, kTokenTagSize = 16;

// EVP_EncodeBlock ends its text with a NUL, so the buffer has one extra byte, which the resize
// drops. 33 bytes give 4 * 11 = 44 characters in a 45-byte buffer.
std::string token_b64_encode(const std::vector<std::uint8_t>& in) {
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(), static_cast<int>(in.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<std::uint8_t>> token_b64_decode(std::string_view in) {
    if (in.empty() || in.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(in.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut here: "QQ==" reports 3
    // bytes, pad is 2 and 1 remains. Left in, they would shift where token_decrypt looks for the
    // tag.
    std::size_t pad = 0;
    if (in.ends_with("==")) pad = 2;
    else if (in.ends_with("=")) pad = 1;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// Lays out nonce, ciphertext and tag in one buffer, as token_decrypt expects. GCM output is as
// long as its input, so a 5-byte token makes 12 + 5 + 16 = 33 bytes. The key must hold 32 bytes:
// OpenSSL reads that many without knowing the vector's size.
std::optional<std::string> token_encrypt(const std::vector<std::uint8_t>& key, const std::string& plain) {
    std::vector<std::uint8_t> blob(kTokenNonceSize + plain.size() + kTokenTagSize);
    // GCM must not use a nonce twice under one key, so each call draws a new one; equal tokens
    // thus encrypt to different texts.
    if (RAND_bytes(blob.data(), kTokenNonceSize) != 1) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    int len = 0, fin = 0;
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob.data()) == 1 &&
              EVP_EncryptUpdate(ctx, blob.data() + kTokenNonceSize, &len,
                                reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, blob.data() + kTokenNonceSize + len, &fin) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTokenTagSize, blob.data() + kTokenNonceSize + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return std::string(kProtectedPrefix) + token_b64_encode(blob);
}

// Gives nullopt for a missing prefix, bad base64, a blob under 28 bytes, or a tag that does not
// match because the text was altered or the key differs.
std::optional<std::string> token_decrypt(const std::vector<std::uint8_t>& key, const std::string& stored) {
    if (!stored.starts_with(kProtectedPrefix)) return std::nullopt;
    auto blob = token_b64_decode(std::string_view(stored).substr(std::strlen(kProtectedPrefix)));
    if (!blob || blob->size() < kTokenNonceSize + kTokenTagSize) return std::nullopt;
    std::size_t n = blob->size() - kTokenNonceSize - kTokenTagSize;
    std::string plain(n, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    int len = 0, fin = 0;
    // The tag has to be set before EVP_DecryptFinal_ex, the step that checks it. Until that
    // succeeds plain holds unverified bytes, so it is returned only if the whole chain passed.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob->data()) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, blob->data() + kTokenNonceSize,
                                static_cast<int>(n)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTokenTagSize, blob->data() + kTokenNonceSize + n) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return plain;
}

// The key file lives in the data folder, not beside state.json, so copying the config folder
// does not copy the key with it.
std::optional<fs::path> user_key_file_path(std::string_view file_name) {
    // A relative XDG_DATA_HOME counts as unset and HOME is tried instead.
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d && fs::path(d).is_absolute())
        return fs::path(d) / "zelto" / file_name;
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/zelto" / file_name;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> token_key_from_file() { return user_key_from_file("token.key"); }

std::optional<std::vector<std::uint8_t>> user_key_from_file(std::string_view file_name) {
    auto path = user_key_file_path(file_name);
    if (!path) return std::nullopt;
    std::error_code ec;
    // The error is not examined here: if the folder is missing, both opens below fail and the
    // result is nullopt.
    fs::create_directories(path->parent_path(), ec);
    ::chmod(path->parent_path().c_str(), 0700);
    std::vector<std::uint8_t> key(kTokenKeySize);
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st{};
        // The file must belong to this user and give group and others no access: mode 0600 passes,
        // 0640 leaves 040 and is refused. A file shorter than 32 bytes is refused too.
        bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) == 0 &&
                  ::read(fd, key.data(), kTokenKeySize) == static_cast<ssize_t>(kTokenKeySize);
        ::close(fd);
        if (ok) return key;
        return std::nullopt;  // someone else's or readable by others: don't trust it
    }
    if (RAND_bytes(key.data(), kTokenKeySize) != 1) return std::nullopt;
    // Any failed open above leads here, not only a missing file. O_EXCL makes creation fail when
    // the name is taken, so an existing key is not overwritten.
    fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    bool ok = ::write(fd, key.data(), kTokenKeySize) == static_cast<ssize_t>(kTokenKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    return key;
}


// Both closures share one copy of the key, which lives as long as either of them or a copy does.
TokenProtector token_protector_with_key(std::vector<std::uint8_t> key) {
    auto k = std::make_shared<std::vector<std::uint8_t>>(std::move(key));
    TokenProtector tp;
    tp.protect = [k](const std::string& plain) { return token_encrypt(*k, plain); };
    tp.unprotect = [k](const std::string& stored) { return token_decrypt(*k, stored); };
    return tp;
}

// find_key runs on the first protect or unprotect, not here. call_once makes concurrent first
// callers wait for that one lookup, and its result is kept: if no key was found, later calls also
// give nullopt without looking again.
TokenProtector token_protector_lazy(std::function<std::optional<std::vector<std::uint8_t>>()> find_key) {
    struct Lazy {
        std::function<std::optional<std::vector<std::uint8_t>>()> find_key;
        std::once_flag once;
        std::optional<TokenProtector> real;
        const std::optional<TokenProtector>& get() {
            std::call_once(once, [this] {
                if (auto key = find_key()) real = token_protector_with_key(std::move(*key));
            });
            return real;
        }
    };
    auto lazy = std::make_shared<Lazy>();
    lazy->find_key = std::move(find_key);
    TokenProtector out;
    out.protect = [lazy](const std::string& plain) -> std::optional<std::string> {
        const auto& r = lazy->get();
        return r ? r->protect(plain) : std::nullopt;
    };
    out.unprotect = [lazy](const std::string& stored) -> std::optional<std::string> {
        const auto& r = lazy->get();
        return r ? r->unprotect(stored) : std::nullopt;
    };
    return out;
}

const TokenProtector& token_protector_from_key_file() {
    static const TokenProtector tp = token_protector_lazy([] { return token_key_from_file(); });
    return tp;
}

}  // namespace zelto
