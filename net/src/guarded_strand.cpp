#include "zelto/net/guarded_strand.hpp"

#include <sys/socket.h>
#include <sys/stat.h>

namespace zelto::net {

void HandlerGuard::watch(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    inode_ = st.st_ino;
    device_ = st.st_dev;
    fd_.store(fd);
}

void HandlerGuard::shut() {
    const int fd = fd_.exchange(-1);
    if (fd < 0) return;
    // Closed meanwhile, its number may be another connection's.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_ino != inode_ || st.st_dev != device_) return;
    ::shutdown(fd, SHUT_RDWR);
}

boost::asio::any_io_executor guarded_strand(boost::asio::io_context& io, std::shared_ptr<HandlerGuard> guard) {
    return GuardedExecutor<boost::asio::strand<boost::asio::io_context::executor_type>>(boost::asio::make_strand(io),
                                                                                       std::move(guard));
}

}  // namespace zelto::net
