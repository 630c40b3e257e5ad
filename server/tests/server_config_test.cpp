#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "server_process.hpp"
#include "server_test_dir.hpp"
#include "tls_test_certs.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/testkit/wait_until.hpp"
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
    EXPECT_EQ(c.max_unproven_per_address, kDefaultUnprovenPerAddress);
    EXPECT_EQ(server_read_config("max_unproven_per_address = 0\n", c).error(),
              "line 1: max_unproven_per_address must be a number from 1 to 1048576");

    ASSERT_TRUE(server_read_config("trusted_proxies = 127.0.0.1, ::1 ::ffff:10.0.0.2\n", c));
    EXPECT_EQ(c.trusted_proxies, (std::vector<IpAddress>{*parse_ip_address("127.0.0.1"), *parse_ip_address("::1"),
                                                         *parse_ip_address("10.0.0.2")}));
    auto bad = server_read_config("trusted_proxies = 127.0.0.1, proxy.example\n", c);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "line 1: trusted_proxies: proxy.example isn't an IP address");
    // The names clients dial the server by, which a member's identity proof must name.
    EXPECT_TRUE(c.names.empty());
    ASSERT_TRUE(server_read_config("names = files.example, files.example:8443 [::1]:7000\n", c));
    EXPECT_EQ(c.names, (std::vector<std::string>{"files.example", "files.example:8443", "[::1]:7000"}));
    auto not_a_host = server_read_config("names = files.example/live\n", c);
    ASSERT_FALSE(not_a_host);
    EXPECT_EQ(not_a_host.error(), "line 1: names: files.example/live isn't a host name");

    // Every setting is in the sample, given or as a commented example that reads once uncommented.
    std::set<std::string, std::less<>> named;
    std::string examples;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        std::string_view l = line;
        const bool example = l.starts_with("# ");
        if (example) l.remove_prefix(2);
        const std::size_t eq = l.find(" = ");
        if (eq == std::string_view::npos || l.substr(0, eq).find(' ') != std::string_view::npos) continue;
        named.emplace(l.substr(0, eq));
        if (example) examples += std::string(l) + "\n";
    }
    for (const std::string_view key : kServerConfigKeys) {
        EXPECT_TRUE(named.contains(key)) << "the sample leaves out " << key;
        // Each listed setting is one the reader knows: its refusal of a wrong value names no unknown setting.
        ServerConfig any;
        auto r = server_read_config(fmt::format("{} = \x01\n", key), any);
        if (!r) {
            EXPECT_EQ(r.error().find("there is no setting"), std::string::npos) << r.error();
        }
    }
    for (const std::string& key : named)
        EXPECT_NE(std::ranges::find(kServerConfigKeys, key), std::ranges::end(kServerConfigKeys)) << key;
    ServerConfig ex;
    ASSERT_TRUE(server_read_config(examples, ex)) << examples;
    EXPECT_FALSE(ex.db.empty());
    EXPECT_FALSE(server_db_has_password(ex.db));
    EXPECT_FALSE(ex.tls_cert.empty());
    EXPECT_FALSE(ex.tls_key.empty());
    EXPECT_FALSE(ex.names.empty());

    auto unknown = server_read_config("port = 1\nsecret_key = x\n", c);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "line 2: there is no setting secret_key");
    EXPECT_FALSE(server_read_config("open = maybe\n", c));
    ASSERT_TRUE(server_read_config("max_guests = 12\n", c));
    EXPECT_EQ(c.max_guests, 12U);
    for (const char* wrong : {"max_guests = 0\n", "max_guests = 100001\n", "max_guests = many\n"})
        EXPECT_FALSE(server_read_config(wrong, c)) << wrong;
    EXPECT_EQ(c.log_level, ServerLogLevel::info);
    ASSERT_TRUE(server_read_config("log_level = warning\nmax_reports = 7\n", c));
    EXPECT_EQ(c.log_level, ServerLogLevel::warning);
    EXPECT_EQ(c.bounds.reports, 7U);
    EXPECT_EQ(server_read_config("log_level = loud\n", c).error(), "line 1: log_level must be error, warning or info");
}

// What the program says when it won't start: its first line, standard output and errors together.
std::string config_refusal(const std::vector<std::string>& args) {
    auto run = test::ServerRun::spawn(args, {}, true);
    if (!run) return "not started";
    const std::string line = run->line().value_or("");
    run->stop(SIGKILL);
    return line;
}

