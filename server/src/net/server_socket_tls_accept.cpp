#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server_socket_of_ops.hpp"

namespace zelto::server {

template void SrvSocketOf<SrvTls>::accept(const boost::beast::http::request<boost::beast::http::string_body>&, bool,
                                          SrvSocket::Closed);

}  // namespace zelto::server
