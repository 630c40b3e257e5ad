/*
 * Runs the operator's "zelto-server admin" command line, where one word becomes one request to a
 * server and the answer is printed as plain lines or a tab-separated table. The table kAdminWords
 * drives the lookup of a word, the check of its values, the help and the making of the request.
 * admin_main() settles address, data folder and database from defaults, configuration and options,
 * checks the command and then loads the key. The words key and publisher are answered without
 * asking the server; the others pass through manage_with_key() to admin_print(). Results go to
 * standard output and errors to standard error, with exit code 0 for success, 1 for a failure and
 * 2 when no command is given.
 */
#include "admin_cli.hpp"

#include <fmt/format.h>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <expected>
#include <optional>
#include <string_view>
#include <type_traits>

#include "zelto/base/overload.hpp"
#include "zelto/base/unique_fd.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"
#include "zelto/collab_net/wire/wire_debug.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

namespace {

namespace admin = manage::admin;

using AdminMade = std::expected<manage::AdminRequest, std::string>;

// An operator's word for a request: the word and its values as the help shows them, what it does, how many
// values follow it and what it takes in words, and the request made of the command line (the word first). A
// request only the app sends has no word (`kAppsOwn`).
struct AdminWord {
    // Empty for a request without a word; the lookup and the help both pass over such entries.
    std::string_view word;
    std::string_view usage;
    std::string_view help;
    // Counts the values after the word, not the word itself. admin_main() checks both bounds
    // before it calls make, so make may read line[1] up to line[least] without a test of its own.
    std::size_t least = 0;
    std::size_t most = 0;
    // Completes the error "WORD takes ...", as in "remove takes one value".
    std::string_view takes;
    // A plain function pointer: the lambdas below capture nothing, so they convert to it and the
    // table can be built at compile time. It is null in kAppsOwn.
    AdminMade (*make)(const std::vector<std::string>& line) = nullptr;
};
constexpr AdminWord kAppsOwn{};
constexpr std::string_view kTakesNone = "no value";
constexpr std::string_view kTakesOne = "one value";
constexpr std::string_view kTakesFileAndLink = "a file id and a link id";
constexpr std::string_view kTakesLink = "a file id, edit or view, and a label if you like";

// Each request's word, in the requests' order: a request added without one stops the build here.
constexpr auto kAdminWords = each_alternative<manage::AdminRequest>(Overload{
    [](std::type_identity<admin::Publish>) { return kAppsOwn; },
    [](std::type_identity<admin::PublishSaved>) { return kAppsOwn; },
    [](std::type_identity<admin::Rename>) { return kAppsOwn; },
    [](std::type_identity<admin::CheckFiles>) { return kAppsOwn; },
    [](std::type_identity<admin::Operator1>) {
        return AdminWord{"files", "files", "every file", 0, 0, kTakesNone,
                         [](const std::vector<std::string>&) -> AdminMade { return admin::Operator1{}; }};
    },
    [](std::type_identity<admin::Operator7>) {
        return AdminWord{"list", "list", "the files with when they were opened, expire, their address and reports", 0, 0,
                         kTakesNone, [](const std::vector<std::string>&) -> AdminMade { return admin::Operator7{}; }};
    },
    [](std::type_identity<admin::Operator8>) {
        return AdminWord{"reports", "reports", "the reports about files", 0, 0, kTakesNone,
                         [](const std::vector<std::string>&) -> AdminMade { return admin::Operator8{}; }};
    },
    [](std::type_identity<admin::Operator11>) {
        return AdminWord{"blocked", "blocked", "the blocked files and addresses", 0, 0, kTakesNone,
                         [](const std::vector<std::string>&) -> AdminMade { return admin::Operator11{}; }};
    },
    [](std::type_identity<admin::Operator9>) {
        // The value goes into the request as typed; whether it has one of the forms the help shows
        // is not tested here.
        return AdminWord{"block", "block file:ID|ip:ADDRESS|ID", "refuse a file or an address", 1, 1, kTakesOne,
                         [](const std::vector<std::string>& l) -> AdminMade { return admin::Operator9{l[1]}; }};
    },
    [](std::type_identity<admin::Operator10>) {
        return AdminWord{"unblock", "unblock file:ID|ip:ADDRESS|ID", "take a block back", 1, 1, kTakesOne,
                         [](const std::vector<std::string>& l) -> AdminMade { return admin::Operator10{l[1]}; }};
    },
    [](std::type_identity<admin::Remove>) {
        return AdminWord{"remove", "remove ID", "delete a file", 1, 1, kTakesOne,
                         [](const std::vector<std::string>& l) -> AdminMade { return admin::Remove{l[1]}; }};
    },
    [](std::type_identity<admin::Links>) {
        return AdminWord{"links", "links ID", "a file's share links", 1, 1, kTakesOne,
                         [](const std::vector<std::string>& l) -> AdminMade { return admin::Links{l[1]}; }};
    },
    [](std::type_identity<admin::CreateLink>) {
        // The label is optional, so two or three values are taken. The line then has three or four
        // entries, as the word itself is entry 0.
        return AdminWord{"link", "link ID edit|view [LABEL]", "make a share link (its token and the link to open printed once)",
                         2, 3, kTakesLink, [](const std::vector<std::string>& l) -> AdminMade {
                             // The count of values can't catch a wrong access word, so it is
                             // tested here: "link F1 read" fails with what link takes. Past this
                             // test the word is edit or view, so anything but view can be read as
                             // edit below.
                             if (l[2] != "edit" && l[2] != "view") return std::unexpected(fmt::format("link takes {}", kTakesLink));
                             return admin::CreateLink{l[1], l[2] == "view" ? Access::view : Access::edit, l.size() > 3 ? l[3] : ""};
                         }};
    },
    [](std::type_identity<admin::Revoke>) {
        // The file comes first and the link second, in the line and in the request alike; code
        // keeps the same order.
        return AdminWord{"revoke", "revoke ID LINK", "revoke a share link and its join codes", 2, 2, kTakesFileAndLink,
                         [](const std::vector<std::string>& l) -> AdminMade { return admin::Revoke{l[1], l[2]}; }};
    },
    [](std::type_identity<admin::JoinCode>) {
        return AdminWord{"code", "code ID LINK", "make a join code for a share link", 2, 2, kTakesFileAndLink,
                         [](const std::vector<std::string>& l) -> AdminMade { return admin::JoinCode{l[1], l[2]}; }};
    },
});

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown word.
// The test for an empty word matters: an empty argument would otherwise match kAppsOwn, whose make
// is null.
const AdminWord* admin_find_word(std::string_view word) {
    for (const AdminWord& w : kAdminWords)
        if (!w.word.empty() && w.word == word) return &w;
    return nullptr;
}

std::string admin_usage() {
    std::string out = "usage: zelto-server admin [--config FILE] [--server ws://HOST:PORT/] [--data DIR] [--db URL] COMMAND\n";
    // Usages are padded to 21 characters and a space, so the help texts line up. A longer one,
    // such as the 27 characters of "block file:ID|ip:ADDRESS|ID", is followed by two spaces and
    // its help starts further right.
    const auto line = [&out](std::string_view usage, std::string_view help) {
        out += fmt::format("  {:<21}{}{}\n", usage, usage.size() < 21 ? " " : "  ", help);
    };
    // Taken from the same table as the lookup, so a word added there shows up in the help by
    // itself.
    for (const AdminWord& w : kAdminWords)
        if (!w.word.empty()) line(w.usage, w.help);
    // Words of this machine's own, asked of no server.
    line("key", "print the server's key");
    line("publisher LABEL", "make a key that may publish plugins (on the database; printed once)");
    out += "The key is read from ZELTO_SERVER_KEY when set, else from DIR/server.key. --config reads the server's own\n"
           "configuration for its address, data folder and database; the other options win over it.\n";
    return out;
}

// Returns the exit code 1, so a caller can report and leave in one statement: return
// admin_fail(...).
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
    // A time that can't be turned into a local date is shown as its plain count of seconds, so the
    // column is never left empty. The same goes below for a text that doesn't fit the 64 bytes,
    // where strftime() returns 0.
    if (::localtime_r(&t, &local) == nullptr) return std::to_string(secs);
    char text[64];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &local) == 0) return std::to_string(secs);
    return text;
}

