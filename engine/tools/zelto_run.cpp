// zelto-run: answers newline-delimited JSON control requests from standard input with one engine
// holding one new empty document; one reply line per request on standard output, and nothing
// else there: the log goes to standard error. Between requests it runs the engine's live sessions.
//
// zelto-run --host FILE [--bind lan|local|IP] [--port N]: a headless host for a machine on the
// network. It opens FILE, hosts it (`collab.host`), prints the session's status object as its first
// line, then serves control lines and the session; the end of standard input does not stop it.
// SIGTERM or SIGINT stops the session (guests get its reason) and saves the document back to FILE
// when it changed and is a .zelto file. While it serves, a recovery copy of the session beside FILE
// (host_keep.hpp) follows the edits, and a journal beside it takes each batch before the hub confirms
// it: a host killed and started again on FILE takes the session up with everything it confirmed, and
// its guests rejoin with what they had, unless FILE was written after that copy (it is then moved aside,
// saying so). A second host of FILE while one serves it is refused.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <expected>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/link/network_seams.hpp"
#include "zelto/collab_net/manage/manage_connection.hpp"
#include "zelto/engine/identity_key.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/host_keep.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/recovery_copy.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/token_protect.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/text/font_db.hpp"

namespace {

volatile std::sig_atomic_t g_stop = 0;
extern "C" void on_stop_signal(int) { g_stop = 1; }

struct HostArgs {
    std::string file;
    zelto::Json host = zelto::Json::object();
};

constexpr std::string_view kUsage = "usage: zelto-run [--host FILE [--bind lan|local|IP] [--port N]]\n"
                                    "       zelto-run --help | --version\n";

// What --help prints: the usage, then what goes in and comes out, with a request line and its reply.
constexpr std::string_view kHelp =
    "\n"
    "Answers control requests on standard input, one JSON object a line, with one engine holding a new\n"
    "empty document: one reply line for each on standard output, in order, and nothing else there (the\n"
    "log goes to standard error). It ends at the end of its input. A request and its reply:\n"
    "\n"
    "  {\"id\":1,\"method\":\"engine.execute\",\"params\":{\"command\":\"node.create\",\"params\":{\"type\":\"rectangle\",\"width\":100,\"height\":50}}}\n"
    "  {\"id\":1,\"ok\":true,\"result\":{\"id\":2}}\n"
    "\n"
    "A refused request answers {\"error\":\"...\",\"id\":1,\"ok\":false}. {\"id\":2,\"method\":\"engine.commands\"}\n"
    "lists every command with its parameters.\n"
    "\n"
    "--host FILE opens FILE and hosts it as a live session (on the local network with --bind lan, or\n"
    "at one address; on the port --port names), prints the session's status as its first line, then\n"
    "serves requests and the session until SIGTERM or SIGINT, when it saves FILE back if it changed.\n";

// The --host arguments; a usage text on standard error and none when they don't parse.
std::optional<HostArgs> parse_host_args(int argc, char** argv) {
    HostArgs out;
    const auto usage = [] {
        std::cerr << kUsage;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (a == "--host") {
            out.file = value;
        } else if (a == "--bind") {
            out.host["bind"] = value;
        } else if (a == "--port") {
            // collab.host checks the range; a text that isn't a number goes as text and is refused there.
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == '\0' && errno == 0) out.host["port"] = n;
            else out.host["port"] = value;
        } else {
            return usage();
        }
    }
    if (out.file.empty()) return usage();
    return out;
}

constexpr std::string_view kNotUtf8 = "bad request: the line is not valid UTF-8";

// A reply held until a server took what the request changed (a comment added in a session on a server).
// While one is held no other line is answered: replies keep the order of their requests.
bool g_held = false;
std::optional<std::string> g_held_reply;

// Answers one line.
void answer(zelto::Engine& engine, std::string_view line) {
    using namespace zelto;
    std::optional<std::string> token;
    // Read anew per request, as the program's server does.
    if (const char* t = std::getenv("ZELTO_CONTROL_TOKEN")) token = t;
    ControlOutcome out =
        control_handle_line_held(engine, line, token, [](std::string reply) { g_held_reply = std::move(reply); });
    if (out.what == ControlLine::call) {
        g_held = true;
        return;
    }
    // A line that would end a socket's connection is answered here, and the session goes on: the
    // runner's one channel is its input, and ending it would lose the document.
    if (out.what == ControlLine::close && !out.reply) out.reply = control_reply_error(nullptr, kNotUtf8);
    if (out.reply) {
        std::cout << *out.reply << '\n';
        std::cout.flush();
    }
}

void print_line(const std::string& text) {
    std::cout << text << '\n';
    std::cout.flush();
}

// The held reply, once it came.
void print_held() {
    if (!g_held || !g_held_reply) return;
    print_line(*g_held_reply);
    g_held = false;
    g_held_reply.reset();
}

