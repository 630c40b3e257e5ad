#include "zelto/app/gui_app.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "reported_port.hpp"
#include "test_dir.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// Host services that only count immediate snapshots and saves.
struct CountingHost : HostServices {
    int* snapshots;
    int* saves;
    CountingHost(int* s, int* v) : snapshots(s), saves(v) {}
    std::optional<fs::path> pick_open_file(const std::string&, const std::vector<std::string>&) override { return {}; }
    std::optional<fs::path> pick_save_file(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return {};
    }
    std::optional<fs::path> pick_folder(const std::string&) override { return {}; }
    void set_clipboard_text(const std::string&) override {}
    std::optional<std::string> clipboard_text() override { return {}; }
    void set_clipboard_image(std::uint32_t, std::uint32_t, const std::vector<std::uint8_t>&) override {}
    std::optional<ClipboardImage> clipboard_image() override { return {}; }
    void open_url(const std::string&) override {}
    void show_in_folder(const std::string&) override {}
    bool system_reduce_motion() override { return false; }
    void snapshot_now(Engine&) override { ++*snapshots; }
    void save_prefs(const Prefs&) override { ++*saves; }
    std::optional<std::string> system_languages() override { return {}; }
    std::uint32_t gamepad_buttons() override { return 0; }
};

std::string toast(const shell::UiState& ui) { return ui.status ? ui.status->text : std::string(); }

TEST(GuiApp, FrameGuardTurnsAFailureIntoAToastAndASnapshot) {
    int snaps = 0, saves = 0;
    auto ui = new_app_ui_state(Engine{}, std::make_unique<CountingHost>(&snaps, &saves));
    int repaints = 0;
    EXPECT_TRUE(run_frame_guarded(*ui, [&] { ++repaints; }, [] { throw InternalError("bad index 3"); }));
    EXPECT_EQ(toast(*ui), "Internal error (please report): bad index 3");
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(snaps, 1);
    EXPECT_TRUE(run_frame_guarded(*ui, nullptr, [] { throw 42; }));
    EXPECT_EQ(toast(*ui), "Internal error (please report): panic");
    EXPECT_FALSE(run_frame_guarded(*ui, nullptr, [] {}));
    EXPECT_EQ(snaps, 2);
}

TEST(GuiApp, TitleMarksUnsavedChanges) {
    auto ui = new_app_ui_state(Engine{}, nullptr);
    EXPECT_EQ(shell::main_window_title(*ui), "Zelto");
    engine_add_tab(ui->engine, engine_tab_new(doc_new_document("Plan"), std::nullopt, *ui->engine.context().services()));
    DocTab& t = ui->engine.tabs().back();
    t.saved = t.document;
    EXPECT_EQ(shell::main_window_title(*ui), "Plan – Zelto");
    t.document = doc_share(doc_new_document("Plan"));
    EXPECT_EQ(shell::main_window_title(*ui), "Plan • – Zelto");
}

TEST(GuiApp, PrepareFrameSendsTheTitleOnlyWhenItChanges) {
    auto queue = std::make_shared<ControlQueue>();
    auto slot = std::make_shared<ContextSlot>();
    auto rec = std::make_shared<RecoverySlot>();
    GuiApp app(queue, slot, rec);
    app.install_ui_state(new_app_ui_state(Engine{}, nullptr));
    std::vector<std::string> titles;
    int repaints = 0;
    auto repaint = [&](double) { ++repaints; };
    // Before the first frame a repaint request goes nowhere.
    slot->request_repaint();
    EXPECT_EQ(repaints, 0);
    app.prepare_frame(repaint, [&](const std::string& t) { titles.push_back(t); }, 0);
    app.prepare_frame(repaint, [&](const std::string& t) { titles.push_back(t); }, 1);
    EXPECT_EQ(titles, std::vector<std::string>{"Zelto"});
    slot->request_repaint();
    EXPECT_EQ(repaints, 1);
    {
        UiBorrow b(app);
        ASSERT_TRUE(b);
        UiBorrow second(app);  // borrowing is exclusive
        EXPECT_FALSE(second);
    }
    app.uninstall_ui_state();
}

TEST(GuiApp, ClosingWithUnsavedChangesAsksFirst) {
    struct Case {
        const char* name;
        bool unsaved;
        bool quits;  // at once, without asking
    };
    for (const Case& k : {Case{"nothing unsaved", false, true}, Case{"an unsaved tab", true, false}}) {
        SCOPED_TRACE(k.name);
        UiContext ctx;
        auto ui = new_app_ui_state(Engine{}, nullptr);
        if (k.unsaved) {
            engine_add_tab(ui->engine, engine_tab_new(doc_new_document("A"), std::nullopt, *ui->engine.context().services()));
            ui->engine.tabs().back().saved = nullptr;
        }
        MainWindowClose close;
        close.requested = true;
        main_window_close_check(*ui, close);
        EXPECT_EQ(ui->quit_confirmed, k.quits);
        EXPECT_EQ(ui->main_window.dialogs.unsaved_prompt_open, !k.quits);
        // A control client's quit asks nothing: the exit keeps the unsaved work for the next start.
        EXPECT_EQ(handle_control_request({*ui, ctx, close}, "app.quit", Json::object()), (Json{{"ok", true}}));
        EXPECT_TRUE(ui->quit_confirmed);
        EXPECT_TRUE(close.by_request);
    }
}

