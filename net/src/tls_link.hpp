#pragma once
// The TLS stream as the WebSocket stream's next layer, with its reads and writes behind plain
// functions: each of Boost.Beast's operations over it (the upgrade answer's writes, the frame reads
// and writes, the close) would otherwise instantiate the whole TLS operation stack again for its own
// handler and buffer types, and the accept alone took over 30 s to compile at -O3. The stack is
// instantiated once, in tls_link.cpp.
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/handler_continuation_hook.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "zelto/net/ws_socket.hpp"

namespace zelto::net {

// Up to 16 buffers of a sequence, as one type. A read or write may take fewer bytes than asked, and
// the TLS stream reads into the first buffer only and gathers up to 16 KB of the rest into one record:
// Boost.Beast's frames and upgrade answer come in fewer buffers than this.
template <class Buffer>
class TlsLinkBuffers {
public:
    template <class Sequence>
    explicit TlsLinkBuffers(const Sequence& seq) {
        const auto end = boost::asio::buffer_sequence_end(seq);
        for (auto it = boost::asio::buffer_sequence_begin(seq); it != end && n_ < kMax; ++it) bufs_[n_++] = Buffer(*it);
    }
    const Buffer* begin() const { return bufs_.data(); }
    const Buffer* end() const { return bufs_.data() + n_; }

private:
    static constexpr std::size_t kMax = 16;
    std::array<Buffer, kMax> bufs_{};
    std::size_t n_ = 0;
};

// A read's or write's completion with its handler's type erased, run on the handler's own executor
// and keeping its continuation hint. (Boost 1.81's any_completion_handler cannot: the TLS stream posts
// its completions with blocking.never, which that handler's executor does not take.) A cancellation
// slot is not carried: the transport's handlers have none.
class TlsLinkDone {
public:
    using executor_type = boost::asio::any_io_executor;

    template <class Handler>
    TlsLinkDone(Handler&& done, const executor_type& fallback)
        : exec_(boost::asio::get_associated_executor(done, fallback)), cont_(continues(done)),
          done_(std::make_unique<Of<std::decay_t<Handler>>>(std::forward<Handler>(done))) {}

    executor_type get_executor() const noexcept { return exec_; }
    void operator()(boost::beast::error_code ec, std::size_t n) {
        auto done = std::move(done_);
        done->call(ec, n);
    }
    friend bool asio_handler_is_continuation(TlsLinkDone* self) { return self->cont_; }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void call(boost::beast::error_code ec, std::size_t n) = 0;
    };
    template <class Handler>
    struct Of final : Base {
        explicit Of(Handler&& h) : handler(std::move(h)) {}
        void call(boost::beast::error_code ec, std::size_t n) override { std::move(handler)(ec, n); }
        Handler handler;
    };

    template <class Handler>
    static bool continues(Handler& h) {
        using boost::asio::asio_handler_is_continuation;
        return asio_handler_is_continuation(std::addressof(h));
    }

    executor_type exec_;
    bool cont_;
    std::unique_ptr<Base> done_;
};

class TlsLink {
public:
    using executor_type = boost::asio::any_io_executor;
    using next_layer_type = TlsStream;

    explicit TlsLink(TlsStream next);
    TlsLink(TlsLink&&) noexcept;
    ~TlsLink();

    executor_type get_executor() noexcept { return next_.get_executor(); }
    TlsStream& next_layer() noexcept { return next_; }
    const TlsStream& next_layer() const noexcept { return next_; }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& into, Handler&& done) {
        read_some(TlsLinkBuffers<boost::asio::mutable_buffer>(into), TlsLinkDone(std::forward<Handler>(done), get_executor()));
    }
    template <class Buffers, class Handler>
    void async_write_some(const Buffers& bytes, Handler&& done) {
        write_some(TlsLinkBuffers<boost::asio::const_buffer>(bytes), TlsLinkDone(std::forward<Handler>(done), get_executor()));
    }

    void read_some(TlsLinkBuffers<boost::asio::mutable_buffer> into, TlsLinkDone done);
    void write_some(TlsLinkBuffers<boost::asio::const_buffer> bytes, TlsLinkDone done);

private:
    TlsStream next_;
};

// The WebSocket stream's close finds these by argument-dependent lookup: the TLS shutdown itself, for
// its handler as it is. Only the close and a read that meets a close frame instantiate it, and behind
// a type-erased handler Boost 1.81 cannot post its completion. The connection ends either way, and the
// stream reports a failed shutdown in place of what ended the read (a message over the limit while the
// peer still sends is "application data after close notify"): the shutdown's own result is dropped.
void teardown(boost::beast::role_type role, TlsLink& link, boost::beast::error_code& ec);
template <class Handler>
void async_teardown(boost::beast::role_type role, TlsLink& link, Handler&& done) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, link.next_layer(), boost::beast::bind_handler(std::forward<Handler>(done), boost::beast::error_code{}));
}

}  // namespace zelto::net
