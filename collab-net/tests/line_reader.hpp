#pragma once
// Lines from a helper process's pipe, for tests that talk to another program.
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace zelto::test {

struct LineReader {
    std::string pending;

    // The next line on `fd`, or nothing at its end or after a minute without a byte (so a hung peer fails).
    // Read in blocks, and only what came since is searched: a long line costs no call per byte, nor a
    // search of all of it per block.
    std::optional<std::string> next(int fd) {
        std::size_t from = 0;
        for (;;) {
            if (const auto nl = pending.find('\n', from); nl != std::string::npos) {
                std::string l = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                return l;
            }
            from = pending.size();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 60'000) <= 0) return std::nullopt;
            char buf[65536];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            pending.append(buf, static_cast<std::size_t>(n));
        }
    }
};

}  // namespace zelto::test
