/*
 * Packs a schema and a message into the chunked bytes of a .fig canvas, and splits such bytes into
 * their chunks. After a 12-byte header, each chunk is a little-endian 32-bit length followed by
 * that many bytes. The writer deflates each chunk, in parallel pieces when it is large, while the
 * splitter only finds the borders and leaves the contents packed.
 */
#include "zelto/format/fig/fig_container.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include <fmt/format.h>

#include "zelto/base/parallel_loop.hpp"

namespace zelto {

std::string fig_error(std::string_view text) { return fmt::format(".fig file: {}", text); }

namespace {

// A large message is deflated in pieces side by side; each piece but the last ends on a byte
// boundary without ending the stream, so the pieces joined are one raw stream any reader takes.
// Each starts from the 32 KiB before it, so matches reach back across the joins as in one pass.
constexpr std::size_t kDeflatePiece = std::size_t{1} << 18;
// The farthest back a deflate match can reach, in step with the 15 window bits given to zlib (2^15
// = 32768).
constexpr std::size_t kDeflateWindow = 32768;

// `window` is the input just before `bytes`, empty for the first piece. The stream state is local,
// so pieces can run at the same time.
std::expected<std::vector<std::uint8_t>, std::string> deflate_piece(std::span<const std::uint8_t> bytes,
                                                                    std::span<const std::uint8_t> window, bool last) {
    z_stream s{};
    // Level 1 is zlib's fastest. The negative window bits leave out the zlib header and checksum,
    // which would otherwise sit between joined pieces.
    if (deflateInit2(&s, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::unexpected(std::string("deflate: cannot start"));
    // Primes the match history without producing output. A reader needs no dictionary, having
    // already decoded these bytes by the time it gets here.
    if (!window.empty() && deflateSetDictionary(&s, window.data(), static_cast<uInt>(window.size())) != Z_OK) {
        deflateEnd(&s);
        return std::unexpected(std::string("deflate: cannot start"));
    }
    const int end_with = last ? Z_FINISH : Z_SYNC_FLUSH;
    // A starting size, not a limit: the loop doubles the buffer when it fills up.
    std::vector<std::uint8_t> out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 16);
    std::size_t in_done = 0;
    std::size_t out_done = 0;
    for (;;) {
        // zlib counts in 32 bits: feed and drain in pieces.
        const std::size_t in_piece = std::min<std::size_t>(bytes.size() - in_done, UINT_MAX / 2);
        if (out_done == out.size()) out.resize(out.size() * 2);
        const std::size_t out_piece = std::min<std::size_t>(out.size() - out_done, UINT_MAX / 2);
        s.next_in = const_cast<Bytef*>(bytes.data() + in_done);
        s.avail_in = static_cast<uInt>(in_piece);
        s.next_out = out.data() + out_done;
        s.avail_out = static_cast<uInt>(out_piece);
        // The closing flush is asked for only once the rest of the input fits this call; earlier
        // calls just feed.
        const bool fed = in_done + in_piece == bytes.size();
        const int rc = deflate(&s, fed ? end_with : Z_NO_FLUSH);
        in_done += in_piece - s.avail_in;
        out_done += out_piece - s.avail_out;
        // `Z_BUF_ERROR` only means that this call could make no progress, so the loop goes on with
        // more room.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            deflateEnd(&s);
            return std::unexpected(fmt::format("deflate: {}", s.msg ? s.msg : "stream error"));
        }
        // The last piece is done at the stream's end marker. A sync flush has none: it is complete
        // when zlib leaves output room unused, and a full buffer may mean bytes are still pending.
        if (fed && s.avail_in == 0 && (last ? rc == Z_STREAM_END : s.avail_out != 0)) break;
    }
    deflateEnd(&s);
    out.resize(out_done);
    return out;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> fig_deflate_raw(std::span<const std::uint8_t> bytes) {
    // Under 512 KiB, empty input included, one pass makes the whole stream.
    if (bytes.size() < 2 * kDeflatePiece) return deflate_piece(bytes, {}, true);
    // Rounds up: 600000 bytes make 3 pieces, the last one 75712 bytes long.
    const std::size_t count = (bytes.size() + kDeflatePiece - 1) / kDeflatePiece;
    std::vector<std::expected<std::vector<std::uint8_t>, std::string>> packed(count);
    parallel_for_pieces(
        count, 1,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const std::size_t at = i * kDeflatePiece;
                // Piece 0 gets an empty window; piece 1 starts at 262144 and its window at 229376.
                const std::size_t from = at - std::min(at, kDeflateWindow);
                packed[i] = deflate_piece(bytes.subspan(at, std::min(kDeflatePiece, bytes.size() - at)),
                                          bytes.subspan(from, at - from), i + 1 == count);
            }
        },
        "zelto-fig-deflate", LoopWait::own_pieces);
    std::size_t total = 0;
    for (const auto& p : packed) {
        if (!p) return std::unexpected(p.error());
        total += p->size();
    }
    std::vector<std::uint8_t> out;
    out.reserve(total);
    // Joined in input order: only the last piece ends the stream, and each one refers back into
    // the piece before it.
    for (const auto& p : packed) out.insert(out.end(), p->begin(), p->end());
    return out;
}

std::expected<std::vector<std::uint8_t>, FormatError> write_fig_container(std::span<const std::uint8_t> schema,
                                                                          std::span<const std::uint8_t> message,
                                                                          std::uint64_t max_size) {
    // Twelve bytes, the length `fig_split_chunks` skips; of these it checks only the first four.
    std::vector<std::uint8_t> out{'f', 'i', 'g', '-', 'k', 'i', 'w', 'i', 101, 0, 0, 0};
    for (auto chunk : {schema, message}) {
        auto packed = fig_deflate_raw(chunk);
        if (!packed) return std::unexpected(FormatError::invalid(std::move(packed.error())));
        if (packed->size() > 0xFFFFFFFFull) return std::unexpected(FormatError::invalid(std::string(kFigTooLarge)));
        const auto n = static_cast<std::uint32_t>(packed->size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        out.insert(out.end(), packed->begin(), packed->end());
        // `max_size` covers the header and length fields too, and is tested per chunk, so an
        // oversized schema fails before the message is deflated.
        if (out.size() > max_size) return std::unexpected(FormatError::invalid(std::string(kFigTooLarge)));
    }
    return out;
}

// The spans point into `canvas` and are valid only as long as its bytes. Success gives at least
// two of them.
std::expected<std::vector<std::span<const std::uint8_t>>, std::string> fig_split_chunks(
    std::span<const std::uint8_t> canvas) {
    if (canvas.size() < 12 || std::memcmp(canvas.data(), "fig-", 4) != 0)
        return std::unexpected(fig_error("canvas.fig has no header"));
    std::vector<std::span<const std::uint8_t>> chunks;
    std::size_t at = 12;
    // Bytes after the first `kFigMaxChunks` chunks are left unexamined.
    while (at < canvas.size() && chunks.size() < kFigMaxChunks) {
        if (canvas.size() - at < 4) return std::unexpected(fig_error("truncated chunk"));
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(canvas[at + std::size_t(i)]) << (8 * i);
        at += 4;
        // `at` never passes the size, so subtracting cannot wrap, whatever length the chunk
        // claims.
        if (canvas.size() - at < n) return std::unexpected(fig_error("truncated chunk"));
        chunks.push_back(canvas.subspan(at, n));
        at += n;
    }
    if (chunks.size() < 2) return std::unexpected(fig_error("canvas.fig needs a schema and a message chunk"));
    return chunks;
}

}  // namespace zelto
