// The server's own end of its connections, looked at in this process.
#include <gtest/gtest.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <thread>

#include "raw_ws_client.hpp"
#include "server_test_dir.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"

namespace zelto::server {
namespace {

// TCP_NODELAY of each connected socket of this process whose own port is `port`.
std::vector<int> socket_test_nodelay_at(std::uint16_t port) {
    std::vector<int> out;
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        const int fd = std::atoi(e->d_name);
        sockaddr_in own{};
        sockaddr_in peer{};
        socklen_t len = sizeof own;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &len) != 0 || own.sin_family != AF_INET ||
            ntohs(own.sin_port) != port)
            continue;
        len = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;  // the listener
        int on = 0;
        len = sizeof on;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len) == 0) out.push_back(on);
    }
    ::closedir(d);
    return out;
}

// A guest's frames are small and a broadcast sends several in a row: batched by the system, each after
// the first waited for the guest's delayed acknowledgement (40 ms), the whole edit-to-receipt time.
TEST(ServerSockets, ConnectionsSendEachFrameAtOnce) {
    test::TempDir dir;
    auto store = open_sqlite_store(dir.path + "/server.db");
    ASSERT_TRUE(store) << store.error();
    ServerConfig c;
    c.port = 0;
    c.threads = 1;
    ZeltoServer srv(c, std::move(*store), "k3y-for-the-test", {});
    auto port = srv.listen();
    ASSERT_TRUE(port) << port.error();
    std::thread serving([&] { srv.run(); });
    {
        zelto::test::RawGuest guest(*port);
        ASSERT_TRUE(guest.upgrade());
        EXPECT_EQ(socket_test_nodelay_at(*port), std::vector<int>{1});
    }
    srv.stop();
    serving.join();
}

}  // namespace
}  // namespace zelto::server
