#include "zelto/format/fig/fig_container.hpp"

#include <zlib.h>

#include <climits>
#include <cstring>

#include <fmt/format.h>

namespace zelto {

std::string fig_error(std::string_view text) { return fmt::format(".fig file: {}", text); }

std::expected<std::vector<std::uint8_t>, std::string> fig_deflate_raw(std::span<const std::uint8_t> bytes) {
    z_stream s{};
    if (deflateInit2(&s, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::unexpected(std::string("deflate: cannot start"));
    std::vector<std::uint8_t> out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 16);
    std::size_t in_done = 0;
    std::size_t out_done = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // zlib counts in 32 bits: feed and drain in pieces.
        const std::size_t in_piece = std::min<std::size_t>(bytes.size() - in_done, UINT_MAX / 2);
        if (out_done == out.size()) out.resize(out.size() * 2);
        const std::size_t out_piece = std::min<std::size_t>(out.size() - out_done, UINT_MAX / 2);
        s.next_in = const_cast<Bytef*>(bytes.data() + in_done);
        s.avail_in = static_cast<uInt>(in_piece);
        s.next_out = out.data() + out_done;
        s.avail_out = static_cast<uInt>(out_piece);
        const bool last = in_done + in_piece == bytes.size();
        rc = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
        in_done += in_piece - s.avail_in;
        out_done += out_piece - s.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            deflateEnd(&s);
            return std::unexpected(fmt::format("deflate: {}", s.msg ? s.msg : "stream error"));
        }
    }
    deflateEnd(&s);
    out.resize(out_done);
    return out;
}

std::expected<std::vector<std::uint8_t>, FormatError> write_fig_container(std::span<const std::uint8_t> schema,
                                                                          std::span<const std::uint8_t> message,
                                                                          std::uint64_t max_size) {
    std::vector<std::uint8_t> out{'f', 'i', 'g', '-', 'k', 'i', 'w', 'i', 101, 0, 0, 0};
    for (auto chunk : {schema, message}) {
        auto packed = fig_deflate_raw(chunk);
        if (!packed) return std::unexpected(FormatError::invalid(std::move(packed.error())));
        if (packed->size() > 0xFFFFFFFFull) return std::unexpected(FormatError::invalid(std::string(kFigTooLarge)));
        const auto n = static_cast<std::uint32_t>(packed->size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        out.insert(out.end(), packed->begin(), packed->end());
        if (out.size() > max_size) return std::unexpected(FormatError::invalid(std::string(kFigTooLarge)));
    }
    return out;
}

std::expected<std::vector<std::span<const std::uint8_t>>, std::string> fig_split_chunks(
    std::span<const std::uint8_t> canvas) {
    if (canvas.size() < 12 || std::memcmp(canvas.data(), "fig-", 4) != 0)
        return std::unexpected(fig_error("canvas.fig has no header"));
    std::vector<std::span<const std::uint8_t>> chunks;
    std::size_t at = 12;
    while (at < canvas.size() && chunks.size() < kFigMaxChunks) {
        if (canvas.size() - at < 4) return std::unexpected(fig_error("truncated chunk"));
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(canvas[at + std::size_t(i)]) << (8 * i);
        at += 4;
        if (canvas.size() - at < n) return std::unexpected(fig_error("truncated chunk"));
        chunks.push_back(canvas.subspan(at, n));
        at += n;
    }
    if (chunks.size() < 2) return std::unexpected(fig_error("canvas.fig needs a schema and a message chunk"));
    return chunks;
}

}  // namespace zelto
