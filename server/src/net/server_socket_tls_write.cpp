#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server_socket_of_ops.hpp"

namespace zelto::server {

template void SrvSocketOf<SrvTls>::write(boost::asio::const_buffer, SrvSocket::Done);
template void SrvSocketOf<SrvTls>::close(std::uint16_t, const std::string&, SrvSocket::Closed);

}  // namespace zelto::server
