// Owner tokens of online files are secrets: AES-256-GCM with a key kept in the desktop secret store,
// or in a user-only key file outside the config folder when no secret store answers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "zelto/app/host_services.hpp"
#include "zelto/app/prefs_file.hpp"

namespace zelto {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

std::string b64_encode(const std::vector<std::uint8_t>& in) {
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(), static_cast<int>(in.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<std::uint8_t>> b64_decode(std::string_view in) {
    if (in.empty() || in.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(in.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0) return std::nullopt;
    std::size_t pad = 0;
    if (in.ends_with("==")) pad = 2;
    else if (in.ends_with("=")) pad = 1;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::optional<std::string> encrypt(const std::vector<std::uint8_t>& key, const std::string& plain) {
    std::vector<std::uint8_t> blob(kNonceSize + plain.size() + kTagSize);
    if (RAND_bytes(blob.data(), kNonceSize) != 1) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    int len = 0, fin = 0;
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob.data()) == 1 &&
              EVP_EncryptUpdate(ctx, blob.data() + kNonceSize, &len,
                                reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, blob.data() + kNonceSize + len, &fin) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, blob.data() + kNonceSize + plain.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return std::string(kProtectedPrefix) + b64_encode(blob);
}

std::optional<std::string> decrypt(const std::vector<std::uint8_t>& key, const std::string& stored) {
    if (!stored.starts_with(kProtectedPrefix)) return std::nullopt;
    auto blob = b64_decode(std::string_view(stored).substr(std::strlen(kProtectedPrefix)));
    if (!blob || blob->size() < kNonceSize + kTagSize) return std::nullopt;
    std::size_t n = blob->size() - kNonceSize - kTagSize;
    std::string plain(n, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return std::nullopt;
    int len = 0, fin = 0;
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), blob->data()) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, blob->data() + kNonceSize,
                                static_cast<int>(n)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, blob->data() + kNonceSize + n) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return plain;
}

// The key file lives in the data folder, not beside state.json, so copying the config folder
// does not copy the key with it.
std::optional<fs::path> key_file_path() {
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d && fs::path(d).is_absolute())
        return fs::path(d) / "zelto" / "token.key";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/zelto/token.key";
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> key_from_file() {
    auto path = key_file_path();
    if (!path) return std::nullopt;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    ::chmod(path->parent_path().c_str(), 0700);
    std::vector<std::uint8_t> key(kKeySize);
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st{};
        bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) == 0 &&
                  ::read(fd, key.data(), kKeySize) == static_cast<ssize_t>(kKeySize);
        ::close(fd);
        if (ok) return key;
        return std::nullopt;  // someone else's or readable by others: don't trust it
    }
    if (RAND_bytes(key.data(), kKeySize) != 1) return std::nullopt;
    fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    bool ok = ::write(fd, key.data(), kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    return key;
}

// secret-tool talks to the desktop's secret service; the key is stored there as hex.
std::optional<std::vector<std::uint8_t>> key_from_secret_store(const Platform& p) {
    if (!p.run) return std::nullopt;
    auto hex_to = [](const std::string& s) -> std::optional<std::vector<std::uint8_t>> {
        std::string t = s;
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        if (t.size() != kKeySize * 2) return std::nullopt;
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
    auto r = p.run({"secret-tool", "lookup", "application", "zelto", "purpose", "owner-tokens"}, nullptr);
    if (!r) return std::nullopt;  // no secret store client
    if (r->status == 0)
        if (auto k = hex_to(r->out)) return k;
    std::vector<std::uint8_t> key(kKeySize);
    if (RAND_bytes(key.data(), kKeySize) != 1) return std::nullopt;
    std::string hex;
    for (auto b : key) {
        static const char* d = "0123456789abcdef";
        hex += d[b >> 4];
        hex += d[b & 15];
    }
    auto w = p.run({"secret-tool", "store", "--label=Zelto owner tokens", "application", "zelto", "purpose", "owner-tokens"},
                   &hex);
    if (!w || w->status != 0) return std::nullopt;
    return key;
}

}  // namespace

TokenProtector token_protector_with_key(std::vector<std::uint8_t> key) {
    auto k = std::make_shared<std::vector<std::uint8_t>>(std::move(key));
    TokenProtector tp;
    tp.protect = [k](const std::string& plain) { return encrypt(*k, plain); };
    tp.unprotect = [k](const std::string& stored) { return decrypt(*k, stored); };
    return tp;
}

const TokenProtector& token_protector() {
    // The key is looked up on first use only: a user without online files never gets a key file.
    static TokenProtector tp = [] {
        struct Lazy {
            std::once_flag once;
            std::optional<TokenProtector> real;
            const std::optional<TokenProtector>& get() {
                std::call_once(once, [this] {
                    Platform p = linux_platform();
                    auto key = key_from_secret_store(p);
                    if (!key) key = key_from_file();
                    if (key) real = token_protector_with_key(std::move(*key));
                });
                return real;
            }
        };
        auto lazy = std::make_shared<Lazy>();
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
    }();
    return tp;
}

}  // namespace zelto
