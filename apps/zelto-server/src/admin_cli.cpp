#include "admin_cli.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

namespace {

constexpr std::string_view kAdminUsage =
    "usage: zelto-server admin [--server ws://HOST:PORT/] [--data DIR] [--db URL] COMMAND\n"
    "  files                 every file\n"
    "  list                  the files with when they were opened, expire, their address and reports\n"
    "  reports               the reports about files\n"
    "  blocked               the blocked files and addresses\n"
    "  block file:ID|ip:ADDRESS|ID      refuse a file or an address\n"
    "  unblock file:ID|ip:ADDRESS|ID    take a block back\n"
    "  remove ID             delete a file\n"
    "  key                   print the server's key\n"
    "  publisher LABEL       make a key that may publish plugins (on the database; printed once)\n"
    "The key is read from ZELTO_SERVER_KEY when set, else from DIR/server.key.\n";

int admin_fail(const std::string& text) {
    std::fprintf(stderr, "zelto-server admin: %s\n", text.c_str());
    return 1;
}

// What a guest or publisher wrote, on one line of its column.
std::string admin_text(std::string_view s) { return wire_text_strip_controls(s, 1000); }

// A time as the operator reads it: the local date and time.
std::string admin_time(std::uint64_t secs) {
    const auto t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return std::to_string(secs);
    char text[64];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &local) == 0) return std::to_string(secs);
    return text;
}

// A table: its header, then one line per row, fields apart by tabs; `none` when there are no rows.
void admin_table(std::string_view header, const std::vector<std::string>& rows, std::string_view none) {
    if (rows.empty()) {
        std::printf("%.*s\n", static_cast<int>(none.size()), none.data());
        return;
    }
    std::printf("%.*s\n", static_cast<int>(header.size()), header.data());
    for (const std::string& r : rows) std::printf("%s\n", r.c_str());
}

int admin_print(const manage::ServerAnswer& a) {
    namespace answer = manage::answer;
    if (const auto* f = std::get_if<answer::Failed>(&a)) return admin_fail(f->reason);
    std::vector<std::string> rows;
    if (const auto* files = std::get_if<answer::Files>(&a)) {
        for (const manage::FileInfo& f : files->files) rows.push_back(fmt::format("{}\t{}\t{}\t{}\t{}", f.id, admin_text(f.name), f.seq, f.bytes, f.people));
        admin_table("id\tname\tseq\tbytes\tpeople", rows, "no files are kept on this server");
    }
    if (const auto* l = std::get_if<answer::Listing>(&a)) {
        for (const manage::FileRow& r : l->rows)
            rows.push_back(fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}", r.info.id, admin_text(r.info.name), r.info.seq, r.info.bytes,
                                       r.info.people, admin_time(r.opened), r.expires ? admin_time(*r.expires) : "never",
                                       r.ip.empty() ? "-" : r.ip, r.reports));
        admin_table("id\tname\tseq\tbytes\tpeople\topened\texpires\taddress\treports", rows, "no files are kept on this server");
    }
    if (const auto* r = std::get_if<answer::Reports>(&a)) {
        for (const manage::ReportInfo& i : r->reports)
            rows.push_back(fmt::format("{}\t{}\t{}\t{}\t{}\t{}", admin_time(i.at), i.file, admin_text(i.name), i.link, i.ip,
                                       admin_text(i.reason)));
        admin_table("at\tfile\tname\tlink\taddress\treason", rows, "no reports");
    }
    if (const auto* b = std::get_if<answer::Blocked>(&a)) {
        for (const std::string& e : b->entries) std::printf("%s\n", e.c_str());
        if (b->entries.empty()) std::printf("nothing is blocked\n");
    }
    if (std::holds_alternative<answer::Done>(a)) std::printf("done\n");
    return 0;
}

}  // namespace

int admin_main(const std::vector<std::string>& args) {
    std::string server = fmt::format("ws://127.0.0.1:{}/", kDefaultPort);
    std::string data(kDefaultDataDir);
    std::string db;
    bool named = false;  // --data or --server given
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--server" || a == "--data" || a == "--db";
        if (valued && i + 1 >= args.size()) return admin_fail(fmt::format("{} needs a value", a));
        named = named || a == "--server" || a == "--data";
        if (a == "--server") server = args[++i];
        else if (a == "--data") data = args[++i];
        else if (a == "--db") db = args[++i];
        else if (a == "--help" || a == "-h") {
            std::fputs(std::string(kAdminUsage).c_str(), stdout);
            return 0;
        } else rest.push_back(a);
        if (a == "--db" && server_db_has_password(db)) return admin_fail(std::string(kDbPasswordRefused));
    }
    if (rest.empty()) {
        std::fputs(std::string(kAdminUsage).c_str(), stderr);
        return 2;
    }
    const std::string& cmd = rest[0];
    const bool wants_value = cmd == "block" || cmd == "unblock" || cmd == "remove" || cmd == "publisher";
    if (rest.size() != (wants_value ? 2U : 1U))
        return admin_fail(wants_value ? fmt::format("{} takes one value", cmd) : fmt::format("{} takes no value", cmd));
    auto key = server_key_load(data, false);
    if (!key && !named)
        return admin_fail(fmt::format("no server key in {} (looked there, as no --data was given, and in {}): name the server's "
                                      "data folder with --data DIR or set {}, and its address with --server ws://HOST:PORT/ "
                                      "({} is assumed)",
                                      data, kServerKeyVariable, kServerKeyVariable, server));
    if (!key) return admin_fail(key.error());
    if (cmd == "key") {
        std::printf("%s\n", key->c_str());
        return 0;
    }
    if (cmd == "publisher") {
        // On the database itself: a publisher key is never sent over a connection.
        const bool postgres = db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
        if (!db.empty() && !postgres) return admin_fail("--db takes a postgresql:// URL (leave it out for SQLite in the data folder)");
        auto team = postgres ? open_postgres_team_store(db) : open_sqlite_team_store(data + "/zelto-server.db");
        if (!team) return admin_fail(team.error());
        auto made = random_token(32);
        if (!made) return admin_fail(made.error());
        const auto now = static_cast<std::uint64_t>(std::time(nullptr));
        if (auto ok = (*team)->add_publisher(secret_digest(*made), rest[1], now); !ok) return admin_fail(ok.error());
        std::printf("%s\n", made->c_str());
        return 0;
    }
    manage::AdminRequest request;
    if (cmd == "files") request = manage::admin::Operator1{};
    else if (cmd == "list") request = manage::admin::Operator7{};
    else if (cmd == "reports") request = manage::admin::Operator8{};
    else if (cmd == "block") request = manage::admin::Operator9{rest[1]};
    else if (cmd == "unblock") request = manage::admin::Operator10{rest[1]};
    else if (cmd == "blocked") request = manage::admin::Operator11{};
    else if (cmd == "remove") request = manage::admin::Remove{rest[1]};
    else return admin_fail(fmt::format("there is no command {}: see zelto-server admin --help", cmd));
    auto parsed = parse_server_address(server);
    if (!parsed) return admin_fail(parsed.error().text);
    ManageTarget target;
    target.server = parsed->server;
    auto answers = manage_with_key(target, *key, {std::move(request)});
    if (!answers) return admin_fail(answers.error().text);
    if (answers->empty()) return admin_fail("the server gave no answer");
    return admin_print(answers->front());
}

}  // namespace zelto::server
