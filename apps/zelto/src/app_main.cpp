// The start-up sequence: everything before the windowing loop takes over.
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "exit_deadline.hpp"
#include "logging.hpp"
#include "zelto/app/command_line.hpp"
#include "zelto/app/gui_app.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/link/network_seams.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/recovery_copy.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

// From the moment the unsaved work is on disk to the end of the process, at most.
constexpr std::chrono::milliseconds kQuitLimit{4000};

// For the tests, a slow disk's stand-in: from ZELTO_SLOW_RECOVERY_WRITES, how many milliseconds longer
// each recovery copy takes to write (a whole number up to a minute; none otherwise).
std::optional<std::chrono::milliseconds> slow_recovery_writes(const char* value) {
    if (!value) return std::nullopt;
    const std::string_view text(value);
    unsigned ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc{} || end != text.data() + text.size() || ms == 0 || ms > 60'000) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

std::filesystem::path own_executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("zelto") : p;
}

// Starts a start-up job beside the window, owned and stopped at the quit; without a thread it runs
// here, before the window, as it must run once.
std::jthread start_up_job(std::string name, const std::function<void(std::stop_token)>& body) {
    auto started = spawn_owned_stoppable(name, body);
    if (started) return std::move(*started);
    log_main()->warn("{}: no thread ({}); running it before the window", name, started.error());
    (void)run_owned(name, [&] { body(std::stop_token{}); });
    return {};
}

}  // namespace