TEST(GuiApp, ControlRequestsAnsweredFromTheEngine) {
    UiContext ctx;
    MainWindowClose close;
    auto ui = new_app_ui_state(Engine{}, nullptr);
    auto r = handle_control_request({*ui, ctx, close}, "engine.commands", Json::object());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is_array());
    auto u = handle_control_request({*ui, ctx, close}, "nope", Json::object());
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error(), "unknown method `nope`");
}

// A toolkit context with its fonts built and an app with counting host services drawing into it.
struct AppFrames {
    struct Context {
        Context() { ImGui::CreateContext(); }
        ~Context() { ImGui::DestroyContext(); }
    } context;
    int snaps = 0, saves = 0;
    GuiApp app{std::make_shared<ControlQueue>(), std::make_shared<ContextSlot>(), std::make_shared<RecoverySlot>()};
    AppFrames() {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 500);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        app.install_ui_state(new_app_ui_state(Engine{}, std::make_unique<CountingHost>(&snaps, &saves)));
    }
    ~AppFrames() { app.uninstall_ui_state(); }
    // Starts a frame and draws the app into it; the caller renders.
    void draw() {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        app.draw_frame(nullptr);
    }
    void frame() {
        draw();
        ImGui::Render();
    }
};

TEST(GuiApp, FrameThatFailsMidWindowStillEndsAndTheNextFrameDraws) {
    AppFrames f;
    int failures = 2;
    f.app.frame_extra = [&](shell::UiState&) {
        if (failures-- <= 0) return;
        ImGui::Begin("half drawn");
        ImGui::PushID("left open");
        if (failures == 1) throw InternalError("broken invariant");
        IM_ASSERT(false && "toolkit check");  // throws through our IM_ASSERT
    };
    for (int frame = 0; frame < 3; ++frame) {
        f.draw();
        EXPECT_NO_THROW(ImGui::Render()) << frame;
    }
    {
        UiBorrow b(f.app);
        ASSERT_TRUE(b);
        EXPECT_TRUE(toast(*b).starts_with("Internal error (please report): GUI check failed: ")) << toast(*b);
    }
    EXPECT_EQ(f.snaps, 2);
}

TEST(GuiApp, PreferencesAreSavedAtTheEndOfTheFrameThatChangedThem) {
    AppFrames f;
    int& saves = f.saves;
    f.frame();
    saves = 0;
    f.frame();
    EXPECT_EQ(saves, 0);  // nothing changed
    {
        UiBorrow b(f.app);
        ASSERT_TRUE(b);
        engine_prefs(b->engine).home_views["recents"] = "list";
        engine_prefs(b->engine).plugin_settings["p"]["k"] = Json(1u);
    }
    f.frame();
    EXPECT_EQ(saves, 1);
    f.frame();
    EXPECT_EQ(saves, 1);
    {
        UiBorrow b(f.app);
        engine_prefs(b->engine).invite_links = false;
    }
    f.frame();
    EXPECT_EQ(saves, 2);
}

// --- the real program, in a window without a screen ---------------------------------------------

// The program with its arguments and environment changes (see testkit::environment_with); standard
// error goes to `err` when one is given.
struct Program : testkit::ChildProcess {
    Program(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& err = {})
        : ChildProcess(ZELTO_APP_PATH, args, env, err) {
        EXPECT_TRUE(started());
    }
};

// The program with a control server on a port the system picks (`--control 0`, or ZELTO_CONTROL_PORT=+0 in
// `env` with `by_variable`), before `args`; standard error goes to `err`, or to a file of its own in `d`,
// where the port is read back.
struct Controlled : Program {
    const fs::path err;
    Controlled(const test::TempDir& d, const std::vector<std::string>& args, const std::vector<std::string>& env,
               const fs::path& err_file = {}, bool by_variable = false)
        : Controlled(chosen_err(d, err_file), with_control(args, by_variable), env) {}
    // The bound port, 0 when the program named none.
    std::uint16_t port() const {
        const auto p = test::await_control_port(err);
        EXPECT_TRUE(p) << "the program named no control port";
        return p.value_or(0);
    }

private:
    Controlled(const fs::path& err_file, const std::vector<std::string>& args, const std::vector<std::string>& env)
        : Program(args, env, err_file), err(err_file) {}
    static std::vector<std::string> with_control(std::vector<std::string> args, bool by_variable) {
        if (!by_variable) args.insert(args.begin(), {"--control", "0"});
        return args;
    }
    // A file no earlier program wrote: the next one empties it only once it runs, and its port must not be
    // read from the last one's lines.
    static fs::path chosen_err(const test::TempDir& d, const fs::path& given) {
        static int started = 0;
        return given.empty() ? d.path / ("stderr-" + std::to_string(++started) + ".txt") : given;
    }
};

// Connects (retrying while the program starts) and sends one request line; gives the reply line.
struct Conn : testkit::LineConnection {
    explicit Conn(std::uint16_t port) : LineConnection(port, 300, std::chrono::milliseconds(50)) {}
    std::string ask(const std::string& line) { return LineConnection::ask(line).value_or("<closed>"); }
};

