#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server_socket_of_ops.hpp"

namespace zelto::server {

template void SrvSocketOf<SrvTls>::read(boost::beast::flat_buffer&, SrvSocket::Done);

}  // namespace zelto::server
