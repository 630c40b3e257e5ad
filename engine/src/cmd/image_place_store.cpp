/*
 * Reads image files from disk and stores image bytes in a document's table, keyed by the SHA-256
 * of their content. image_read_file turns a path into bytes; engine_store_image takes bytes from
 * any caller, so it applies the size limit again before reading the header for the dimensions. The
 * table changes only after both checks pass.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "zelto/base/internal_error.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/engine/image_store.hpp"

namespace zelto {

std::string image_content_key(std::span<const std::uint8_t> bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Throwing keeps a failed digest from yielding a key made of unset bytes.
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1 || len != 32)
        throw InternalError("SHA-256 digest failed");
    return json_hex_text(std::span<const std::uint8_t>(md, len));
}

std::expected<std::vector<std::uint8_t>, std::string> image_read_file(const std::string& path) {
    auto fail = [&](std::string_view why) { return std::unexpected(fmt::format("{}: {}", path, why)); };
    // Non-blocking, so that a named pipe given as the path can't hang the command before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    // Closes the descriptor on each return below, and also if allocating the buffer throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Checked on the open file, so what is read is what was checked.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (st.st_size < 0 || std::uint64_t(st.st_size) > kMaxImageBytes)
        return fail(fmt::format("the file is larger than {} MiB", kMaxImageBytes >> 20));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // read may return less than asked, so the loop goes on from `got`. The buffer has the size
    // found by fstat, so bytes appended since then aren't read.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;  // the file shrank while it was read
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero-filled tail when the file ended early.
    bytes.resize(got);
    return bytes;
}

std::expected<StoredImage, std::string> engine_store_image(Document& doc, std::vector<std::uint8_t> bytes) {
    if (bytes.size() > kMaxImageBytes)
        return std::unexpected(fmt::format("not a valid Zelto file: unsupported image: larger than {} MiB",
                                           kMaxImageBytes >> 20));
    auto header = image_sniff_header(bytes);
    if (!header) return std::unexpected(fmt::format("not a valid Zelto file: unsupported image: {}", header.error()));
    // The key has to be computed before `bytes` is moved into the entry below.
    StoredImage out{image_content_key(bytes), header->width, header->height};
    auto& table = doc.image_index.mut();
    // Storing the same bytes again assigns to the same key, so the table keeps one entry for them.
    table[out.key] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), out.width,
                                out.height};
    return out;
}


}  // namespace zelto