// An offscreen window with its own folders, and `more` on top (a bare NAME removes it).
std::vector<std::string> program_env(const test::TempDir& d, std::vector<std::string> more = {}) {
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "APPDATA=" + (d.path / "appdata").string(),
                                 "HOME=" + d.path.string(), "XDG_DATA_HOME=" + (d.path / "data").string(),
                                 "XDG_CONFIG_HOME=" + (d.path / "config").string(), "ASAN_OPTIONS=detect_leaks=0"};
    auto name_of = [](std::string_view e) { return e.substr(0, e.find('=')); };
    std::erase_if(env, [&](const std::string& e) {
        return std::any_of(more.begin(), more.end(), [&](const std::string& m) { return name_of(m) == name_of(e); });
    });
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

// Asks the program to quit (`force`: without keeping unsaved work) and waits for its clean exit.
void quit(Conn& c, testkit::ChildProcess& app, int id, bool force = false) {
    const std::string n = std::to_string(id);
    EXPECT_EQ(c.ask(R"({"id":)" + n + R"(,"method":"app.quit")" + (force ? R"(,"params":{"force":true}})" : "}")),
              R"({"id":)" + n + R"(,"ok":true,"result":{"ok":true}})")
        << "quit " << id;
    EXPECT_EQ(app.wait(std::chrono::seconds(60)), 0) << "quit " << id;
}

TEST(Program, VersionPrintsAndStartsNothing) {
    test::TempDir d;
    std::string out = (d.path / "out").string();
    std::string cmd = std::string(ZELTO_APP_PATH) + " --control 1 --version > " + out + " 2>&1";
    std::string env = "APPDATA=" + (d.path / "appdata").string();
    ASSERT_EQ(std::system((env + " " + cmd).c_str()), 0);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "Zelto 0.5.1\n");
    EXPECT_FALSE(fs::exists(d.path / "appdata"));
}

TEST(Program, RunsInAWindowAnswersControlRequestsAndExitsCleanly) {
    test::TempDir d;
    fs::path appdata = d.path / "appdata";
    Controlled app(d, {(d.path / "missing.zelto").string()}, program_env(d));
    Conn c(app.port());
    ASSERT_TRUE(c.connected());
    std::string title = c.ask(R"({"id":1,"method":"app.title"})");
    EXPECT_EQ(title, R"({"id":1,"ok":true,"result":"Zelto"})");
    std::string cmds = c.ask(R"({"id":2,"method":"engine.commands"})");
    EXPECT_TRUE(cmds.starts_with(R"({"id":2,"ok":true,"result":[)")) << cmds.substr(0, 200);
    std::string unknown = c.ask(R"({"id":3,"method":"engine.execute","params":{"command":"no.such"}})");
    EXPECT_TRUE(unknown.starts_with(R"({"error":)")) << unknown;
    // The running instance owns its recovery folder.
    EXPECT_TRUE(fs::exists(appdata / "Zelto" / "Recovery" / std::to_string(app.pid()) / "lock"));
    quit(c, app, 4);
    // A clean exit saves the preferences and removes the recovery folder.
    EXPECT_TRUE(fs::exists(appdata / "Zelto" / "state.json"));
    EXPECT_TRUE(fs::is_empty(appdata / "Zelto" / "Recovery"));
    // No choice made yet: the zelto links are this program's.
    EXPECT_TRUE(fs::exists(d.path / "data" / "applications" / "zelto-url-handler.desktop"));
}

// The choice stored in state.json reaches the engine's record, decides the link registration at
// start, and is written back at exit with the rest of the record.
TEST(Program, SavedPreferencesDriveTheStartAndSurviveTheExit) {
    test::TempDir d;
    fs::path appdata = d.path / "appdata";
    fs::path handler = d.path / "data" / "applications" / "zelto-url-handler.desktop";
    fs::create_directories(handler.parent_path());
    // The handler of this program, from an earlier start: the stored "no" takes it away.
    std::ofstream(handler) << "[Desktop Entry]\nExec=\"" << fs::canonical(ZELTO_APP_PATH).string() << "\" %u\n";
    fs::create_directories(appdata / "Zelto");
    std::ofstream(appdata / "Zelto" / "state.json")
        << R"({"prefs":{"invite_links":false,"home_views":{"recents":"list"},"plugin_settings":{"p":{"k":1}},)"
           R"("plugins":[{"manifest":{"id":"p","name":"P","main":"m.wasm"},"path":"/p/zelto-plugin.json"}]}})";
    Controlled app(d, {}, program_env(d));
    Conn c(app.port());
    ASSERT_TRUE(c.connected());
    quit(c, app, 1, true);
    EXPECT_FALSE(fs::exists(handler));
    std::ifstream in(appdata / "Zelto" / "state.json");
    Json saved = json_parse(std::string((std::istreambuf_iterator<char>(in)), {}));
    const Json& p = saved["prefs"];
    EXPECT_EQ(p["invite_links"], false);
    EXPECT_EQ(p["home_views"], (Json{{"recents", "list"}}));
    EXPECT_EQ(p["plugin_settings"], (Json{{"p", {{"k", 1}}}}));
    ASSERT_EQ(p["plugins"].size(), 1u);
    EXPECT_EQ(p["plugins"][0]["manifest"]["api"], 1);
}