// Serves the sessions until the held reply is out.
void wait_held(zelto::Engine& engine) {
    while (g_held) {
        ::poll(nullptr, 0, 16);
        zelto::live_background_step(engine);
        zelto::live_sync_now(engine);
        print_held();
    }
}

// Opens and hosts the file, or the copy a killed host left of its session; the status object, or the
// reason on standard error.
// A second host of the file is refused while this one holds its lock; a stopped host's copy is taken up
// only when nothing wrote the file after it.
bool start_hosting(zelto::Engine& engine, const HostArgs& args, zelto::HostKeep& keep, zelto::UniqueFd& lock) {
    using namespace zelto;
    auto locked = live_host_lock(args.file);
    if (!locked) {
        std::cerr << "zelto-run: can't host " << args.file << ": " << locked.error() << '\n';
        return false;
    }
    lock = std::move(*locked);
    auto aside = live_host_keep_set_aside_if_older(keep, args.file);
    if (!aside) {
        std::cerr << "zelto-run: can't host " << args.file << ": " << aside.error() << '\n';
        return false;
    }
    if (*aside)
        spdlog::warn("{} was written after the session a stopped host left beside it: hosting the file as it is now; "
                     "the session's older copy is kept as {}",
                     args.file, **aside);
    auto kept = live_host_keep_take_up(engine, keep, token_protector_from_key_file());
    if (!kept) {
        std::cerr << "zelto-run: can't take up the session kept beside " << args.file << ": " << kept.error() << '\n';
        return false;
    }
    if (*kept) {
        spdlog::info("taking up the session a stopped host left beside {}: its copy is newer than the file", args.file);
    } else if (auto opened = engine.execute("file.open", Json{{"path", args.file}}); !opened) {
        std::cerr << "zelto-run: can't open " << args.file << ": " << cmd_error_fmt(opened.error()) << '\n';
        return false;
    }
    // Started empty: a session taken up holds what it had in its copy now.
    auto journal = HostJournal::open(keep.journal_path);
    if (!journal) {
        std::cerr << "zelto-run: can't keep a journal beside " << args.file << ": " << journal.error() << '\n';
        return false;
    }
    keep.journal = *journal;
    engine.set_host_journal(keep.journal);
    auto hosted = engine.execute("collab.host", args.host);
    if (!hosted) {
        std::cerr << "zelto-run: can't host " << args.file << ": " << cmd_error_fmt(hosted.error()) << '\n';
        return false;
    }
    // The session's copy and note are on the disk before anyone has its link.
    live_keep_before_link(engine, [&] {
        if (auto wrote = live_host_keep_write(engine, keep, token_protector_from_key_file()); !wrote)
            spdlog::warn("can't keep the session's recovery copy beside {}: {}", args.file, wrote.error());
    });
    print_line(hosted->dump());
    return true;
}

// The session stops for everyone; the guests' edits go back into the file. The recovery copy goes only
// once they are there (or there is nothing to save).
int stop_hosting(zelto::Engine& engine, const HostArgs& args, const zelto::HostKeep& keep) {
    using namespace zelto;
    // What the session accepted since the last step (a guest may already have it) goes into the document
    // before the session ends, or the file would miss it.
    live_background_step(engine);
    live_sync_now(engine);
    if (auto stopped = engine.execute("collab.stop", Json::object()); !stopped)
        spdlog::warn("stopping the session: {}", cmd_error_fmt(stopped.error()));
    const DocTab* tab = engine.active_tab();
    if (tab && engine_tab_unsaved(*tab) && std::string_view(args.file).ends_with(".zelto")) {
        if (auto saved = engine.execute("file.save", Json{{"path", args.file}}); !saved) {
            std::cerr << "zelto-run: can't save " << args.file << ": " << cmd_error_fmt(saved.error()) << '\n';
            return 1;
        }
    }
    live_host_keep_remove(keep);
    return 0;
}

// The recovery copy's writer: a native file without a thumbnail, as the program's.
std::expected<std::vector<std::uint8_t>, std::string> write_recovery_copy(const zelto::RecoveryCopy& copy) {
    return zelto::file_save_native_text(*copy.document, copy.versions, copy.branches);
}

// The end of a run that hosts nothing. The link ends its sessions and joins its threads, as the engine's
// own end would; the documents, their history and the command log go with the process instead of being
// freed one record at a time (after 100,000 creations, a tenth of the run). Held from here, where a leak
// check still finds it.
const zelto::Engine* g_left_to_the_end = nullptr;

