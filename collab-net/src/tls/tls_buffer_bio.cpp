/*
 * Implements an OpenSSL BIO whose two ends are plain memory: writes append to `out`, and reads
 * consume the window [in_begin, in_end) of `in`. It does no socket work itself; an empty window
 * tells the session to ask its caller for more bytes. The BIO holds only a pointer to the buffers,
 * so they stay the caller's.
 */
#include "tls/tls_buffer_bio.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zelto {

namespace {

TlsBuffers& buffers_of(BIO* b) { return *static_cast<TlsBuffers*>(BIO_get_data(b)); }

// Takes all `n` bytes and sets no retry flag, so the session isn't made to wait on a write; `out`
// grows until the caller takes the records away.
int write_records(BIO* b, const char* data, int n) {
    BIO_clear_retry_flags(b);
    if (n <= 0) return 0;
    auto& out = buffers_of(b).out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
    return n;
}

int read_records(BIO* b, char* data, int n) {
    BIO_clear_retry_flags(b);
    TlsBuffers& t = buffers_of(b);
    if (t.in_begin == t.in_end) {
        if (t.in_ended) return 0;
        // With the retry flag, -1 surfaces as SSL_ERROR_WANT_READ, the caller's cue to receive
        // more. Without it the session would see a broken transport. The 0 above carries no flag
        // and so reads as the end.
        BIO_set_retry_read(b);
        return -1;
    }
    if (n <= 0) return 0;
    // With in_begin 100, in_end 1000 and n 5, five bytes are copied and in_begin becomes 105; the
    // other 895 wait for the next read.
    const std::size_t k = std::min(t.in_end - t.in_begin, static_cast<std::size_t>(n));
    std::memcpy(data, t.in->data() + t.in_begin, k);
    t.in_begin += k;
    return static_cast<int>(k);
}

long control(BIO* b, int cmd, long, void*) {
    const TlsBuffers& t = buffers_of(b);
    const auto clamp = [](std::size_t n) { return static_cast<long>(std::min<std::size_t>(n, std::numeric_limits<long>::max())); };
    switch (cmd) {
        // There is nothing to push further, but the handshake flushes after its messages and takes
        // a result of 0 as not done.
        case BIO_CTRL_FLUSH: return 1;
        case BIO_CTRL_PENDING: return clamp(t.in_end - t.in_begin);
        case BIO_CTRL_WPENDING: return clamp(t.out.size());
        case BIO_CTRL_EOF: return t.in_ended && t.in_begin == t.in_end ? 1 : 0;
        default: return 0;
    }
}

int create(BIO* b) {
    // OpenSSL refuses reads and writes on a BIO that isn't marked initialised. The buffers are
    // attached only after BIO_new returns.
    BIO_set_init(b, 1);
    return 1;
}

const BIO_METHOD* method() {
    static const std::unique_ptr<BIO_METHOD, decltype(&BIO_meth_free)> m = [] {
        std::unique_ptr<BIO_METHOD, decltype(&BIO_meth_free)> made(BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK,
                                                                                 "zelto tls buffers"),
                                                                    &BIO_meth_free);
        if (made) {
            BIO_meth_set_write(made.get(), write_records);
            BIO_meth_set_read(made.get(), read_records);
            BIO_meth_set_ctrl(made.get(), control);
            BIO_meth_set_create(made.get(), create);
        }
        return made;
    }();
    return m.get();
}

}  // namespace

BIO* tls_buffer_bio(TlsBuffers& buffers) {
    const BIO_METHOD* m = method();
    if (m == nullptr) return nullptr;
    BIO* b = BIO_new(m);
    if (b != nullptr) BIO_set_data(b, &buffers);
    return b;
}

}  // namespace zelto