TEST(Program, AnHttpRequestCannotDriveIt) {
    test::TempDir d;
    Controlled app(d, {}, program_env(d, {"ZELTO_CONTROL_PORT=+0"}), {}, true);
    const std::uint16_t port = app.port();
    {
        Conn browser(port);
        EXPECT_EQ(browser.ask("POST / HTTP/1.1\r\nContent-Type: text/plain\r\n\r\n{\"method\":\"app.quit\"}"), "<closed>");
    }
    Conn c(port);
    EXPECT_EQ(c.ask(R"({"id":1,"method":"app.title"})"), R"({"id":1,"ok":true,"result":"Zelto"})");
    quit(c, app, 2);
}

std::size_t count_in_file(const fs::path& p, std::string_view what) {
    std::ifstream in(p);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Without a token any local process can drive the program: the start-up says so once. With one set it
// says nothing, and a request without it is refused.
TEST(Program, WarnsOnceWhenNoControlTokenIsSet) {
    test::TempDir d;
    const fs::path err = d.path / "stderr.txt", err_with_token = d.path / "stderr-with-token.txt";
    {
        Controlled app(d, {}, program_env(d, {"ZELTO_CONTROL_TOKEN"}), err);
        Conn c(app.port());
        quit(c, app, 1);
    }
    EXPECT_EQ(count_in_file(err, "ZELTO_CONTROL_TOKEN is not set"), 1u);
    {
        Controlled app(d, {}, program_env(d, {"ZELTO_CONTROL_TOKEN=t0k"}), err_with_token);
        Conn c(app.port());
        EXPECT_EQ(c.ask(R"({"id":1,"method":"app.quit"})"),
                  R"({"error":"unauthorized: missing or invalid control token","id":1,"ok":false})");
        EXPECT_EQ(c.ask(R"({"id":2,"method":"app.quit","token":"t0k"})"), R"({"id":2,"ok":true,"result":{"ok":true}})");
        EXPECT_EQ(app.wait(std::chrono::seconds(60)), 0);
    }
    EXPECT_EQ(count_in_file(err_with_token, "ZELTO_CONTROL_TOKEN"), 0u);
}

// A number out of range anywhere in a line is a bad line, answered on the connection; the program
// goes on answering.
TEST(Program, OutOfRangeNumbersAreAnsweredNotFatal) {
    test::TempDir d;
    Controlled app(d, {}, program_env(d));
    Conn c(app.port());
    EXPECT_EQ(c.ask("1e400"), R"({"error":"bad JSON: number out of range at line 1 column 5","id":null,"ok":false})");
    EXPECT_EQ(c.ask(R"({"id":1e400})"),
              R"({"error":"bad JSON: number out of range at line 1 column 12","id":null,"ok":false})");
    EXPECT_EQ(c.ask(std::string("{\"id\":1}\0{\"method\":\"app.quit\"}", 30)),
              R"({"error":"bad JSON: trailing characters at line 1 column 9","id":null,"ok":false})");
    EXPECT_EQ(c.ask(R"({"id":2,"method":"app.title"})"), R"({"id":2,"ok":true,"result":"Zelto"})");
    quit(c, app, 3);
}

// The request line that runs one engine command.
std::string execute_line(int id, std::string_view command, const Json& params = Json::object()) {
    Json line = Json::object();
    line["id"] = id;
    line["method"] = "engine.execute";
    line["params"] = Json{{"command", command}, {"params", params}};
    return line.dump();
}

Json result_of(const std::string& reply) {
    Json r = json_parse_or_discarded(reply);
    EXPECT_TRUE(r.is_object() && r.value("ok", false)) << reply;
    return r.is_object() ? r.value("result", Json()) : Json();
}

// A file named on the command line opens as the program starts, and keeps its path.
TEST(Program, AFileNamedOnTheCommandLineIsOpen) {
    test::TempDir d;
    const fs::path plan = d.path / "plan.zelto";
    auto bytes = file_save_native(doc_new_document("Plan"), std::nullopt, {}, {});
    ASSERT_TRUE(bytes);
    std::ofstream(plan, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                 static_cast<std::streamsize>(bytes->size()));
    Controlled app(d, {plan.string()}, program_env(d));
    Conn c(app.port());
    ASSERT_TRUE(c.connected());
    // Read beside the window, which answers meanwhile: listed once it is in (a minute at most on a busy machine).
    Json list;
    int asked = 0;
    (void)testkit::wait_until([&] { return (list = result_of(c.ask(execute_line(++asked, "doc.list")))).size() == 1; },
                              std::chrono::seconds(60));
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["name"], "Plan");
    EXPECT_EQ(list[0]["path"], plan.string());
    EXPECT_EQ(list[0]["dirty"], false);
    quit(c, app, 2);
}

