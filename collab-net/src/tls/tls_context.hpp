#pragma once
#include <openssl/ssl.h>

#include <string>

#include "zelto/collab_net/tls/tls_roots.hpp"

namespace zelto {

struct TlsContext {
    explicit TlsContext(SSL_CTX* c) : ctx(c) {}
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;
    ~TlsContext() { SSL_CTX_free(ctx); }
    SSL_CTX* ctx;
};

// The reason of the newest queued TLS library error, in the library's words; the queue is emptied.
std::string tls_error_reason();

}  // namespace zelto
