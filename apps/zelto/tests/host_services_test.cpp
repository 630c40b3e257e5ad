#include "zelto/app/host_services.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stop_token>
#include <thread>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "test_dir.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto/app/recovery.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {
namespace {

// Records every program started; answers from a table keyed by the program name.
struct FakePlatform {
    std::vector<std::vector<std::string>> ran, spawned;
    std::map<std::string, ProcessResult> answers;
    std::map<std::string, std::string> env;
    std::vector<PadReading> pads;
    bool can_spawn = true;
    Platform make() {
        Platform p;
        p.run = [this](const std::vector<std::string>& argv, const std::string*) -> std::optional<ProcessResult> {
            ran.push_back(argv);
            auto it = answers.find(argv[0]);
            if (it == answers.end()) return std::nullopt;
            return it->second;
        };
        p.spawn = [this](const std::vector<std::string>& argv) {
            if (!can_spawn) return false;
            spawned.push_back(argv);
            return true;
        };
        p.gamepads = [this] { return pads; };
        p.getenv = [this](const char* n) -> std::optional<std::string> {
            auto it = env.find(n);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        return p;
    }
};

// Collects what the services log while it lives.
struct LogCapture {
    std::ostringstream out;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    LogCapture() { log_services()->sinks().push_back(sink); }
    ~LogCapture() { std::erase(log_services()->sinks(), sink); }
    std::string text() {
        sink->flush();
        return out.str();
    }
};

std::unique_ptr<HostServices> host(FakePlatform& fp, HostContents c = {}) { return make_host_services(std::move(c), fp.make()); }

TEST(HostServices, GamepadMask) {
    EXPECT_EQ(gamepad_mask({}), 0u);
    EXPECT_EQ(gamepad_mask({{kPadA, 0, 0}, {0, 0, 0.8}}), 129u);
    EXPECT_EQ(gamepad_mask({{kPadA, 0, 0}, {0, 0, 0.5}}), 1u);
    EXPECT_EQ(gamepad_mask({{kPadRight | kPadLS, 0.51, 0}}), kPadRight | kPadLS | kPadLT);
    EXPECT_EQ(gamepad_mask({{0xFFFFFFFFu, 0, 0}}), 0xFFFFu & ~(kPadLT | kPadRT));
    FakePlatform fp;
    fp.pads = {{kPadB, 0.9, 0}};
    EXPECT_EQ(host(fp)->gamepad_buttons(), kPadB | kPadLT);
}

TEST(HostServices, ClipboardImageLimits) {
    EXPECT_TRUE(clipboard_image_checked(10000, 10000, std::vector<std::uint8_t>(400'000'000)));
    EXPECT_FALSE(clipboard_image_checked(10001, 10000, std::vector<std::uint8_t>(10)));
    EXPECT_FALSE(clipboard_image_checked(2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(clipboard_image_checked(0, 2, {}));
    EXPECT_FALSE(clipboard_image_checked(1ull << 32, 1, {}));
    EXPECT_TRUE(clipboard_image_checked(1, 1, std::vector<std::uint8_t>(4)));
}

// The clipboard as the desktop tool hands it over, by the type asked for: PNG first (what other programs
// copy, and what this one offers), the raw PAM an earlier copy offered, then SVG markup.
TEST(HostServices, ClipboardImageThroughTheDesktopTool) {
    auto pixmap = Pixmap::create(2, 1);
    ASSERT_TRUE(pixmap);
    pixmap->data = {0xFF, 0, 0, 0xFF, 0, 0x40, 0, 0x80};
    const auto png = render_encode_png(*pixmap);
    ASSERT_TRUE(png);
    std::string pam = "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    pam += std::string(8, '\x7f');
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
    struct Case {
        std::map<std::string, std::string> offers;  // type → bytes
        std::uint32_t width;
        std::string svg;
    };
    for (const Case& c : {Case{{{"image/png", std::string(png->begin(), png->end())}}, 2, ""},
                          Case{{{"image/png", pam}}, 2, ""},
                          Case{{{"image/png", pam.substr(0, pam.size() - 1)}}, 0, ""},
                          Case{{{"image/svg+xml", svg}}, 0, svg},
                          // A clipboard tool that answers every type with its one text.
                          Case{{{"image/png", svg}, {"image/svg+xml", svg}}, 0, svg},
                          Case{{}, 0, ""}}) {
        FakePlatform fp;
        Platform p = fp.make();
        p.run = [&](const std::vector<std::string>& argv, const std::string*) -> std::optional<ProcessResult> {
            if (argv[0] != "xclip") return std::nullopt;
            const auto it = c.offers.find(argv.at(4));
            if (it == c.offers.end()) return ProcessResult{1, ""};
            return ProcessResult{0, it->second};
        };
        const auto img = make_host_services({}, std::move(p))->clipboard_image();
        const std::string what = c.offers.empty() ? "nothing" : c.offers.begin()->first;
        if (c.width == 0 && c.svg.empty()) {
            EXPECT_FALSE(img) << what;
            continue;
        }
        ASSERT_TRUE(img) << what;
        EXPECT_EQ(img->width, c.width) << what;
        EXPECT_EQ(img->rgba.size(), c.width * 4u) << what;
        EXPECT_EQ(img->svg, c.svg) << what;
    }
    // The PNG's pixels come back straight: half-covered green stays full green.
    FakePlatform fp;
    Platform p = fp.make();
    p.run = [&](const std::vector<std::string>&, const std::string*) -> std::optional<ProcessResult> {
        return ProcessResult{0, std::string(png->begin(), png->end())};
    };
    const auto img = make_host_services({}, std::move(p))->clipboard_image();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->rgba, (std::vector<std::uint8_t>{0xFF, 0, 0, 0xFF, 0, 0x80, 0, 0x80}));
}

// Copy as PNG hands the desktop's tool a PNG it keeps serving, in the foreground, so that it ends with
// the program.
TEST(HostServices, CopiedImageIsServedAsPng) {
    FakePlatform fp;
    Platform p = fp.make();
    std::mutex m;
    std::vector<std::vector<std::string>> served;
    std::string bytes;
    p.serve = [&](const std::vector<std::string>& argv, const std::string& input) {
        std::lock_guard lock(m);
        if (argv[0] != "xclip") return false;
        served.push_back(argv);
        bytes = input;
        return true;
    };
    {
        auto services = make_host_services({}, std::move(p));
        services->set_clipboard_image(2, 1, {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF});
    }  // the services end after their jobs
    std::lock_guard lock(m);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], (std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"}));
    EXPECT_TRUE(bytes.starts_with("\x89PNG\r\n\x1a\n")) << bytes.substr(0, 8);
}

// On X11 the program's own clipboard owner serves the PNG: no tool process is started to linger after
// another program takes the clipboard; an owner that can't take it leaves the copy to the tool.
TEST(HostServices, ACopiedImageIsOwnedByTheProgramBeforeAnyTool) {
    for (const bool owned : {true, false}) {
        FakePlatform fp;
        Platform p = fp.make();
        std::mutex m;
        std::vector<std::pair<std::string, std::string>> offered;
        std::size_t served = 0;
        p.clipboard_offer = [&](std::vector<std::pair<std::string, std::string>> types) {
            std::lock_guard lock(m);
            offered = std::move(types);
            return owned;
        };
        p.serve = [&](const std::vector<std::string>&, const std::string&) {
            std::lock_guard lock(m);
            ++served;
            return true;
        };
        {
            auto services = make_host_services({}, std::move(p));
            services->set_clipboard_image(2, 1, {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF});
        }  // the services end after their jobs
        std::lock_guard lock(m);
        ASSERT_EQ(offered.size(), 1u) << owned;
        EXPECT_EQ(offered[0].first, "image/png");
        EXPECT_TRUE(offered[0].second.starts_with("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(served, owned ? 0u : 1u) << owned;
    }
}

// Whoever opened the address hears when no program took it: xdg-open missing, or ending with a failing
// status (no browser); a success says nothing.
TEST(HostServices, OpenUrlThenTellsWhenNoProgramTookTheAddress) {
    struct Case {
        bool can_start;
        int status;
        bool failed;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, 3, true}, Case{true, 0, false}}) {
        FakePlatform fp;
        Platform p = fp.make();
        p.spawn_watched = [&](const std::vector<std::string>& argv, std::function<void(int)> on_exit) {
            if (!c.can_start) return false;
            fp.spawned.push_back(argv);
            on_exit(c.status);
            return true;
        };
        bool failed = false;
        make_host_services({}, std::move(p))->open_url_then("https://example.com/", [&] { failed = true; });
        EXPECT_EQ(failed, c.failed) << c.can_start << " " << c.status;
        // An address outside the web and mail is not opened, and that is no failure to report.
        bool refused_failed = false;
        FakePlatform other;
        make_host_services({}, other.make())->open_url_then("file:///etc/passwd", [&] { refused_failed = true; });
        EXPECT_FALSE(refused_failed);
    }
}

TEST(HostServices, OpenUrlOnlyWebAndMail) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {{"https://example.com/a?b", true}, {"HTTP://x", true}, {"mailto:a@b.c", true},
                          {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"zelto://join?x", false},
                          {"smb://host/share", false}, {"no-scheme", false}, {"https://x\n--help", false}};
    for (auto c : cases) {
        EXPECT_EQ(url_allowed(c.url), c.ok) << c.url;
        FakePlatform fp;
        host(fp)->open_url(c.url);
        EXPECT_EQ(fp.spawned.size(), c.ok ? 1u : 0u) << c.url;
        if (c.ok) {
            EXPECT_EQ(fp.spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
        }
    }
}

TEST(HostServices, DialogsUseTheDesktopChooser) {
    FakePlatform fp;
    fp.answers["zenity"] = {0, "/home/u/My Plan.zelto\n"};
    auto h = host(fp);
    EXPECT_EQ(h->pick_open_file("Open", {"png", "jpg"}), std::filesystem::path("/home/u/My Plan.zelto"));
    EXPECT_EQ(fp.ran[0], (std::vector<std::string>{"zenity", "--file-selection", "--title=Open",
                                                   "--file-filter=Supported files | *.png *.jpg"}));
    h->pick_open_file("Open", {});
    EXPECT_EQ(fp.ran[1].back(), "--file-filter=Supported files | ");
    fp.answers["zenity"] = {1, ""};  // cancelled
    EXPECT_FALSE(h->pick_save_file("Save", "a.zelto", {"zelto"}));
    EXPECT_FALSE(h->pick_folder("Folder"));
    FakePlatform none;  // no chooser installed: nothing, and a message in the log
    EXPECT_FALSE(host(none)->pick_folder("Folder"));
    EXPECT_EQ(none.ran.size(), 2u);
}

// An SVG goes to the clipboard's own owner as the SVG type and as text; where there is none, or it
// couldn't take the clipboard, as text through the toolkit.
TEST(HostServices, AnSvgIsOfferedAsItsTypeAndAsTextFromOneOwner) {
    for (const bool owned : {true, false}) {
        FakePlatform fp;
        Platform p = fp.make();
        std::vector<std::pair<std::string, std::string>> offered;
        std::vector<std::string> set;
        p.clipboard_offer = [&](std::vector<std::pair<std::string, std::string>> types) {
            offered = std::move(types);
            return owned;
        };
        p.clipboard_set = [&](const std::string& s) {
            set.push_back(s);
            return true;
        };
        make_host_services({}, std::move(p))->set_clipboard_svg("<svg/>");
        ASSERT_GE(offered.size(), 2u);
        EXPECT_EQ(offered[0], (std::pair<std::string, std::string>{"image/svg+xml", "<svg/>"}));
        EXPECT_EQ(offered[1], (std::pair<std::string, std::string>{"UTF8_STRING", "<svg/>"}));
        EXPECT_EQ(set, owned ? std::vector<std::string>{} : std::vector<std::string>{"<svg/>"}) << owned;
    }
}

// With a window to stand over, every chooser is told it: the desktop tools attach to it as its modal
// transient, the portal gets its handle.
TEST(HostServices, DialogsStandOverTheWindowTheyWereAskedFrom) {
    FakePlatform fp;
    fp.answers["zenity"] = {1, ""};
    std::vector<PortalRequest> asked;
    Platform p = fp.make();
    p.dialog_parent = [] { return std::optional<std::uint64_t>(0x2a00007); };
    p.portal = [&](const PortalRequest& r) {
        asked.push_back(r);
        return PortalAnswer{};
    };
    auto h = make_host_services({}, std::move(p));
    EXPECT_FALSE(h->pick_open_file("Open", {"png"}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].parent, "x11:2a00007");
    ASSERT_EQ(fp.ran.size(), 1u);
    EXPECT_EQ(fp.ran[0], (std::vector<std::string>{"zenity", "--modal", "--attach=44040199", "--file-selection",
                                                   "--title=Open", "--file-filter=Supported files | *.png"}));
    fp.answers.erase("zenity");
    EXPECT_FALSE(h->pick_folder("Folder"));
    ASSERT_EQ(fp.ran.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(fp.ran[2].begin(), fp.ran[2].begin() + 3),
              (std::vector<std::string>{"kdialog", "--attach", "44040199"}));
}

// A chooser that may not take its parent from the command line is run so that its windows are kept over
// the window; with no window to stand over (off X11) it runs as any program does.
TEST(HostServices, ChoosersRunKeptOverTheirWindow) {
    for (const bool windowed : {true, false}) {
        FakePlatform fp;
        fp.answers["zenity"] = {0, "/tmp/a.png\n"};
        std::vector<std::pair<std::string, std::uint64_t>> kept;
        Platform p = fp.make();
        if (windowed) p.dialog_parent = [] { return std::optional<std::uint64_t>(0x2a00007); };
        p.run_dialog = [&](const std::vector<std::string>& argv, std::uint64_t parent) -> std::optional<ProcessResult> {
            kept.emplace_back(argv[0], parent);
            return ProcessResult{0, "/tmp/b.png\n"};
        };
        auto h = make_host_services({}, std::move(p));
        EXPECT_EQ(h->pick_open_file("Open", {"png"}), std::filesystem::path(windowed ? "/tmp/b.png" : "/tmp/a.png")) << windowed;
        EXPECT_EQ(kept, (windowed ? decltype(kept){{"zenity", 0x2a00007}} : decltype(kept){})) << windowed;
        EXPECT_EQ(fp.ran.size(), windowed ? 0u : 1u) << windowed;
    }
}

TEST(HostServices, DialogsStartInTheDocumentsFolderAndSayWhenNoChooserExists) {
    test::TempDir home;
    FakePlatform fp;
    fp.env["HOME"] = home.path.string();
    fp.env["XDG_CONFIG_HOME"] = (home.path / "cfg").string();
    // Only the home folder: dialogs start there.
    EXPECT_EQ(documents_folder(fp.make()), home.path);
    std::filesystem::create_directories(home.path / "Documents");
    EXPECT_EQ(documents_folder(fp.make()), home.path / "Documents");
    // The user-dirs file names another one; a named folder that does not exist is passed over.
    std::filesystem::create_directories(home.path / "Docs");
    test::write(home.path / "cfg/user-dirs.dirs", "# dirs\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(documents_folder(fp.make()), home.path / "Docs");
    test::write(home.path / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(documents_folder(fp.make()), home.path / "Documents");
    FakePlatform homeless;
    EXPECT_FALSE(documents_folder(homeless.make()));

    fp.answers["zenity"] = {1, ""};
    auto h = host(fp);
    EXPECT_FALSE(h->pick_open_file("Open", {"png"}));
    EXPECT_EQ(fp.ran.back()[3], "--filename=" + (home.path / "Documents").string() + "/");
    EXPECT_FALSE(h->file_chooser_missing()) << "cancelled is not missing";
    // An open dialog asked to start in the document's folder starts there; a folder that is gone,
    // or a relative one, starts in the documents folder.
    std::filesystem::create_directories(home.path / "Plans");
    struct Start {
        std::filesystem::path asked, shown;
    };
    for (const Start& c : {Start{home.path / "Plans", home.path / "Plans"},
                           Start{home.path / "Gone", home.path / "Documents"},
                           Start{"Plans", home.path / "Documents"}}) {
        EXPECT_FALSE(h->pick_open_file_in("Open", {"png"}, c.asked));
        EXPECT_EQ(fp.ran.back()[3], "--filename=" + c.shown.string() + "/") << c.asked;
    }
    (void)h->pick_save_file("Save", "a.zelto", {"zelto"});
    EXPECT_EQ(fp.ran.back()[5], "--filename=" + (home.path / "Documents/a.zelto").string());
    (void)h->pick_save_file("Save", "/srv/b.zelto", {"zelto"});
    EXPECT_EQ(fp.ran.back()[5], "--filename=/srv/b.zelto") << "a path keeps its folder";
    fp.answers.erase("zenity");
    (void)h->pick_folder("Folder");
    EXPECT_EQ(fp.ran.back(), (std::vector<std::string>{"kdialog", "--title", "Folder", "--getexistingdirectory",
                                                       (home.path / "Documents").string()}));
    EXPECT_TRUE(h->file_chooser_missing());
}

TEST(HostServices, ThePortalsChooserComesFirstAndOnlyItsAbsenceFallsBack) {
    FakePlatform fp;
    fp.answers["zenity"] = {0, "/from/zenity.zelto\n"};
    std::vector<PortalRequest> asked;
    PortalAnswer next;
    Platform p = fp.make();
    p.portal = [&](const PortalRequest& r) {
        asked.push_back(r);
        return next;
    };
    auto h = make_host_services({}, std::move(p));
    next = {PortalAnswer::Outcome::chosen, std::filesystem::path("/from/portal.png")};
    EXPECT_EQ(h->pick_open_file("Open", {"png"}), std::filesystem::path("/from/portal.png"));
    EXPECT_TRUE(fp.ran.empty()) << "no desktop tool while the portal answers";
    next = {PortalAnswer::Outcome::cancelled, std::nullopt};
    EXPECT_FALSE(h->pick_save_file("Save as", "/srv/Plan.zelto", {"zelto"}));
    EXPECT_TRUE(fp.ran.empty()) << "a closed chooser is the user's answer";
    const std::filesystem::path beside = std::filesystem::temp_directory_path();
    EXPECT_FALSE(h->pick_open_file_in("Open", {"png"}, beside));
    EXPECT_EQ(asked.back().folder, beside) << "the portal starts in the document's folder too";
    asked.pop_back();
    next = {PortalAnswer::Outcome::unavailable, std::nullopt};
    EXPECT_EQ(h->pick_folder("Folder"), std::filesystem::path("/from/zenity.zelto"));
    EXPECT_EQ(fp.ran.size(), 1u);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, PortalRequest::Kind::open);
    EXPECT_EQ(asked[0].extensions, std::vector<std::string>{"png"});
    EXPECT_EQ(asked[1].kind, PortalRequest::Kind::save);
    EXPECT_EQ(asked[1].current_name, "Plan.zelto");
    EXPECT_EQ(asked[1].folder, std::filesystem::path("/srv"));
    EXPECT_EQ(asked[2].kind, PortalRequest::Kind::folder);
}

TEST(HostServices, ShowInFolderAsksTheFileManagerThenFallsBack) {
    FakePlatform fp;
    fp.answers["dbus-send"] = {0, ""};
    host(fp)->show_in_folder("/home/u/My Designs/a b.zelto");
    ASSERT_EQ(fp.ran.size(), 1u);
    EXPECT_EQ(fp.ran[0][7], "array:string:file:///home/u/My%20Designs/a%20b.zelto");
    EXPECT_TRUE(fp.spawned.empty());
    FakePlatform nodbus;
    host(nodbus)->show_in_folder("/home/u/My Designs/a b.zelto");
    ASSERT_EQ(nodbus.spawned.size(), 1u);
    EXPECT_EQ(nodbus.spawned[0], (std::vector<std::string>{"xdg-open", "/home/u/My Designs"}));

    // Without xdg-utils the log says what is missing.
    LogCapture log;
    FakePlatform bare;
    bare.can_spawn = false;
    host(bare)->show_in_folder("/home/u/a.zelto");
    host(bare)->open_url("https://example.com/");
    EXPECT_NE(log.text().find("show in folder: /home/u/a.zelto: couldn't start xdg-open (is xdg-utils installed?)"),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("open URL: couldn't start xdg-open (is xdg-utils installed?)"), std::string::npos);
}

TEST(HostServices, LanguagesAndReduceMotion) {
    FakePlatform fp;
    EXPECT_FALSE(read_system_languages(fp.make()));
    fp.env["LANG"] = "de_DE.UTF-8";
    EXPECT_EQ(read_system_languages(fp.make()), "de-DE");
    fp.env["LANGUAGE"] = "fr_FR:en_US@euro:C";
    EXPECT_EQ(read_system_languages(fp.make()), "fr-FR,en-US");
    EXPECT_FALSE(read_reduce_motion(fp.make()));
    fp.answers["gsettings"] = {0, "false\n"};
    EXPECT_EQ(read_reduce_motion(fp.make()), true);
    fp.answers["gsettings"] = {0, "true\n"};
    EXPECT_EQ(read_reduce_motion(fp.make()), false);
    auto flag = std::make_shared<std::atomic<bool>>(false);
    HostContents c;
    c.reduce_motion = flag;
    c.languages = "de-DE,en-US";
    auto h = host(fp, c);
    EXPECT_FALSE(h->system_reduce_motion());
    flag->store(true);
    EXPECT_TRUE(h->system_reduce_motion());
    EXPECT_EQ(h->system_languages(), "de-DE,en-US");
}

TEST(HostServices, SavePrefsWithoutConfigFolderWritesNothing) {
    FakePlatform fp;
    test::TempDir d;
    host(fp)->save_prefs(Prefs{});
    HostContents c;
    c.config_dir = d.path / "Zelto";
    host(fp, c)->save_prefs(Prefs{});
    EXPECT_TRUE(std::filesystem::exists(d.path / "Zelto" / "state.json"));
}

TEST(HostServices, TheEnginesLinkRegistrarSwitchesTheSchemeForThisExecutable) {
    FakePlatform fp;
    test::TempDir d;
    fp.env["XDG_DATA_HOME"] = d.path.string();
    fp.env["XDG_CONFIG_HOME"] = (d.path / "config").string();
    fp.answers["xdg-mime"] = {0, ""};
    std::shared_ptr<LinkRegistrar> registrar = app_link_registrar(fp.make(), "/opt/zelto/zelto");
    EXPECT_TRUE(registrar->link_may_register());
    ASSERT_TRUE(registrar->register_url_scheme(true));
    const auto entry = d.path / "applications" / "zelto-url-handler.desktop";
    EXPECT_TRUE(std::filesystem::exists(entry));
    EXPECT_TRUE(registrar->link_is_registered());
    ASSERT_TRUE(registrar->register_url_scheme(false));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(registrar->link_is_registered());
    // The desktop's tool ran beside the caller: done once the registrar's thread is joined.
    registrar.reset();
    ASSERT_FALSE(fp.ran.empty());
    EXPECT_EQ(fp.ran.back().front(), "xdg-mime");
}

TEST(HostServices, TheEnginesLinkRegistrarLogsTheDesktopToolsFailure) {
    FakePlatform fp;  // xdg-mime can't be started
    test::TempDir d;
    fp.env["XDG_DATA_HOME"] = d.path.string();
    fp.env["XDG_CONFIG_HOME"] = (d.path / "config").string();
    LogCapture log;
    std::shared_ptr<LinkRegistrar> registrar = app_link_registrar(fp.make(), "/opt/zelto/zelto");
    EXPECT_TRUE(registrar->register_url_scheme(true));
    registrar.reset();
    EXPECT_NE(log.text().find("link registration: couldn't register the zelto URL scheme: couldn't start xdg-mime"),
              std::string::npos)
        << log.text();
}

TEST(HostServices, UrlSchemeRegistration) {
    FakePlatform fp;
    test::TempDir d;
    fp.env["XDG_DATA_HOME"] = d.path.string();
    fp.answers["xdg-mime"] = {0, ""};
    EXPECT_TRUE(register_url_scheme(fp.make(), "/opt/my app/zelto"));
    auto entry = d.path / "applications" / "zelto-url-handler.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    std::ifstream in(entry);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Exec=\"/opt/my app/zelto\" %u"), std::string::npos);
    EXPECT_NE(text.find("MimeType=x-scheme-handler/zelto;"), std::string::npos);
    EXPECT_EQ(fp.ran.back(), (std::vector<std::string>{"xdg-mime", "default", "zelto-url-handler.desktop",
                                                       "x-scheme-handler/zelto"}));
    // Once the desktop knows the handler, later starts start no process.
    fp.env["XDG_CONFIG_HOME"] = (d.path / "config").string();
    std::filesystem::create_directories(d.path / "config");
    std::ofstream(d.path / "config" / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/zelto=zelto-url-handler.desktop\n";
    std::size_t before = fp.ran.size();
    EXPECT_TRUE(register_url_scheme(fp.make(), "/opt/my app/zelto"));
    EXPECT_EQ(fp.ran.size(), before);

    // The user's "no" takes the handler away; unset or "yes" puts it back.
    sync_link_registration(fp.make(), "/opt/my app/zelto", false);
    EXPECT_FALSE(std::filesystem::exists(entry));
    sync_link_registration(fp.make(), "/opt/my app/zelto", std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(entry));

    // A percent sign is doubled; a line break can't be written into the entry.
    EXPECT_TRUE(register_url_scheme(fp.make(), "/opt/100%/zelto"));
    std::ifstream again(entry);
    std::string text2((std::istreambuf_iterator<char>(again)), {});
    EXPECT_NE(text2.find("Exec=\"/opt/100%%/zelto\" %u"), std::string::npos) << text2;
    EXPECT_FALSE(register_url_scheme(fp.make(), "/opt/x\nExec=evil/zelto"));
}

TEST(HostServices, UrlSchemeRegistrationWithoutXdgUtilsSaysSo) {
    FakePlatform fp;  // xdg-mime can't be started
    test::TempDir d;
    fp.env["XDG_DATA_HOME"] = d.path.string();
    fp.env["XDG_CONFIG_HOME"] = (d.path / "config").string();
    auto r = register_url_scheme(fp.make(), "/opt/zelto");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "couldn't start xdg-mime (is xdg-utils installed?)");
    LogCapture log;
    sync_link_registration(fp.make(), "/opt/zelto", true);
    EXPECT_NE(log.text().find("link registration: couldn't register the zelto URL scheme: couldn't start xdg-mime "
                              "(is xdg-utils installed?)"),
              std::string::npos)
        << log.text();
    fp.answers["xdg-mime"] = {3, ""};
    EXPECT_EQ(register_url_scheme(fp.make(), "/opt/zelto").error(), "xdg-mime failed with status 3");
}

TEST(HostServices, RealProcessRunnerUsesNoShell) {
    Platform p = linux_platform();
    auto r = p.run({"echo", "a;b", "$(x)"}, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->out, "a;b $(x)\n");
    std::string in = "through stdin";
    auto c = p.run({"cat"}, &in);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->out, in);
    EXPECT_FALSE(p.run({"zelto-no-such-program-xyz"}, nullptr));
}

// Children of this process that have ended and were not reaped.
std::size_t unreaped_children() {
    std::size_t n = 0;
    const std::string me = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!in || !std::getline(in, stat)) continue;
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, parent;
        rest >> state >> parent;
        n += state == "Z" && parent == me;
    }
    return n;
}