// Killed with unsaved work: the next start brings the document back as an unsaved tab without a path.
TEST(Program, UnsavedWorkComesBackAfterTheProgramIsKilled) {
    test::TempDir d;
    const fs::path recovery = d.path / "appdata" / "Zelto" / "Recovery";
    {
        Controlled app(d, {}, program_env(d));
        Conn c(app.port());
        ASSERT_TRUE(c.connected());
        result_of(c.ask(execute_line(1, "file.new", Json{{"name", "Sketch"}})));
        result_of(c.ask(execute_line(2, "node.create", Json{{"type", "rectangle"}, {"width", 50}, {"height", 20}})));
        // Wait for the copy to land: the program writes it within ten seconds of the change (more on a busy machine).
        const fs::path folder = recovery / std::to_string(app.pid());
        bool written = false;
        for (int i = 0; i < 600 && !written; ++i) {
            std::error_code ec;
            for (fs::directory_iterator f(folder, ec); !ec && f != fs::directory_iterator(); f.increment(ec))
                if (f->path().extension() == ".zelto") written = true;
            if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(written);
    }  // killed without a chance to clean up
    Controlled again(d, {}, program_env(d));
    Conn c(again.port());
    ASSERT_TRUE(c.connected());
    const Json list = result_of(c.ask(execute_line(1, "doc.list")));
    const auto it = std::find_if(list.begin(), list.end(), [](const Json& t) { return t["name"] == "Sketch"; });
    ASSERT_NE(it, list.end()) << list.dump();
    EXPECT_EQ((*it)["path"], nullptr);
    EXPECT_EQ((*it)["dirty"], true);
    quit(c, again, 2, true);
}

// With no display the program says why and fails, instead of running in a window nobody sees.
TEST(Program, WithoutADisplaySaysWhyAndFails) {
    test::TempDir d;
    const fs::path err = d.path / "stderr.txt";
    Program app({}, program_env(d, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}), err);
    EXPECT_EQ(app.wait(std::chrono::seconds(60)), 1);
    EXPECT_EQ(count_in_file(err, "zelto: can't open the window: no display"), 1u);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

std::size_t copies_in(const fs::path& recovery) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator f(recovery, ec); !ec && f != fs::recursive_directory_iterator(); f.increment(ec))
        if (f->path().extension() == ".zelto") ++n;
    return n;
}

// A tool's quit asks nothing and loses nothing: the unsaved document is written as a recovery copy
// that the next start reopens; a quit with nothing unsaved leaves no copy behind.
TEST(Program, QuitByControlKeepsUnsavedWorkForTheNextStart) {
    test::TempDir d;
    const fs::path recovery = d.path / "appdata" / "Zelto" / "Recovery";
    {
        Controlled app(d, {}, program_env(d));
        Conn c(app.port());
        ASSERT_TRUE(c.connected());
        result_of(c.ask(execute_line(1, "file.new", Json{{"name", "Sketch"}})));
        result_of(c.ask(execute_line(2, "node.create", Json{{"type", "rectangle"}, {"width", 50}, {"height", 20}})));
        quit(c, app, 3);
    }
    EXPECT_EQ(copies_in(recovery), 1u);
    Controlled again(d, {}, program_env(d));
    Conn c(again.port());
    ASSERT_TRUE(c.connected());
    const Json list = result_of(c.ask(execute_line(1, "doc.list")));
    const auto it = std::find_if(list.begin(), list.end(), [](const Json& t) { return t["name"] == "Sketch"; });
    ASSERT_NE(it, list.end()) << list.dump();
    EXPECT_EQ((*it)["dirty"], true);
    const Json doc = result_of(c.ask(R"({"id":2,"method":"document.inspect","params":{"depth":1}})"));
    ASSERT_EQ(doc["pages"].size(), 1u) << doc.dump();
    EXPECT_EQ(doc["pages"][0]["children"].size(), 1u) << doc.dump();
    // Nothing unsaved any more: the quit keeps no copy.
    while (true) {
        const Json tabs = result_of(c.ask(execute_line(3, "doc.list")));
        if (tabs.empty()) break;
        result_of(c.ask(execute_line(4, "file.close", Json{{"force", true}})));
    }
    quit(c, again, 5);
    EXPECT_EQ(copies_in(recovery), 0u);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// The names of the first page's layers in the open document.
std::vector<std::string> layer_names(Conn& c, int id) {
    const Json doc = result_of(c.ask(R"({"id":)" + std::to_string(id) + R"(,"method":"document.inspect","params":{"depth":1}})"));
    std::vector<std::string> names;
    if (doc.is_object() && doc.contains("pages") && !doc["pages"].empty())
        for (const Json& child : doc["pages"][0].value("children", Json::array())) names.push_back(child.value("name", ""));
    return names;
}

// Makes the tab of that name the program's current one; false (and why) when no tab has it.
testing::AssertionResult switch_to_tab(Conn& c, int& n, const std::string& name) {
    const Json tabs = result_of(c.ask(execute_line(++n, "doc.list")));
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].value("name", "") == name) {
            result_of(c.ask(execute_line(++n, "doc.switch", Json{{"index", i}})));
            return testing::AssertionSuccess();
        }
    return testing::AssertionFailure() << "no tab " << name << " in " << tabs.dump();
}

bool has_all(const std::vector<std::string>& names, std::initializer_list<const char*> want) {
    return std::all_of(want.begin(), want.end(), [&](const char* w) { return std::find(names.begin(), names.end(), w) != names.end(); });
}