TEST(ServerConfig, ALooseKeyOrAPasswordOnTheCommandLineIsRefusedWithItsSentence) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    ASSERT_TRUE(test::server_key_of(data));
    ::zelto::test::TestPki pki;
    const std::string cert = dir.path + "/cert.pem";
    const std::string key = dir.path + "/key.pem";
    std::ofstream(cert) << ::zelto::test::cert_pem(pki.loopback);
    std::ofstream(key) << ::zelto::test::key_pem(pki.loopback);
    const std::string loose = "may be read by others: make it readable by the server's user alone (chmod 600)";

    // A TLS key its group or everyone may read or write is refused as a loose server key is.
    for (const mode_t mode : {0644, 0640, 0660, 0620, 0604}) {
        ASSERT_EQ(::chmod(key.c_str(), mode), 0);
        EXPECT_EQ(config_refusal({"--data", data, "--port", "0", "--tls-cert", cert, "--tls-key", key}),
                  "zelto-server: " + key + " " + loose)
            << std::oct << mode;
    }
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    ASSERT_EQ(::chmod((data + "/server.key").c_str(), 0644), 0);
    EXPECT_EQ(config_refusal({"--data", data, "--port", "0"}), "zelto-server: " + data + "/server.key " + loose);
    ASSERT_EQ(::chmod((data + "/server.key").c_str(), 0600), 0);

    const std::string password(kDbPasswordRefused);
    for (const std::string url : {"postgresql://zelto:secret@127.0.0.1:1/zelto", "postgres://zelto@127.0.0.1:1/zelto?password=secret",
                                  "postgresql://127.0.0.1:1/zelto?sslmode=disable&password=secret"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(config_refusal({"--data", data, "--port", "0", "--db", url}), "zelto-server: " + password);
        EXPECT_EQ(config_refusal({"admin", "--data", data, "--db", url, "publisher", "x"}), "zelto-server admin: " + password);
    }
    EXPECT_NE(password.find("PGPASSWORD"), std::string::npos);
    EXPECT_NE(password.find("~/.pgpass"), std::string::npos);
    // A URL without one is taken (and fails only as the database can't be reached).
    EXPECT_NE(config_refusal({"--data", data, "--port", "0", "--db", "postgresql://zelto@127.0.0.1:1/zelto"}),
              "zelto-server: " + password);
}

// A settings file holding the database's password is refused while others may read it, as the same
// password on the command line is and as a key file others may read; held by its owner alone it is
// taken, and a file without a password is taken whoever may read it. The server and admin read alike.
TEST(ServerConfig, ASettingsFileOthersMayReadIsRefusedWhileItHoldsTheDatabasePassword) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    ASSERT_TRUE(test::server_key_of(data));
    const std::string conf = dir.path + "/server.conf";
    struct Case {
        std::string db;
        mode_t mode;
        bool refused;
    };
    const std::string secret = "postgresql://zelto:s3cret-word@127.0.0.1:1/zelto";
    const std::string in_query = "postgresql://zelto@127.0.0.1:1/zelto?password=s3cret-word";
    const std::string none = "postgresql://zelto@127.0.0.1:1/zelto";
    for (const Case& k : {Case{secret, 0644, true}, Case{secret, 0640, true}, Case{in_query, 0604, true}, Case{secret, 0660, true},
                          Case{secret, 0600, false}, Case{in_query, 0400, false}, Case{none, 0644, false}}) {
        SCOPED_TRACE(fmt::format("{} {:o}", k.db, k.mode));
        std::ofstream(conf, std::ios::trunc) << "port = 0\ndb = " << k.db << "\n";
        ASSERT_EQ(::chmod(conf.c_str(), k.mode), 0);
        const std::string served = config_refusal({"--data", data, "--config", conf});
        const std::string asked = config_refusal({"admin", "--data", data, "--config", conf, "publisher", "x"});
        if (k.refused) {
            EXPECT_EQ(served, "zelto-server: " + server_config_password_loose(conf));
            EXPECT_EQ(asked, "zelto-server admin: " + server_config_password_loose(conf));
        } else {
            // Taken: the program goes on to the database, which isn't there.
            EXPECT_NE(served.find("can't reach the server's database"), std::string::npos) << served;
            EXPECT_NE(asked.find("can't reach the server's database"), std::string::npos) << asked;
        }
        // The sentence never holds the password.
        EXPECT_EQ(served.find("s3cret"), std::string::npos) << served;
        EXPECT_EQ(asked.find("s3cret"), std::string::npos) << asked;
    }
    EXPECT_NE(server_config_password_loose(conf).find("chmod 600"), std::string::npos);
    EXPECT_NE(server_config_password_loose(conf).find("PGPASSWORD"), std::string::npos);
}