// The clipboard tool serving a copied image ends once another program takes the clipboard; it is
// reaped then, not left a zombie until the next copy or the end.
TEST(HostServices, AClipboardToolThatEndsOnItsOwnIsReaped) {
    Platform p = linux_platform();
    ASSERT_EQ(unreaped_children(), 0u);
    ASSERT_TRUE(p.serve({"sh", "-c", "cat >/dev/null"}, "the image's bytes"));
    EXPECT_TRUE(testkit::wait_until([] { return unreaped_children() == 0; }, std::chrono::minutes(1)))
        << unreaped_children() << " ended tools were not reaped";
}

// A start-up reader that is still waiting for a program when the user quits is stopped, not waited for.
TEST(HostServices, StoppingThePlatformEndsTheProgramItWaitsFor) {
    std::stop_source quit;
    Platform p = linux_platform(quit.get_token());
    test::TempDir d;
    const auto started = d.path / "started";
    // The stop comes once the program runs; it would sleep past the test runner's timeout otherwise.
    std::thread stopper([&] {
        testkit::wait_until([&] { return std::filesystem::exists(started); }, std::chrono::minutes(2));
        quit.request_stop();
    });
    auto r = p.run({"sh", "-c", "touch \"$0\" && exec sleep 100000", started.string()}, nullptr);
    stopper.join();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, -1);
    // Stopped before it starts, a program is ended at once.
    auto again = p.run({"sleep", "100000"}, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, -1);
}

