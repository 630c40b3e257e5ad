// zelto-server: keeps published files, hosts their live sessions and hands out share links and
// join codes. `zelto-server key [--data DIR]` prints the server's key, making one on first use.
#include <sys/stat.h>

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "admin_cli.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: zelto-server [--data DIR] [--port 47910] [--bind local|lan|IP] [--tls-cert PEM --tls-key PEM]\n"
    "                    [--db URL] [--config FILE]\n"
    "       zelto-server key [--data DIR]    print the server's key (made on first use)\n"
    "       zelto-server admin COMMAND       the operator's requests (zelto-server admin --help)\n"
    "The key is read from ZELTO_SERVER_KEY when set, else from DIR/server.key.\n";

int fail(const std::string& text) {
    std::fprintf(stderr, "zelto-server: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail (the database says the disk is full) instead of ending the server.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(std::string(kUsage).c_str(), stdout);
        return 0;
    }
    if (!args.empty() && args[0] == "admin") return zelto::server::admin_main({args.begin() + 1, args.end()});
    auto cmd = zelto::server::server_parse_args(args);
    if (!cmd) return fail(cmd.error());
    auto& config = cmd->config;
    if (::mkdir(config.data_dir.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(fmt::format("can't make the data folder {}: {}", config.data_dir, std::strerror(errno)));
    auto key = zelto::server::server_key_load(config.data_dir, true);
    if (!key) return fail(key.error());
    if (cmd->print_key) {
        std::printf("%s\n", key->c_str());
        return 0;
    }
    const bool postgres = config.db.rfind("postgresql://", 0) == 0 || config.db.rfind("postgres://", 0) == 0;
    if (!config.db.empty() && !postgres) return fail("--db takes a postgresql:// URL (leave it out for SQLite in the data folder)");
    // A read connection for each of the store's threads.
    auto store = postgres ? zelto::server::open_postgres_store(config.db, config.store_threads)
                          : zelto::server::open_sqlite_store(config.data_dir + "/zelto-server.db", config.store_threads);
    if (!store) return fail(store.error().text);
    auto team = postgres ? zelto::server::open_postgres_team_store(config.db)
                         : zelto::server::open_sqlite_team_store(config.data_dir + "/zelto-server.db");
    if (!team) return fail(team.error().text);
    zelto::server::ZeltoServer server(config, std::move(*store), std::move(*key), [](std::string_view line) {
        std::fprintf(stderr, "zelto-server: %.*s\n", static_cast<int>(line.size()), line.data());
    });
    server.attach_team(std::move(*team));
    if (postgres) {
        // Other processes may serve files from the same database: each file only by the lease holder.
        auto leases = zelto::server::open_postgres_leases(config.db);
        if (!leases) return fail(leases.error());
        server.attach_leases(std::move(*leases));
    }
    auto port = server.listen();
    if (!port) return fail(port.error());
    // The one line a supervisor or a test reads to learn where it listens.
    std::printf("zelto-server listening on %s://%s:%u/\n", config.tls_cert.empty() ? "ws" : "wss", config.bind.c_str(),
                static_cast<unsigned>(*port));
    std::fflush(stdout);
    server.run();
    std::fprintf(stderr, "zelto-server: stopped\n");
    return 0;
}
