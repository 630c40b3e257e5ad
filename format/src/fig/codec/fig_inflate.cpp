// The frame header is read before decoding starts, so a header that cannot be read has its own text.
#define ZSTD_STATIC_LINKING_ONLY
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "zelto/format/fig/fig_container.hpp"

namespace zelto {

namespace {

constexpr std::size_t kFirstStep = 64 * 1024;

// The output grows by doubling from a small start, up to the cap + 1 bytes: reaching that many
// means the data is over the cap. Nothing the data says sizes it.
struct GrowingOutput {
    std::vector<std::uint8_t> bytes;
    std::size_t used = 0;
    std::size_t limit;  // cap + 1

    explicit GrowingOutput(std::uint64_t cap) : limit(static_cast<std::size_t>(std::min<std::uint64_t>(cap, SIZE_MAX - 1) + 1)) {}

    // Room to write into; false once the output has reached the limit.
    bool make_room() {
        if (used < bytes.size()) return true;
        if (bytes.size() >= limit) return false;
        const std::size_t next = bytes.empty() ? kFirstStep : bytes.size() * 2;
        bytes.resize(std::min(next, limit));
        return true;
    }
    std::size_t room() const { return std::min<std::size_t>(bytes.size() - used, UINT_MAX / 2); }
    bool over() const { return used >= limit; }
    std::vector<std::uint8_t> take() {
        bytes.resize(used);
        return std::move(bytes);
    }
};

// window_bits -15 for raw deflate, 15 for the zlib wrapper.
std::optional<std::vector<std::uint8_t>> inflate_all(std::span<const std::uint8_t> chunk, int window_bits,
                                                     std::uint64_t cap) {
    z_stream s{};
    if (inflateInit2(&s, window_bits) != Z_OK) return std::nullopt;
    GrowingOutput out(cap);
    std::size_t in_done = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (!out.make_room()) break;
        const std::size_t in_piece = std::min<std::size_t>(chunk.size() - in_done, UINT_MAX / 2);
        const std::size_t out_piece = out.room();
        s.next_in = const_cast<Bytef*>(chunk.data() + in_done);
        s.avail_in = static_cast<uInt>(in_piece);
        s.next_out = out.bytes.data() + out.used;
        s.avail_out = static_cast<uInt>(out_piece);
        rc = inflate(&s, Z_NO_FLUSH);
        in_done += in_piece - s.avail_in;
        out.used += out_piece - s.avail_out;
        if (rc == Z_BUF_ERROR && s.avail_out != 0) break;  // input ended inside the stream
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
    }
    inflateEnd(&s);
    if (rc != Z_STREAM_END || out.over()) return std::nullopt;
    return out.take();
}

std::expected<std::vector<std::uint8_t>, std::string> zstd_all(std::span<const std::uint8_t> chunk,
                                                               std::uint64_t cap) {
    ZSTD_frameHeader header{};
    const std::size_t h = ZSTD_getFrameHeader(&header, chunk.data(), chunk.size());
    if (ZSTD_isError(h)) return std::unexpected(fig_error(std::string("zstd: ") + ZSTD_getErrorName(h)));
    if (h != 0) return std::unexpected(fig_error("zstd: the frame header is cut off"));
    const auto damaged = [] { return std::unexpected(fig_error("damaged or oversized zstd chunk")); };
    ZSTD_DStream* ds = ZSTD_createDStream();
    if (!ds) return std::unexpected(fig_error("zstd: out of memory"));
    // The default window limit stays: a forged header cannot ask for a huge window.
    GrowingOutput out(cap);
    ZSTD_inBuffer in{chunk.data(), chunk.size(), 0};
    bool finished = false;
    bool failed = false;
    while (!finished) {
        if (!out.make_room()) {
            failed = true;
            break;
        }
        ZSTD_outBuffer ob{out.bytes.data() + out.used, out.bytes.size() - out.used, 0};
        const std::size_t rc = ZSTD_decompressStream(ds, &ob, &in);
        out.used += ob.pos;
        if (ZSTD_isError(rc)) {
            failed = true;
            break;
        }
        if (rc == 0) {
            finished = true;
            break;
        }
        if (in.pos == in.size && ob.pos < ob.size) {
            // All input taken, room left, frame not done: cut off.
            failed = true;
            break;
        }
    }
    ZSTD_freeDStream(ds);
    // A second frame or stray bytes after the first are damage too, never silently left unread.
    if (failed || !finished || in.pos != in.size || out.over()) return damaged();
    return out.take();
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> fig_inflate_chunk(std::span<const std::uint8_t> chunk,
                                                                        std::uint64_t cap) {
    if (chunk.size() > 3 && chunk[0] == 0x28 && chunk[1] == 0xB5 && chunk[2] == 0x2F && chunk[3] == 0xFD)
        return zstd_all(chunk, cap);
    if (auto raw = inflate_all(chunk, -15, cap)) return std::move(*raw);
    if (auto wrapped = inflate_all(chunk, 15, cap)) return std::move(*wrapped);
    return std::unexpected(fig_error("damaged or oversized deflate chunk"));
}

}  // namespace zelto
