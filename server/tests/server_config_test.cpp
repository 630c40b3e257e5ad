#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "zelto/server/server_config.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::server {
namespace {

TEST(ServerConfig, CommandLineDefaultsAndRefusals) {
    auto none = server_parse_args({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->print_key);
    EXPECT_EQ(none->config.bind, "127.0.0.1");
    EXPECT_EQ(none->config.port, 47910);
    EXPECT_EQ(none->config.data_dir, "./zelto-server-data");
    EXPECT_FALSE(none->config.open);

    auto lan = server_parse_args({"--bind", "lan", "--port", "0", "--data", "/srv/z"});
    ASSERT_TRUE(lan);
    EXPECT_EQ(lan->config.bind, "0.0.0.0");
    EXPECT_EQ(lan->config.port, 0);
    EXPECT_EQ(lan->config.data_dir, "/srv/z");

    auto key = server_parse_args({"key", "--data", "/srv/z"});
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->print_key);

    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"--port", "70000"}, "port must be a number"},
        {{"--port"}, "--port needs a value"},
        {{"--key", "secret"}, "unknown argument --key"},
        {{"key", "--port", "1"}, "takes only --data"},
        {{"--tls-cert", "a.pem"}, "go together"},
    };
    for (const auto& [args, text] : refused) {
        auto r = server_parse_args(args);
        ASSERT_FALSE(r) << args.front();
        EXPECT_NE(r.error().find(text), std::string::npos) << r.error();
    }
}

TEST(ServerConfig, TheSampleFileReadsAndUnknownSettingsAreNamed) {
    std::ifstream f(std::string(ZELTO_SOURCE_DIR) + "/apps/zelto-server/zelto-server.conf");
    ASSERT_TRUE(f);
    std::stringstream text;
    text << f.rdbuf();
    ServerConfig c;
    ASSERT_TRUE(server_read_config(text.str(), c));
    EXPECT_EQ(c.operator_name, "Example Team");
    EXPECT_EQ(c.max_file_mb, 64U);
    EXPECT_EQ(c.max_guests, kMaxGuestsPerFile);
    const auto info = server_host_info(c);
    EXPECT_EQ(info.operator_name, "Example Team");
    EXPECT_EQ(info.idle_secs, 2592000U);
    EXPECT_TRUE(c.trusted_proxies.empty());

    ASSERT_TRUE(server_read_config("trusted_proxies = 127.0.0.1, ::1 ::ffff:10.0.0.2\n", c));
    EXPECT_EQ(c.trusted_proxies, (std::vector<IpAddress>{*parse_ip_address("127.0.0.1"), *parse_ip_address("::1"),
                                                         *parse_ip_address("10.0.0.2")}));
    auto bad = server_read_config("trusted_proxies = 127.0.0.1, proxy.example\n", c);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "line 1: trusted_proxies: proxy.example isn't an IP address");

    auto unknown = server_read_config("port = 1\nsecret_key = x\n", c);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "line 2: there is no setting secret_key");
    EXPECT_FALSE(server_read_config("open = maybe\n", c));
    ASSERT_TRUE(server_read_config("max_guests = 12\n", c));
    EXPECT_EQ(c.max_guests, 12U);
    for (const char* wrong : {"max_guests = 0\n", "max_guests = 100001\n", "max_guests = many\n"})
        EXPECT_FALSE(server_read_config(wrong, c)) << wrong;
}

}  // namespace
}  // namespace zelto::server
