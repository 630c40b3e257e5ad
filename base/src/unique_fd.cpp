/*
 * Moves ownership of a file descriptor between holders, closing the one held before.
 */
#include "zelto/base/unique_fd.hpp"

#include <unistd.h>

namespace zelto {

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

}  // namespace zelto