TEST(HostServices, CacheDirTagAboveTheProgramStopsRegistrationUnasked) {
    test::TempDir d;
    const auto bin = d.path / "out" / "bin";
    std::filesystem::create_directories(bin);
    EXPECT_TRUE(link_auto_register_allowed(bin / "zelto"));
    // A folder or a link of that name doesn't count.
    std::filesystem::create_directories(bin / "CACHEDIR.TAG");
    std::filesystem::create_symlink(d.path / "elsewhere", d.path / "out" / "CACHEDIR.TAG");
    EXPECT_TRUE(link_auto_register_allowed(bin / "zelto"));
    // A file in any folder above it does, as one beside it.
    std::ofstream(d.path / "CACHEDIR.TAG") << "Signature: 8a477f597d28d172789f06886806bc55\n";
    EXPECT_FALSE(link_auto_register_allowed(bin / "zelto"));
    std::filesystem::remove(d.path / "CACHEDIR.TAG");
    std::filesystem::remove(bin / "CACHEDIR.TAG");
    std::ofstream(bin / "CACHEDIR.TAG") << "x";
    EXPECT_FALSE(link_auto_register_allowed(bin / "zelto"));

    // Unasked, such a copy leaves the links alone; asked, it registers.
    FakePlatform fp;
    fp.env["XDG_DATA_HOME"] = (d.path / "data").string();
    fp.answers["xdg-mime"] = {0, ""};
    sync_link_registration(fp.make(), bin / "zelto", std::nullopt);
    EXPECT_FALSE(url_scheme_registered(fp.make(), bin / "zelto"));
    sync_link_registration(fp.make(), bin / "zelto", true);
    EXPECT_TRUE(url_scheme_registered(fp.make(), bin / "zelto"));
}