int end_of_input(zelto::Engine& engine) {
    std::cout.flush();
    // A link held elsewhere as well would not go with the reset: the engine then ends as it always did.
    if (engine.live_state().link.use_count() > 1) return 0;
    engine.set_live_link(nullptr);
    g_left_to_the_end = new zelto::Engine(std::move(engine));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelto;
    std::ios::sync_with_stdio(false);
    std::optional<HostArgs> host;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    // The program's version: the number it gives servers as their client.
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
        std::cout << "zelto-run " << kManageVersion << "\n";
        return 0;
    }
    if (argc > 1) {
        host = parse_host_args(argc, argv);
        if (!host) return 2;
    }
    // A file-size limit fails the write with an error reply instead of ending the process.
    file_size_limit_signal_ignore();
    // Before any logger is made: the engine's named loggers copy the default one's sinks.
    spdlog::set_default_logger(spdlog::stderr_color_mt("zelto-run"));
    Engine engine = host ? Engine() : engine_new_with_document(new_empty_document("Untitled"));
    engine_set_image_profile_reader(engine, render_read_image_profile_name);
    // The system's fonts, as the program finds them, before the first request: a script's first export
    // or measure of text sees the same faces as every later one.
    text_fonts_scan_system();
    // The link wakes nobody: the loop below looks at its events at least every 16 ms. Its seams carry the
    // one-off server requests (publishing, share links, join codes, the directory) over ws and wss, as the
    // program's do, so scripts publish to and join from a server.
    // What a hosted session's hub refuses, sheds and cuts goes to standard error, as the program logs it.
    const auto hub_info = [](std::string_view target, std::string_view line) { spdlog::info("{}: {}", target, line); };
    const auto hub_warn = [](std::string_view target, std::string_view line) { spdlog::warn("{}: {}", target, line); };
    // A publish uploads the file as a save writes it.
    const SavedFormWriter saved = file_save_native_upload;
    NetLinkSeams seams = net_link_network_seams(std::nullopt, hub_info, hub_warn, saved);
    // Its user's key in the user-only file beside the token key: the same person to a host in every run.
    seams.identity = identity_signer_from_key_file();
    engine.set_live_link(std::make_shared<NetLink>([] {}, std::move(seams)));
    engine_set_recovery_writer(engine, write_recovery_copy);
    HostKeep keep = host ? live_host_keep_for(host->file) : HostKeep{};
    // Held until the process ends: its save at the stop is done under it.
    UniqueFd host_lock;
    // At most one copy a second: a busy session isn't written out on every change.
    constexpr auto kKeepEvery = std::chrono::seconds(1);
    auto kept_at = std::chrono::steady_clock::now() - kKeepEvery;
    std::string keep_failure;
    if (host) {
        struct sigaction sa {};
        sa.sa_handler = on_stop_signal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
        if (!start_hosting(engine, *host, keep, host_lock)) return 1;
    }
    ControlFramer framer;
    char buf[65536];
    bool input_open = true;
    for (;;) {
        if (g_stop) return stop_hosting(engine, *host, keep);
        std::string_view line;
        ControlFramer::Next next = g_held ? ControlFramer::Next::more : framer.next(line);
        if (next == ControlFramer::Next::line) {
            answer(engine, line);
            continue;
        }
        // The framer drops the rest of the line up to its LF; the next line is read as usual.
        if (next == ControlFramer::Next::too_large) {
            print_line(control_reply_error(nullptr, "message too large"));
            continue;
        }
        // Sessions are served while no request comes: else their inbox would only fill.
        pollfd in{0, POLLIN, 0};
        const int ready = ::poll(&in, input_open ? 1 : 0, 16);
        // Taken at once: the steps below may set errno, and a stop signal that cut the poll short must not
        // send the loop into a read that waits for input that may never come.
        const bool interrupted = ready < 0 && errno == EINTR;
        live_background_step(engine);
        live_sync_now(engine);
        print_held();
        if (host && std::chrono::steady_clock::now() - kept_at >= kKeepEvery) {
            kept_at = std::chrono::steady_clock::now();
            auto wrote = live_host_keep_write(engine, keep, token_protector_from_key_file());
            // Said once per failure, not every second.
            const std::string failure = wrote ? std::string() : wrote.error();
            if (!failure.empty() && failure != keep_failure)
                spdlog::warn("can't keep the session's recovery copy beside {}: {}", host->file, failure);
            keep_failure = failure;
        }
        if (ready == 0 || interrupted || g_stop) continue;
        // Input is read on while a reply is held; its lines wait in the framer.
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A host serves on without its input, until a signal stops it.
            if (host) {
                input_open = false;
                continue;
            }
            break;
        }
        framer.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    // The lines that waited behind a held reply, and that reply, before the end.
    for (;;) {
        wait_held(engine);
        std::string_view line;
        const ControlFramer::Next next = framer.next(line);
        if (next == ControlFramer::Next::line) answer(engine, line);
        else if (next == ControlFramer::Next::too_large) print_line(control_reply_error(nullptr, "message too large"));
        else break;
    }
    // A last line without its LF is still a request.
    if (framer.mid_line()) answer(engine, framer.rest());
    wait_held(engine);
    return end_of_input(engine);
}
