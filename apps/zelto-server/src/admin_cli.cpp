#include "admin_cli.hpp"

#include <fmt/format.h>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "zelto/base/unique_fd.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

namespace {

constexpr std::string_view kAdminUsage =
    "usage: zelto-server admin [--config FILE] [--server ws://HOST:PORT/] [--data DIR] [--db URL] COMMAND\n"
    "  files                 every file\n"
    "  list                  the files with when they were opened, expire, their address and reports\n"
    "  reports               the reports about files\n"
    "  blocked               the blocked files and addresses\n"
    "  block file:ID|ip:ADDRESS|ID      refuse a file or an address\n"
    "  unblock file:ID|ip:ADDRESS|ID    take a block back\n"
    "  remove ID             delete a file\n"
    "  links ID              a file's share links\n"
    "  link ID edit|view [LABEL]        make a share link (its token and the link to open printed once)\n"
    "  revoke ID LINK        revoke a share link and its join codes\n"
    "  code ID LINK          make a join code for a share link\n"
    "  key                   print the server's key\n"
    "  publisher LABEL       make a key that may publish plugins (on the database; printed once)\n"
    "The key is read from ZELTO_SERVER_KEY when set, else from DIR/server.key. --config reads the server's own\n"
    "configuration for its address, data folder and database; the other options win over it.\n";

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

// Where a server of `config` is reached from this machine: its own address, or loopback when it listens
// on every address.
std::string admin_config_server(const ServerConfig& config) {
    std::string host = config.bind;
    if (host == "0.0.0.0") host = "127.0.0.1";
    else if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return fmt::format("{}://{}:{}/", config.tls_cert.empty() ? "ws" : "wss", host, config.port);
}

// Whether the server at `at` answers the opening of a TLS handshake as TLS does (a handshake record or an
// alert), for a plain address that got no WebSocket answer.
bool admin_meets_tls(const ServerAddress& at) {
    const std::size_t colon = at.host_port.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = at.host_port.substr(0, colon);
    if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
    const std::string port = at.host_port.substr(colon + 1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) return false;
    UniqueFd fd(::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const bool connected = fd.valid() && ::connect(fd.get(), found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    if (!connected) return false;
    const timeval wait{3, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // A TLS 1.2 ClientHello with one cipher suite and no extensions: enough for a reply in TLS's own records.
    std::uint8_t hello[50] = {0x16, 0x03, 0x01, 0x00, 0x2d, 0x01, 0x00, 0x00, 0x29, 0x03, 0x03};
    const std::size_t tail = 11 + 32;
    const std::uint8_t rest[] = {0x00, 0x00, 0x02, 0xc0, 0x2f, 0x01, 0x00};
    std::copy(std::begin(rest), std::end(rest), hello + tail);
    if (::send(fd.get(), hello, sizeof hello, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello)) return false;
    std::uint8_t first[2] = {};
    if (::recv(fd.get(), first, sizeof first, MSG_WAITALL) != 2) return false;
    return (first[0] == 0x16 || first[0] == 0x15) && first[1] == 0x03;
}

int admin_print(const manage::ServerAnswer& a, const ServerAddress& server) {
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
    if (const auto* l = std::get_if<answer::Links>(&a)) {
        for (const manage::LinkInfo& i : l->links)
            rows.push_back(fmt::format("{}\t{}\t{}\t{}", i.id, i.access == Access::view ? "view" : "edit", admin_text(i.label),
                                       admin_time(i.created)));
        admin_table("link\taccess\tlabel\tcreated", rows, "the file has no share links");
    }
    if (const auto* l = std::get_if<answer::Link>(&a)) {
        const manage::LinkInfo& i = l->link.link;
        // The link a person opens, whole, beside its token.
        const std::string open = invite_app_link(Invite{server, i.file, l->link.token, std::nullopt});
        admin_table("link\taccess\tlabel\ttoken (shown once)\tlink to open",
                    {fmt::format("{}\t{}\t{}\t{}\t{}", i.id, i.access == Access::view ? "view" : "edit", admin_text(i.label), l->link.token,
                                 open)},
                    "");
    }
    // In the groups the app shows and its people type.
    if (const auto* c = std::get_if<answer::Code>(&a)) std::printf("%s\n", admin_text(collab_join_code_display(c->code)).c_str());
    if (std::holds_alternative<answer::Done>(a)) std::printf("done\n");
    return 0;
}

}  // namespace

int admin_main(const std::vector<std::string>& args) {
    std::string server = fmt::format("ws://127.0.0.1:{}/", kDefaultPort);
    std::string data(kDefaultDataDir);
    std::string db;
    bool named = false;  // --data, --server or --config given
    std::vector<std::string> rest;
    std::optional<std::string> config_file;
    std::optional<std::string> given_server, given_data, given_db;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--server" || a == "--data" || a == "--db" || a == "--config";
        if (valued && i + 1 >= args.size()) return admin_fail(fmt::format("{} needs a value", a));
        named = named || a == "--server" || a == "--data" || a == "--config";
        if (a == "--server") given_server = args[++i];
        else if (a == "--data") given_data = args[++i];
        else if (a == "--db") given_db = db = args[++i];
        else if (a == "--config") config_file = args[++i];
        else if (a == "--help" || a == "-h") {
            std::fputs(std::string(kAdminUsage).c_str(), stdout);
            return 0;
        } else rest.push_back(a);
        if (a == "--db" && server_db_has_password(db)) return admin_fail(std::string(kDbPasswordRefused));
    }
    if (config_file) {
        // The server's own arguments parse it, so admin reads it as the server does.
        auto read = server_parse_args({"--config", *config_file});
        if (!read) return admin_fail(read.error());
        server = admin_config_server(read->config);
        data = read->config.data_dir;
        db = read->config.db;
    }
    if (given_server) server = *given_server;
    if (given_data) data = *given_data;
    if (given_db) db = *given_db;
    if (rest.empty()) {
        std::fputs(std::string(kAdminUsage).c_str(), stderr);
        return 2;
    }
    const std::string& cmd = rest[0];
    const bool wants_value = cmd == "block" || cmd == "unblock" || cmd == "remove" || cmd == "publisher" || cmd == "links";
    const bool wants_two = cmd == "revoke" || cmd == "code";
    if (cmd == "link") {
        if (rest.size() < 3 || rest.size() > 4 || (rest[2] != "edit" && rest[2] != "view"))
            return admin_fail("link takes a file id, edit or view, and a label if you like");
    } else if (rest.size() != (wants_two ? 3U : wants_value ? 2U : 1U)) {
        return admin_fail(wants_two     ? fmt::format("{} takes a file id and a link id", cmd)
                          : wants_value ? fmt::format("{} takes one value", cmd)
                                        : fmt::format("{} takes no value", cmd));
    }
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
        if (!team) return admin_fail(team.error().text);
        auto made = random_token(32);
        if (!made) return admin_fail(made.error());
        const auto now = static_cast<std::uint64_t>(std::time(nullptr));
        if (auto ok = (*team)->add_publisher(secret_digest(*made), rest[1], now); !ok) return admin_fail(ok.error().text);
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
    else if (cmd == "links") request = manage::admin::Links{rest[1]};
    else if (cmd == "link")
        request = manage::admin::CreateLink{rest[1], rest[2] == "view" ? Access::view : Access::edit, rest.size() > 3 ? rest[3] : ""};
    else if (cmd == "revoke") request = manage::admin::Revoke{rest[1], rest[2]};
    else if (cmd == "code") request = manage::admin::JoinCode{rest[1], rest[2]};
    else return admin_fail(fmt::format("there is no command {}: see zelto-server admin --help", cmd));
    auto parsed = parse_server_address(server);
    if (!parsed) return admin_fail(parsed.error().text);
    ManageTarget target;
    target.server = parsed->server;
    auto answers = manage_with_key(target, *key, {std::move(request)});
    if (!answers && !target.server.secure && admin_meets_tls(target.server))
        return admin_fail(fmt::format("{}: it speaks TLS, so use wss://{}{}", answers.error().text, target.server.host_port,
                                      target.server.path));
    if (!answers) return admin_fail(answers.error().text);
    if (answers->empty()) return admin_fail("the server gave no answer");
    return admin_print(answers->front(), target.server);
}

}  // namespace zelto::server