// The hosted-session note beside the host's recovery copy, once one is there.
Json hosted_note(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator f(folder, ec); !ec && f != fs::directory_iterator(); f.increment(ec))
        if (f->path().extension() == ".hosted") {
            std::ifstream in(f->path());
            return json_parse_or_discarded(std::string((std::istreambuf_iterator<char>(in)), {}));
        }
    return nullptr;
}

// A program with its home in `d` and a control connection to it.
struct Driven {
    Controlled app;
    Conn c;
    explicit Driven(const test::TempDir& d) : app(d, {}, program_env(d)), c(app.port()) {}
};

// The program's live status (`collab.peers`), and whether it is live with the file in hand.
Json peers_of(Conn& c, int& n) { return result_of(c.ask(execute_line(++n, "collab.peers"))); }
bool synced(const Json& j) { return j.value("status", "") == "live" && j.value("syncing", false); }

// Joins the link and waits until the program is live in the file: its status then.
Json joined_synced(Conn& c, int& n, const Json& link) {
    result_of(c.ask(execute_line(++n, "collab.join", Json{{"link", link}})));
    Json j;
    (void)testkit::wait_until([&] { return synced(j = peers_of(c, n)); }, std::chrono::seconds(60));
    return j;
}

// A new document named Board hosted on this computer: the host's status.
Json host_board(Conn& c, int& n) {
    result_of(c.ask(execute_line(++n, "file.new", Json{{"name", "Board"}})));
    return result_of(c.ask(execute_line(++n, "collab.host", Json{{"bind", "local"}, {"port", 0}})));
}