int app_main(const std::vector<std::string>& args) {
    // The version switch wins over everything, before logging is set up.
    if (has_version_switch(args)) {
        std::fputs(kVersionLine, stdout);
        return 0;
    }
    setup_logging();
    file_size_limit_signal_ignore();
    CommandLine cl = parse_command_line(args);
    std::optional<std::uint16_t> port = cl.control_port;
    if (!port)
        if (const char* env = std::getenv("ZELTO_CONTROL_PORT")) port = parse_port(env);

    auto slot = std::make_shared<ContextSlot>();
    // Declared before every thread below, so it is the last to go: quitting never takes longer.
    ExitDeadline exit_deadline(kQuitLimit);
    // The system font scan runs beside start-up; a frame drawn before it ends is drawn again after.
    // Quitting stops it and waits for it, so nothing tears the font database down under it.
    std::jthread font_scan = start_up_job("zelto-fonts", [slot](std::stop_token stop) {
        // Asked twice: once the faces for the interface's scripts are merged, and at the end.
        text_fonts_scan_system(stop, [slot] { slot->request_repaint(); });
        if (!stop.stop_requested()) slot->request_repaint();
    });

    Engine engine;
    engine_set_image_profile_reader(engine, render_read_image_profile_name);
    // The network link: its threads wake the window loop when a session has something for the frame.
    // Its seams carry the one-off server requests (directory, libraries, publishing) over ws and wss.
    // What a hosted session's hub refuses, sheds and cuts goes to the program's log.
    const NetLogInfo net_log = [](std::string_view target, std::string_view line) {
        named_logger(std::string(target))->info("{}", line);
    };
    // Its refusals are seen at the default level.
    const NetLogWarn net_warn = [](std::string_view target, std::string_view line) {
        named_logger(std::string(target))->warn("{}", line);
    };
    // A publish uploads the file as a save writes it.
    const SavedFormWriter saved = file_save_native_upload;
    NetLinkSeams seams = net_link_network_seams(std::nullopt, net_log, net_warn, saved);
    seams.identity = app_identity_signer();
    engine.set_live_link(std::make_shared<NetLink>([slot] { slot->request_repaint(); }, std::move(seams)));
    // Recovery copies are native files without a thumbnail, holding the file's versions and branches.
    engine_set_recovery_writer(
        engine, [](const RecoveryCopy& copy) { return file_save_native_text(*copy.document, copy.versions, copy.branches); });
    // Without a control port nothing tests the program, so the variable counts only with one.
    if (port)
        if (const auto slow = slow_recovery_writes(std::getenv("ZELTO_SLOW_RECOVERY_WRITES")))
            engine_set_recovery_writer(engine, [write = engine.context().recovery_writer(), slow = *slow](const RecoveryCopy& copy) {
                std::this_thread::sleep_for(slow);
                return write(copy);
            });
    std::optional<std::filesystem::path> cfg = config_dir();
    std::optional<std::filesystem::path> recovery_root;
    if (cfg) recovery_root = *cfg / "Recovery";
    auto recovery = std::make_shared<RecoverySlot>();

    std::optional<Prefs> loaded;
    if (cfg) loaded = prefs_load(*cfg);

    Platform platform = linux_platform();
    auto reduce_motion = std::make_shared<std::atomic<bool>>(false);
    // The desktop's dark wish is read on the same thread: -1 until it is known.
    auto dark_wish = std::make_shared<std::atomic<int>>(-1);
    std::jthread motion_read = start_up_job("zelto-desktop", [reduce_motion, dark_wish](std::stop_token stop) {
        const Platform p = linux_platform(stop);
        auto v = read_reduce_motion(p);
        if (stop.stop_requested()) return;
        if (!v) log_services()->info("reduce motion: can't read the animation setting: {}", "no desktop setting answered");
        else reduce_motion->store(*v);
        auto dark = read_dark_wish(p);
        if (stop.stop_requested()) return;
        if (!dark) log_services()->info("theme: can't read the desktop's colour scheme: {}", "no desktop setting answered");
        else dark_wish->store(*dark ? 1 : 0);
    });

    std::optional<std::string> languages = read_system_languages(platform);
    if (!languages) log_services()->info("language: can't read the system languages: {}", "LANGUAGE and LANG are unset");

    // Files named on the command line open after this, so they come first among the recent files.
    if (loaded) engine.change_prefs([&](Prefs& p) { p = *loaded; });
    // What saves killed halfway left beside the recent files goes, off the start-up path: a folder
    // on a slow share must not hold up the window.
    // The files named to open are among them: they become recent files once open.
    std::vector<std::string> swept = engine.prefs().recent_files;
    swept.insert(swept.end(), cl.documents.begin(), cl.documents.end());
    std::jthread stale_sweep = start_up_job("zelto-sweep", [folders = std::move(swept)](std::stop_token stop) {
        std::set<std::string> seen;
        for (const std::string& file : folders) {
            if (stop.stop_requested()) return;
            std::string folder = std::filesystem::path(file).parent_path().string();
            if (folder.empty() || !seen.insert(folder).second) continue;
            if (const std::size_t n = file_remove_stale_temporaries(folder); n > 0)
                log_main()->info("removed {} unfinished temporary files in {}", n, folder);
        }
    });

    std::size_t reopened = 0;
    if (recovery_root) {
        auto scan = Recovery::recover_orphans(*recovery_root, engine);
        reopened = scan.reopened;
        if (auto r = Recovery::claim_lock(*recovery_root)) {
            for (auto& p : scan.pending) r->pending.push_back(std::move(p));
            // A copy waiting for its online file stays on disk until the engine has merged it.
            r->waiting_sessions = live_recovery_sessions;
            // A tab this program hosts writes what its hub confirms beside its copy first.
            engine.set_host_journal_path([folder = r->folder](std::uint64_t tab) {
                return Recovery::journal_path(folder, tab);
            });
            std::lock_guard lock(recovery->mutex);
            recovery->recovery = std::move(*r);
        }
    }

    if (cfg) engine.set_plugins_dir(*cfg / "Plugins");

    // The zelto URL scheme follows the user's choice; registered while they haven't chosen. Nothing is
    // written when the registration agrees already.
    // The desktop's tool runs beside the frame loop; one still running as the program ends is ended.
    std::stop_source links_stop;
    engine_set_link_registrar(engine, app_link_registrar(linux_platform(links_stop.get_token()), own_executable(), links_stop));
    invite_links_sync(engine);

    HostContents contents{cfg, languages, reduce_motion, recovery};
    // The services' own platform: its waits end with the interface state (a dialog still open at the end).
    std::stop_source host_stop;
    auto ui = new_app_ui_state(std::move(engine), make_host_services(std::move(contents), linux_platform(host_stop.get_token())),
                               dark_wish, host_stop);
    ui->main_window.resize_edges = true;  // the window has no system frame: it draws its own edges
    ui->system_fonts_coming = !text_system_fonts_off();  // the scan started above
    // What start-up had to say so far. The files named are read beside the window, which draws meanwhile;
    // a repaired file's notice shows as any open's does, and the first failure is the status. With stored
    // state a start that opened none reopens the last file (a new one when it is gone); with a link to
    // join, it has a new file.
    if (ui->engine.notice()) shell::set_status(*ui, *ui->engine.take_notice());
    // For the window tests: the files named here wait before their reads begin, as `holdFileReads` holds
    // them, until the control channel lets them go; a loaded machine could read one before the first look.
    // Without a control port nothing could let them go, so the variable counts only with one.
    if (port && hold_file_reads_at_start(std::getenv("ZELTO_HOLD_FILE_READS"))) (void)app_hold_file_reads(*ui, true);
    auto said_failure = std::make_shared<bool>(false);
    open_command_line_files(
        *ui, cl.documents,
        [said_failure](shell::UiState& now, const std::string& failure) {
            log_main()->error("{}", failure);
            if (!std::exchange(*said_failure, true)) shell::set_status(now, failure);
        },
        // Used before and nothing named: the file of the last session, as the user left it.
        [last = loaded && !cl.join_link, new_file = loaded || cl.join_link](shell::UiState& now) {
            if (last) open_last_or_new(now);
            else if (new_file) (void)now.engine.execute("file.new", Json::object());
        },
        cl.select);
    if (reopened > 0 || cl.unsaved_link) {
        // Start-up messages come before the first frame chooses the language: said in it, while the labels
        // wait for the frames to show it once its fonts are there.
        const std::uint8_t shown = ui_current_language();
        const std::optional<std::string> system = ui->host ? ui->host->system_languages() : std::nullopt;
        (void)ui_choose_language(ui->engine.prefs().language,
                                 system ? std::optional<std::string_view>(*system) : std::nullopt);
        if (cl.unsaved_link)
            shell::set_status(*ui, std::string(ui_tr_text("This link is to a layer of a file that was never saved: there is "
                                                          "no file to open")));
        if (reopened > 0)
            shell::set_status(*ui, ui_tr_plural("Recovered {n} unsaved files after the app quit unexpectedly: save them "
                                                "to keep them",
                                                reopened));
        ui_set_current_language(shown);
    }
    // A link from any web page names any host: the user sees it in the join dialog and joins with a click.
    if (cl.join_link) shell::live_join_at_start(*ui, *cl.join_link);

    auto queue = std::make_shared<ControlQueue>();
    std::unique_ptr<ControlServer> server;
    if (port) {
        server = ControlServer::start(*port, queue, slot);
        if (server && !std::getenv("ZELTO_CONTROL_TOKEN"))
            log_control()->warn("control server: ZELTO_CONTROL_TOKEN is not set, so any local process can drive the program");
    }

    WindowOptions opts;
    auto app = std::make_unique<GuiApp>(queue, slot, recovery);
    app->install_ui_state(std::move(ui));
    app->on_leaving = [&exit_deadline](const char* stage) {
        exit_deadline.start();
        exit_deadline.stage(stage);
    };
    int rc = run_window_loop(opts, std::move(app));
    // Connections still waiting are closed and every thread is joined before the process ends.
    exit_deadline.stage("stopping the control server");
    if (server) server->stop();
    exit_deadline.stage("stopping the start-up readers");
    font_scan.request_stop();
    motion_read.request_stop();
    stale_sweep.request_stop();
    return rc;
}

}  // namespace zelto