// A table: its header, then one line per row, fields apart by tabs; `none` when there are no rows.
void admin_table(std::string_view header, const std::vector<std::string>& rows, std::string_view none) {
    if (rows.empty()) {
        // The precision gives printf() the length, as a string_view need not end in a null
        // character; it has to be an int, hence the cast.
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
    // An address that means "listen everywhere" is no address to dial, so the loopback of the same
    // family takes its place.
    if (host == "0.0.0.0") host = "127.0.0.1";
    else if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return fmt::format("{}://{}:{}/", config.tls_cert.empty() ? "ws" : "wss", host, config.port);
}

// Whether the server at `at` answers the opening of a TLS handshake as TLS does (a handshake record or an
// alert), for a plain address that got no WebSocket answer.
bool admin_meets_tls(const ServerAddress& at) {
    // The last colon is the one before the port, as an IPv6 host has colons of its own:
    // "[::1]:9000" splits into "[::1]" and "9000".
    const std::size_t colon = at.host_port.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = at.host_port.substr(0, colon);
    // Brackets belong to the URL form; getaddrinfo() wants the bare address, so "[::1]" becomes
    // "::1".
    if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
    const std::string port = at.host_port.substr(colon + 1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) return false;
    // Closes the socket on each return below. One address, the first found, is tried.
    UniqueFd fd(::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Connected before the list is freed, as the address passed to connect() lies inside that
    // list.
    const bool connected = fd.valid() && ::connect(fd.get(), found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    if (!connected) return false;
    // Limits the wait for the reply to three seconds, so a server that stays silent can't hold the
    // command up. The connect above has already happened and is not covered by it.
    const timeval wait{3, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // A TLS 1.2 ClientHello with one cipher suite and no extensions: enough for a reply in TLS's own records.
    std::uint8_t hello[50] = {0x16, 0x03, 0x01, 0x00, 0x2d, 0x01, 0x00, 0x00, 0x29, 0x03, 0x03};
    // Eleven bytes are set above, the next 32 stay zero and rest fills the last seven: 11 + 32 + 7
    // = 50, the size of hello. A part that changes its length has to change that size too.
    const std::size_t tail = 11 + 32;
    const std::uint8_t rest[] = {0x00, 0x00, 0x02, 0xc0, 0x2f, 0x01, 0x00};
    std::copy(std::begin(rest), std::end(rest), hello + tail);
    if (::send(fd.get(), hello, sizeof hello, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello)) return false;
    std::uint8_t first[2] = {};
    // MSG_WAITALL asks for both bytes together. A closed connection, a timeout or a single byte
    // counts as no TLS.
    if (::recv(fd.get(), first, sizeof first, MSG_WAITALL) != 2) return false;
    // Both bytes have to fit. An HTTP reply begins with the letters "HT" and so is not taken for
    // TLS.
    return (first[0] == 0x16 || first[0] == 0x15) && first[1] == 0x03;
}

// The three columns that a file's list of links and a newly made link both begin with; each caller
// adds its own columns and the matching header.
std::string admin_link_row(const manage::LinkInfo& i) {
    return fmt::format("{}\t{}\t{}", i.id, i.access == Access::view ? "view" : "edit", admin_text(i.label));
}

// Each answer as the operator reads it: one that answers no word of theirs is the server's fault.
int admin_print(const manage::ServerAnswer& a, const ServerAddress& server) {
    namespace answer = manage::answer;
    // For answers that none of the operator's words lead to. Prints what the server sent as an
    // error and gives exit code 1.
    const auto not_asked = [&a] { return admin_fail(fmt::format("the server answered {}", wire_peer_text(wire_log_text(a)))); };
    std::vector<std::string> rows;
    // Each handler returns the exit code: 0 after printing, or 1 through admin_fail(). One handler
    // runs per answer, so they can share the rows above.
    return visit_every(a, Overload{
        [&](const answer::Failed& f) { return admin_fail(f.reason); },
        [&](const answer::Files& files) {
            for (const manage::FileInfo& f : files.files)
                rows.push_back(fmt::format("{}\t{}\t{}\t{}\t{}", f.id, admin_text(f.name), f.seq, f.bytes, f.people));
            admin_table("id\tname\tseq\tbytes\tpeople", rows, "no files are kept on this server");
            return 0;
        },
        [&](const answer::Listing& l) {
            // Cells without a value get a word or sign of their own, "never" for no expiry and "-"
            // for no address, so the tabs still mark out nine columns.
            for (const manage::FileRow& r : l.rows)
                rows.push_back(fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}", r.info.id, admin_text(r.info.name), r.info.seq,
                                           r.info.bytes, r.info.people, admin_time(r.opened),
                                           r.expires ? admin_time(*r.expires) : "never", r.ip.empty() ? "-" : r.ip, r.reports));
            admin_table("id\tname\tseq\tbytes\tpeople\topened\texpires\taddress\treports", rows, "no files are kept on this server");
            return 0;
        },
        [&](const answer::Reports& r) {
            for (const manage::ReportInfo& i : r.reports)
                rows.push_back(fmt::format("{}\t{}\t{}\t{}\t{}\t{}", admin_time(i.at), i.file, admin_text(i.name), i.link, i.ip,
                                           admin_text(i.reason)));
            admin_table("at\tfile\tname\tlink\taddress\treason", rows, "no reports");
            return 0;
        },
        [&](const answer::Blocked& b) {
            // Printed one entry per line without a header, unlike the tables.
            for (const std::string& e : b.entries) std::printf("%s\n", e.c_str());
            if (b.entries.empty()) std::printf("nothing is blocked\n");
            return 0;
        },
        [&](const answer::Links& l) {
            for (const manage::LinkInfo& i : l.links) rows.push_back(fmt::format("{}\t{}", admin_link_row(i), admin_time(i.created)));
            admin_table("link\taccess\tlabel\tcreated", rows, "the file has no share links");
            return 0;
        },
        [&](const answer::Link& l) {
            const manage::LinkInfo& i = l.link.link;
            // The link a person opens, whole, beside its token.
            const std::string open = invite_app_link(Invite{server, i.file, l.link.token, std::nullopt});
            // There is exactly one row, so the text for an empty table is never printed and can
            // stay blank.
            admin_table("link\taccess\tlabel\ttoken (shown once)\tlink to open",
                        {fmt::format("{}\t{}\t{}", admin_link_row(i), l.link.token, open)}, "");
            return 0;
        },
        [&](const answer::Code& c) {
            // In the groups the app shows and its people type.
            std::printf("%s\n", admin_text(collab_join_code_display(c.code)).c_str());
            return 0;
        },
        [&](const answer::Done&) {
            std::printf("done\n");
            return 0;
        },
        [&](const answer::Ready&) { return not_asked(); },
        [&](const answer::Published&) { return not_asked(); },
        [&](const answer::Hosted&) { return not_asked(); },
        [&](const answer::Owned&) { return not_asked(); },
    });
}

}  // namespace

int admin_main(const std::vector<std::string>& args) {
    // The defaults, used where neither the configuration nor an option says otherwise.
    std::string server = fmt::format("ws://127.0.0.1:{}/", kDefaultPort);
    std::string data(kDefaultDataDir);
    std::string db;
    bool named = false;  // --data, --server or --config given
    // What is not an option, in order: the command first, then its values. An unknown option lands
    // here too, so a leading --foo ends as "there is no command --foo".
    std::vector<std::string> rest;
    std::optional<std::string> config_file;
    // Kept apart from the values in use until all arguments are read, so an option wins over the
    // configuration wherever it stands: "--data X --config F" still uses X.
    std::optional<std::string> given_server, given_data, given_db;
    std::string own_cert;  // the certificate the configuration's server shows
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--server" || a == "--data" || a == "--db" || a == "--config";
        // Makes sure a value follows, so the args[++i] below stay in range.
        if (valued && i + 1 >= args.size()) return admin_fail(fmt::format("{} needs a value", a));
        // --db is left out, as it says nothing about where the server's key lies or which server
        // to ask.
        named = named || a == "--server" || a == "--data" || a == "--config";
        if (a == "--server") given_server = args[++i];
        else if (a == "--data") given_data = args[++i];
        else if (a == "--db") given_db = db = args[++i];
        else if (a == "--config") config_file = args[++i];
        else if (a == "--help" || a == "-h") {
            std::fputs(admin_usage().c_str(), stdout);
            return 0;
        } else rest.push_back(a);
        // a is a reference to the option itself, so it still reads "--db" after i has moved on to
        // the value. A refused URL ends the run here, before anything is loaded or opened.
        if (a == "--db" && server_db_has_password(db)) return admin_fail(std::string(kDbPasswordRefused));
    }
    if (config_file) {
        // The server's own arguments parse it, so admin reads it as the server does.
        auto read = server_parse_args({"--config", *config_file});
        if (!read) return admin_fail(read.error());
        // The configuration replaces all three defaults at once; the options are laid over them
        // next, which is why this order matters.
        server = admin_config_server(read->config);
        data = read->config.data_dir;
        db = read->config.db;
        own_cert = read->config.tls_cert;
    }
    if (given_server) server = *given_server;
    if (given_data) data = *given_data;
    if (given_db) db = *given_db;
    if (rest.empty()) {
        // The same text as --help, but on the error stream and with code 2, as no command was
        // given.
        std::fputs(admin_usage().c_str(), stderr);
        return 2;
    }
    const std::string& cmd = rest[0];
    const AdminWord* word = admin_find_word(cmd);
    const std::size_t values = rest.size() - 1;
    // These two are not in kAdminWords, so word is null for them and their counts, none and one,
    // are checked here. They must be tested before the null check below, which would call them
    // unknown.
    if (cmd == "key" || cmd == "publisher") {
        if (values != (cmd == "publisher" ? 1U : 0U))
            return admin_fail(fmt::format("{} takes {}", cmd, cmd == "publisher" ? kTakesOne : kTakesNone));
    } else if (word == nullptr) {
        return admin_fail(fmt::format("there is no command {}: see zelto-server admin --help", cmd));
    } else if (values < word->least || values > word->most) {
        return admin_fail(fmt::format("{} takes {}", cmd, word->takes));
    }
    // The request is made, and its values checked, before the key is looked for.
    std::optional<AdminMade> request;
    // From here on word is null for key and publisher alone. Both return before the request is
    // sent, so it is filled whenever it is used further down.
    if (word != nullptr) {
        request = word->make(rest);
        if (!*request) return admin_fail(request->error());
    }
    auto key = server_key_load(data, false);
    // Nothing on the command line said where to look, so the message explains the places tried and
    // the options that name another. Otherwise the loader's own error is enough.
    if (!key && !named)
        return admin_fail(fmt::format("no server key in {} (looked there, as no --data was given, and in {}): name the server's "
                                      "data folder with --data DIR or set {}, and its address with --server ws://HOST:PORT/ "
                                      "({} is assumed)",
                                      data, kServerKeyVariable, kServerKeyVariable, server));
    if (!key) return admin_fail(key.error());
    // Printed by itself on one line, so a script can take it from standard output.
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
        // The store is given a digest, the label and the time, not the key itself, so the line
        // printed below is the one place the key appears. It is printed after the store has
        // accepted it, so a key that would not work is never shown.
        if (auto ok = (*team)->add_publisher(secret_digest(*made), rest[1], now); !ok) return admin_fail(ok.error().text);
        std::printf("%s\n", made->c_str());
        return 0;
    }
    auto parsed = parse_server_address(server);
    if (!parsed) return admin_fail(parsed.error().text);
    ManageTarget target;
    target.server = parsed->server;
    // Dialled by a local address, the server's own certificate is for its public name: it is taken as it
    // is, as only the server holds its key.
    std::optional<TlsConfig> pinned;
    if (!own_cert.empty()) {
        // target.tls points into pinned, which is declared outside this block so that it outlives
        // the request below.
        pinned = tls_config_pinned(own_cert);
        target.tls = &*pinned;
    }
    // The one request is moved into a list, so one answer is expected back, and the front of the
    // answers is what gets printed.
    auto answers = manage_with_key(target, *key, {std::move(**request)});
    if (!answers && !target.server.secure && admin_meets_tls(target.server))
        return admin_fail(fmt::format("{}: it speaks TLS, so use wss://{}{}", answers.error().text, target.server.host_port,
                                      target.server.path));
    if (!answers) return admin_fail(answers.error().text);
    // front() on an empty list would be undefined, so this test has to stand before it.
    if (answers->empty()) return admin_fail("the server gave no answer");
    return admin_print(answers->front(), target.server);
}

}  // namespace zelto::server
