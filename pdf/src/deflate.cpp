// zlib's deflate at its default level with a 16 KiB window and a smaller hash than its defaults: its
// state at those (256 KiB) was the largest part of an export's heap high mark, made for every stream.
// Content streams come out as small or smaller.
#include "deflate.hpp"

// The input pointer as const.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace zelto {

namespace {

constexpr int kDeflateWindowBits = 14;
constexpr int kDeflateMemLevel = 6;

}  // namespace

struct PdfDeflater::State {
    z_stream z{};
    explicit State(int window) {
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window, kDeflateMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("pdf stream: out of memory");
    }
    ~State() { deflateEnd(&z); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Feeds the data; true once the stream has ended.
    bool run(std::string_view data, bool last, std::vector<std::string>& out) {
        char chunk[16384];
        std::size_t at = 0;
        int r = Z_OK;
        do {
            const std::size_t n = std::min<std::size_t>(data.size() - at, std::size_t{1} << 30);
            z.next_in = reinterpret_cast<const Bytef*>(data.data() + at);
            z.avail_in = static_cast<uInt>(n);
            at += n;
            const int flush = last && at == data.size() ? Z_FINISH : Z_NO_FLUSH;
            do {
                z.next_out = reinterpret_cast<Bytef*>(chunk);
                z.avail_out = sizeof chunk;
                r = deflate(&z, flush);
                if (r == Z_STREAM_ERROR) throw std::runtime_error("pdf stream: the compressor failed");
                if (z.avail_out < sizeof chunk) out.emplace_back(chunk, sizeof chunk - z.avail_out);
            } while (z.avail_out == 0);
        } while (at < data.size());
        return r == Z_STREAM_END;
    }
};

std::string pdf_deflate(std::string_view data) { return PdfDeflater(data.size()).finish(data); }

PdfDeflater::PdfDeflater(std::size_t size) {
    // A window no longer than the data finds the same matches in less memory.
    int window = 9;
    while (window < kDeflateWindowBits && (std::size_t{1} << window) < size) ++window;
    state_ = std::make_unique<State>(window);
}
PdfDeflater::~PdfDeflater() = default;

void PdfDeflater::write(std::string_view data) {
    if (!state_) throw std::runtime_error("pdf stream: written after its end");
    state_->run(data, false, out_);
}

std::string PdfDeflater::finish(std::string_view last) {
    if (!state_) throw std::runtime_error("pdf stream: written after its end");
    const bool ended = state_->run(last, true, out_);
    state_.reset();
    if (!ended) throw std::runtime_error("pdf stream: the compressor failed");
    std::size_t size = 0;
    for (const std::string& piece : out_) size += piece.size();
    std::string out;
    out.reserve(size);
    for (std::string& piece : out_) {
        out += piece;
        std::string().swap(piece);
    }
    out_.clear();
    return out;
}

}  // namespace zelto