TEST(HostServices, UrlSchemeRegisteredComparesTheCommandAndUnregisterLeavesOtherCopies) {
    test::TempDir d;
    FakePlatform fp;
    fp.env["XDG_DATA_HOME"] = d.path.string();
    fp.answers["xdg-mime"] = {0, ""};
    EXPECT_FALSE(url_scheme_registered(fp.make(), "/opt/zelto"));  // nothing there
    ASSERT_TRUE(register_url_scheme(fp.make(), "/opt/zelto"));
    EXPECT_TRUE(url_scheme_registered(fp.make(), "/opt/zelto"));
    EXPECT_TRUE(url_scheme_registered(fp.make(), "/OPT/Zelto"));  // ASCII case only
    EXPECT_FALSE(url_scheme_registered(fp.make(), "/opt/other/zelto"));
    // Another copy's "no" changes nothing and succeeds.
    const auto entry = d.path / "applications" / "zelto-url-handler.desktop";
    EXPECT_TRUE(unregister_url_scheme(fp.make(), "/opt/other/zelto"));
    EXPECT_TRUE(std::filesystem::exists(entry));
    // After the program moved, registering again overwrites the old command.
    ASSERT_TRUE(register_url_scheme(fp.make(), "/opt/other/zelto"));
    EXPECT_FALSE(url_scheme_registered(fp.make(), "/opt/zelto"));
    EXPECT_TRUE(url_scheme_registered(fp.make(), "/opt/other/zelto"));
    EXPECT_TRUE(unregister_url_scheme(fp.make(), "/opt/other/zelto"));
    EXPECT_FALSE(std::filesystem::exists(entry));
}

}  // namespace
}  // namespace zelto