// A host that froze and was killed while its guest went on editing: started again, its recovered
// file shared again takes the session up on the same address, and the guest's edits made meanwhile
// reach it without the guest doing anything, the guest staying the same member.
TEST(Program, AKilledHostTakesItsSessionUpAgainAndTheGuestsEditsArrive) {
    using namespace std::chrono_literals;
    test::TempDir hd("zelto-host");
    test::TempDir gd("zelto-guest");
    const fs::path recovery = hd.path / "appdata" / "Zelto" / "Recovery";
    Controlled guest(gd, {}, program_env(gd));
    Conn g(guest.port());
    ASSERT_TRUE(g.connected());
    int n = 1;
    std::uint64_t me = 0;
    std::string address;
    {
        Controlled host(hd, {}, program_env(hd));
        Conn h(host.port());
        ASSERT_TRUE(h.connected());
        result_of(h.ask(execute_line(++n, "file.new", Json{{"name", "Board"}})));
        result_of(h.ask(execute_line(++n, "node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"name", "One"}})));
        const Json hosted = result_of(h.ask(execute_line(++n, "collab.host", Json{{"bind", "local"}, {"port", 0}})));
        ASSERT_EQ(hosted.value("status", ""), "live") << hosted.dump();
        address = hosted.value("address", "");
        const Json joined = joined_synced(g, n, hosted["link"]);
        ASSERT_TRUE(synced(joined)) << joined.dump();
        me = joined["me"].get<std::uint64_t>();
        result_of(g.ask(execute_line(++n, "node.create", Json{{"type", "rectangle"}, {"x", 20}, {"width", 10}, {"height", 10}, {"name", "Two"}})));
        ASSERT_TRUE(testkit::wait_until([&] { return has_all(layer_names(h, ++n), {"One", "Two"}); }, 30s));
        // The copy of the hosted file with its session, holding the guest's first batch.
        const fs::path folder = recovery / std::to_string(host.pid());
        Json note;
        (void)testkit::wait_until([&] {
            note = hosted_note(folder);
            return note.is_object() && note.value("seq", 0) >= 1;
        }, 90s, 100ms);
        ASSERT_TRUE(note.is_object() && note.value("seq", 0) >= 1) << note.dump();
        EXPECT_EQ(note["token"].get<std::string>().rfind("zelto-aes256gcm:", 0), 0u) << "the token is kept protected";

        // Frozen: the guest's next edits wait unconfirmed; then the host is killed.
        host.signal(SIGSTOP);
        result_of(g.ask(execute_line(++n, "node.create", Json{{"type", "rectangle"}, {"x", 40}, {"width", 10}, {"height", 10}, {"name", "Three"}})));
        result_of(g.ask(execute_line(++n, "node.create", Json{{"type", "ellipse"}, {"x", 60}, {"width", 10}, {"height", 10}, {"name", "Four"}})));
        host.signal(SIGKILL);
        (void)host.wait(std::chrono::seconds(60));
    }
    Json lost;
    (void)testkit::wait_until([&] {
        lost = peers_of(g, n);
        return lost.value("status", "") != "live";
    }, 30s);
    EXPECT_EQ(lost.value("status", ""), "reconnecting") << lost.dump();

    Controlled again(hd, {}, program_env(hd));
    Conn h(again.port());
    ASSERT_TRUE(h.connected());
    ASSERT_TRUE(switch_to_tab(h, n, "Board"));
    const Json shared = result_of(h.ask(execute_line(++n, "collab.host", Json{{"bind", "local"}})));
    ASSERT_EQ(shared.value("status", ""), "live") << shared.dump();
    EXPECT_EQ(shared.value("address", ""), address) << "the same address as before";
    EXPECT_TRUE(testkit::wait_until([&] { return has_all(layer_names(h, ++n), {"One", "Two", "Three", "Four"}); }, 90s))
        << "the guest's edits made while the host was gone reach it";
    const Json rejoined = peers_of(g, n);
    EXPECT_EQ(rejoined.value("status", ""), "live") << rejoined.dump();
    EXPECT_EQ(rejoined.value("me", std::uint64_t{0}), me) << "the guest is the member it was";
    EXPECT_EQ(peers_of(h, n).value("peers", Json::array()).size(), 1u);
    quit(g, guest, ++n, true);
    quit(h, again, ++n, true);
}

// Frozen and killed as soon as it answered with its link: the hosted file's copy and its session's note
// are on the disk already, so started again and shared again, it is the same session on the same address,
// which someone given the link before the kill joins.
TEST(Program, AHostKilledRightAfterGivingItsLinkComesBackAsTheSameSession) {
    using namespace std::chrono_literals;
    test::TempDir hd("zelto-host");
    int n = 1;
    Json hosted;
    {
        Driven host(hd);
        ASSERT_TRUE(host.c.connected());
        hosted = host_board(host.c, n);
        host.app.signal(SIGSTOP);
        ASSERT_EQ(hosted.value("status", ""), "live") << hosted.dump();
        const fs::path folder = hd.path / "appdata" / "Zelto" / "Recovery" / std::to_string(host.app.pid());
        EXPECT_TRUE(hosted_note(folder).is_object()) << "the session's note is there before its link is out";
        host.app.signal(SIGKILL);
        (void)host.app.wait(std::chrono::seconds(60));
    }
    Driven again(hd);
    Conn& h = again.c;
    ASSERT_TRUE(h.connected());
    ASSERT_TRUE(switch_to_tab(h, n, "Board"));
    const Json shared = result_of(h.ask(execute_line(++n, "collab.host", Json{{"bind", "local"}})));
    ASSERT_EQ(shared.value("status", ""), "live") << shared.dump();
    EXPECT_EQ(shared.value("address", ""), hosted.value("address", "")) << "the same address as before";
    test::TempDir gd("zelto-guest");
    Driven guest(gd);
    ASSERT_TRUE(guest.c.connected());
    const Json joined = joined_synced(guest.c, n, hosted["link"]);
    EXPECT_TRUE(synced(joined)) << "the link given before the kill joins: " << joined.dump();
    quit(guest.c, guest.app, ++n, true);
    quit(h, again.app, ++n, true);
}

// Whether the folder holds a file with that extension (a note beside a recovery copy).
bool has_note(const fs::path& folder, const char* extension) {
    std::error_code ec;
    for (fs::directory_iterator f(folder, ec); !ec && f != fs::directory_iterator(); f.increment(ec))
        if (f->path().extension() == extension) return true;
    return false;
}

// A guest killed while in a session another app hosts, after it made a layer there or before it changed
// anything: started again, its tab rejoins that session as the member it was, with what it made there,
// and what it makes next reaches the host.
void guest_killed_in_a_session_rejoins(bool changed_first) {
    using namespace std::chrono_literals;
    test::TempDir hd("zelto-host");
    test::TempDir gd("zelto-guest");
    Driven host(hd);
    Conn& h = host.c;
    ASSERT_TRUE(h.connected());
    int n = 1;
    const Json hosted = host_board(h, n);
    ASSERT_EQ(hosted.value("status", ""), "live") << hosted.dump();
    std::uint64_t me = 0;
    {
        Driven guest(gd);
        Conn& g = guest.c;
        ASSERT_TRUE(g.connected());
        const Json joined = joined_synced(g, n, hosted["link"]);
        ASSERT_TRUE(synced(joined)) << joined.dump();
        me = joined["me"].get<std::uint64_t>();
        if (changed_first) {
            result_of(g.ask(execute_line(++n, "node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"name", "Before"}})));
            ASSERT_TRUE(testkit::wait_until([&] { return has_all(layer_names(h, ++n), {"Before"}); }, 60s));
        }
        // The guest's copy of its tab, with the note that names its session, changed or not.
        const fs::path folder = gd.path / "appdata" / "Zelto" / "Recovery" / std::to_string(guest.app.pid());
        ASSERT_TRUE(testkit::wait_until([&] { return has_note(folder, ".online"); }, 90s, 100ms)) << "no note for the tab";
        guest.app.signal(SIGKILL);
        (void)guest.app.wait(std::chrono::seconds(60));
    }
    Driven again(gd);
    Conn& g = again.c;
    ASSERT_TRUE(g.connected());
    Json back;
    (void)testkit::wait_until([&] { return synced(back = peers_of(g, n)); }, 90s);
    ASSERT_TRUE(synced(back)) << "the recovered tab is in the session again: " << back.dump();
    EXPECT_EQ(back.value("me", std::uint64_t{0}), me) << "as the member it was";
    if (changed_first) {
        EXPECT_TRUE(has_all(layer_names(g, ++n), {"Before"})) << testing::PrintToString(layer_names(g, ++n));
        result_of(g.ask(execute_line(++n, "node.create", Json{{"type", "rectangle"}, {"x", 20}, {"width", 10}, {"height", 10}, {"name", "After"}})));
        EXPECT_TRUE(testkit::wait_until([&] { return has_all(layer_names(h, ++n), {"Before", "After"}); }, 60s))
            << testing::PrintToString(layer_names(h, ++n));
    }
    quit(g, again.app, ++n, true);
    quit(h, host.app, ++n, true);
}

TEST(Program, AGuestKilledInASessionAnotherAppHostsRejoinsItWhenStartedAgain) { guest_killed_in_a_session_rejoins(true); }

TEST(Program, AGuestKilledBeforeItChangedAnythingRejoinsWhenStartedAgain) { guest_killed_in_a_session_rejoins(false); }

// Frozen and killed a moment after its hub confirmed a guest's layer (the moment is the case), before
// a copy could follow: started again, the host's recovered file shared again has the confirmed layer
// from the journal beside its copy, and the guest's layer made while it was frozen arrives.
class KilledAfterConfirming : public ::testing::TestWithParam<int> {};

TEST_P(KilledAfterConfirming, TheProgramsHostLosesNoConfirmedBatchAndTakesTheGuestsWaitingOne) {
    using namespace std::chrono_literals;
    test::TempDir hd("zelto-host");
    test::TempDir gd("zelto-guest");
    Controlled guest(gd, {}, program_env(gd));
    Conn g(guest.port());
    ASSERT_TRUE(g.connected());
    int n = 1;
    const auto layer = [&](const char* name) {
        result_of(g.ask(execute_line(++n, "node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"name", name}})));
    };
    std::string address;
    {
        Controlled host(hd, {}, program_env(hd));
        Conn h(host.port());
        ASSERT_TRUE(h.connected());
        const Json hosted = host_board(h, n);
        ASSERT_EQ(hosted.value("status", ""), "live") << hosted.dump();
        address = hosted.value("address", "");
        ASSERT_TRUE(synced(joined_synced(g, n, hosted["link"])));
        layer("Confirmed");
        ASSERT_TRUE(testkit::wait_until([&] { return has_all(layer_names(h, ++n), {"Confirmed"}); }, 60s));
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
        host.signal(SIGSTOP);
        layer("Waiting");
        host.signal(SIGKILL);
        (void)host.wait(std::chrono::seconds(60));
    }
    Controlled again(hd, {}, program_env(hd));
    Conn h(again.port());
    ASSERT_TRUE(h.connected());
    ASSERT_TRUE(switch_to_tab(h, n, "Board"));
    // Before any guest is back: what it confirmed came back from its own disk.
    EXPECT_TRUE(has_all(layer_names(h, ++n), {"Confirmed"})) << testing::PrintToString(layer_names(h, ++n));
    const Json shared = result_of(h.ask(execute_line(++n, "collab.host", Json{{"bind", "local"}})));
    ASSERT_EQ(shared.value("status", ""), "live") << shared.dump();
    EXPECT_EQ(shared.value("address", ""), address) << "the same address as before";
    EXPECT_TRUE(testkit::wait_until([&] { return has_all(layer_names(h, ++n), {"Confirmed", "Waiting"}); }, 90s))
        << "the host lacks a layer: " << testing::PrintToString(layer_names(h, ++n));
    EXPECT_TRUE(testkit::wait_until([&] { return has_all(layer_names(g, ++n), {"Confirmed", "Waiting"}); }, 90s))
        << "the guest lacks a layer: " << testing::PrintToString(layer_names(g, ++n));
    EXPECT_TRUE(testkit::wait_until([&] { return peers_of(g, n).value("status", "") == "live"; }, 60s));
    quit(g, guest, ++n, true);
    quit(h, again, ++n, true);
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledAfterConfirming, ::testing::Values(0, 100, 500),
                         [](const ::testing::TestParamInfo<int>& p) { return "After" + std::to_string(p.param) + "ms"; });

// A quit on a disk slower than the quit's own limit of 4 s: it waits for the copy of the unsaved work,
// and the next start has the last edit made before the quit.
TEST(Program, AQuitOnASlowDiskWaitsForTheCopyAndTheNextStartHasTheLastEdit) {
    test::TempDir d;
    const fs::path err = d.path / "slow-disk-stderr.txt";
    {
        Controlled app(d, {}, program_env(d, {"ZELTO_SLOW_RECOVERY_WRITES=6000"}), err);
        Conn c(app.port());
        ASSERT_TRUE(c.connected());
        result_of(c.ask(execute_line(1, "file.new", Json{{"name", "Sketch"}})));
        result_of(c.ask(execute_line(
            2, "node.create", Json{{"type", "rectangle"}, {"name", "Last edit"}, {"width", 50}, {"height", 20}})));
        quit(c, app, 3);
    }
    EXPECT_EQ(count_in_file(err, "leaving without waiting longer"), 0u);
    Controlled again(d, {}, program_env(d));
    Conn c(again.port());
    ASSERT_TRUE(c.connected());
    int n = 0;
    ASSERT_TRUE(switch_to_tab(c, n, "Sketch"));
    EXPECT_EQ(layer_names(c, ++n), std::vector<std::string>{"Last edit"});
    quit(c, again, ++n, true);
}

}  // namespace
}  // namespace zelto