// A settings file is a regular file of a few lines: a device, a named pipe, a folder or a file past the
// bound is refused at once with a sentence naming it, by the server and by admin alike, never read
// without end nor waited on.
TEST(ServerConfig, ASettingsFileThatIsntARegularFileOfBoundedSizeIsRefusedByItsPath) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    ASSERT_TRUE(test::server_key_of(data));
    const std::string fifo = dir.path + "/settings.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.path + "/large.conf";
    {
        std::ofstream f(large);
        const std::string line = "# " + std::string(1000, 'x') + "\n";
        for (std::uint64_t n = 0; n <= kServerConfigMaxBytes / line.size(); ++n) f << line;
    }
    const std::string folder = dir.path + "/folder";
    std::filesystem::create_directory(folder);
    const auto not_a_file = [](const std::string& p) { return p + " isn't a regular file: the settings are read from a file"; };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", not_a_file("/dev/zero")},
        {fifo, not_a_file(fifo)},
        {folder, not_a_file(folder)},
        {large, large + " is larger than a settings file may be (1024 KiB)"},
        {dir.path + "/missing.conf", "can't read " + dir.path + "/missing.conf: No such file or directory"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(config_refusal({"--data", data, "--port", "0", "--config", path}), "zelto-server: " + why);
        EXPECT_EQ(config_refusal({"admin", "--data", data, "--config", path, "files"}), "zelto-server admin: " + why);
    }
    // A file of the bound's size, or a link to a regular file, is read.
    ServerConfig c;
    const std::string link = dir.path + "/link.conf";
    std::ofstream(dir.path + "/real.conf") << "max_guests = 9\n";
    std::filesystem::create_symlink(dir.path + "/real.conf", link);
    ASSERT_TRUE(server_config_file_read(link, c));
    EXPECT_EQ(c.max_guests, 9U);
}

// The threads of process `pid` named `name`, as the system shows them.
std::size_t config_threads_named(pid_t pid, std::string_view name) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", pid), ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string got;
        if (std::getline(comm, got) && got == name) ++n;
    }
    return n;
}

// The store's threads (each with a read connection) and the requests' are settings of their own, their
// defaults as before; the program runs as many as it is told.
TEST(ServerConfig, TheStoreAndRequestThreadsAreSettingsAndTheProgramRunsThatMany) {
    ServerConfig c;
    EXPECT_EQ(c.store_threads, kDefaultStoreThreads);
    EXPECT_EQ(c.request_threads, kDefaultRequestThreads);
    EXPECT_EQ(kDefaultStoreThreads, 4U);
    EXPECT_EQ(kDefaultRequestThreads, 3U);
    ASSERT_TRUE(server_read_config("store_threads = 2\nrequest_threads = 64\n", c));
    EXPECT_EQ(c.store_threads, 2U);
    EXPECT_EQ(c.request_threads, 64U);
    for (const auto& [line, why] : std::vector<std::pair<std::string, std::string>>{
             {"store_threads = 0\n", "line 1: store_threads must be a number from 1 to 64"},
             {"request_threads = 65\n", "line 1: request_threads must be a number from 1 to 64"},
             {"store_threads = some\n", "line 1: store_threads must be a number from 1 to 64"}}) {
        auto r = server_read_config(line, c);
        ASSERT_FALSE(r) << line;
        EXPECT_EQ(r.error(), why);
    }

    test::TempDir dir;
    const std::string data = dir.path + "/data";
    ASSERT_TRUE(test::server_key_of(data));
    const std::string conf = dir.path + "/server.conf";
    std::ofstream(conf) << "store_threads = 2\nrequest_threads = 5\n";
    auto server = test::ServerProcess::start(data, {"--config", conf});
    ASSERT_TRUE(server);
    // Started before it listens; each names itself once it runs.
    const pid_t pid = server->run->pid;
    const auto named = [&] {
        return config_threads_named(pid, "store-read") == 2 && config_threads_named(pid, "store-request") == 5;
    };
    EXPECT_TRUE(testkit::wait_until(named, std::chrono::seconds(60)))
        << config_threads_named(pid, "store-read") << " store threads, " << config_threads_named(pid, "store-request")
        << " request threads";
}

}  // namespace
}  // namespace zelto::server
