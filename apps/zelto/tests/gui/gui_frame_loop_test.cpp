// The frame loop never waits for what it starts: with an image copied to the clipboard through xclip
// (whose server keeps the selection), with a file chooser open, with a paste reading the clipboard's
// image from a tool that takes its time, with the desktop told to open invite links here, with a server
// holding its answer to a request from the palette or a control client, with a large file being read
// for an open (chosen, recent, for a new window or named at start), with a widget's long click in the
// player, and with a long plugin run started from the window each way but the menu's own run, the window
// draws frames and answers its control channel while the other program or the run goes on; quitting
// during a read does not wait for it. The clipboard holds the image afterwards; the
// chooser's answer opens its file, and one still open ends with the program; Cancel leaves the document
// as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_server.hpp"
#include "gui_main_menu.hpp"
#include "gui_panel_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/sanitizers.hpp"
#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

// A desktop tool on the PATH that says it is up, then waits for its answer on a pipe the test writes and
// ends with `reply` (a shell line over the answer, "$answer").
struct WaitingTool {
    fs::path dir;
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    WaitingTool(const std::string& tool, const std::string& reply)
        : dir(fs::temp_directory_path() / ("zelto_gui_waiting_" + tool + "_" + std::to_string(::getpid()))) {
        fs::create_directories(dir / "bin");
        ::mkfifo((dir / "answer").c_str(), 0600);
        const std::string at = dir.string();
        std::ofstream(dir / "bin" / tool) << "#!/bin/sh\n"
                                             ": > '" << at << "/up'\n"
                                             "read answer < '" << at << "/answer'\n"
                                             ": > '" << at << "/done'\n"
                                          << reply << "\n";
        fs::permissions(dir / "bin" / tool, fs::perms::owner_all);
        ::setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
    }
    ~WaitingTool() {
        ::setenv("PATH", old_path.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    bool up() const { return fs::exists(dir / "up"); }
    void reset() {
        std::error_code ec;
        fs::remove(dir / "up", ec);
        fs::remove(dir / "done", ec);
    }
    bool done() const { return fs::exists(dir / "done"); }
    // Opening the pipe waits for the tool reading it, which is up by then.
    void answer(const fs::path& p) { std::ofstream(dir / "answer") << p.string() << "\n"; }
};

// Adds a rectangle, then loops until its fuel or time runs out: on every run, or (`panel`) only on the
// events of the panel its first run shows.
std::string looping_wat(bool panel) {
    test::PluginWatData data;
    const auto place = [&](std::string_view text) {
        const auto [where, size] = data.place(text);
        return "(i32.const " + std::to_string(where) + ") (i32.const " + std::to_string(size) + ")";
    };
    const std::string shown = place(R"({"title": "Looper", "controls": [{"name": "go", "type": "button", "label": "Loop"}]})");
    const std::string create = place("node.create");
    const std::string rect = place(R"({"type":"rectangle","x":0,"y":300,"width":40,"height":40})");
    const std::string loop = "(drop (call $call " + create + " " + rect + ")) (loop $again (br $again))";
    const std::string body = panel ? "(global.set $n (i32.add (global.get $n) (i32.const 1)))\n"
                                     "    (if (i32.eq (global.get $n) (i32.const 1)) (then (drop (call $show " +
                                         shown + "))) (else " + loop + "))"
                                   : loop;
    return R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "ui_show" (func $show (param i32 i32) (result i32)))
  (memory (export "memory") 1)
  (global $n (mut i32) (i32.const 0))
)" + data.segments +
           "  (func (export \"zelto_run\") (param i32) (result i32)\n    " + body + "\n    (i32.const 0)\n  )\n)\n";
}

// A 120 × 60 widget with one target, "spin"; its insertion draws it, a click on the target loops for
// good, or (`at_once`) its insertion does; `counts`: a click counts to ten million instead and draws the
// target green after.
std::string looping_widget_c(bool at_once, bool counts = false) {
    const std::string drawn = R"("{\"state\":{},\"root\":{\"type\":\"frame\",\"name\":\"Spinner\",\"width\":120,\"height\":60,"
    "\"fill\":\"#FFFFFF\",\"children\":[{\"type\":\"rectangle\",\"name\":\"Spin\",\"target\":\"spin\",\"x\":0,\"y\":0,"
    "\"width\":120,\"height\":60,\"fill\":\"#)";
    return std::string(R"(
#define IMPORT(n) __attribute__((import_module("zelto"), import_name(n)))
IMPORT("reply_read") int zelto_reply_read(char*, int);
IMPORT("widget_render") int zelto_widget_render(const char*, int);
static char input[16384];
static const char kDrawn[] = )") + drawn + R"(2255CC\"}]}}";
static const char kAfter[] = )" + drawn + R"(22AA44\"}]}}";
static int has(const char* hay, int n, const char* needle) {
    int m = 0;
    while (needle[m]) ++m;
    for (int i = 0; i + m <= n; ++i) {
        int j = 0;
        while (j < m && hay[i + j] == needle[j]) ++j;
        if (j == m) return 1;
    }
    return 0;
}
__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int n = zelto_reply_read(input, sizeof input);
    volatile int forever = 1;
    const int clicked = has(input, n, "\"target\":\"spin\"");
    (void)clicked;
    if ()" + (at_once ? "1" : "clicked") + ") " +
           (counts ? "for (volatile int i = 0; i < 10000000; i = i + 1) {}\n    if (clicked) return zelto_widget_render(kAfter, sizeof kAfter - 1);"
                   : "while (forever) {}") + R"(
    return zelto_widget_render(kDrawn, sizeof kDrawn - 1);
}
)";
}

// An SVG of 120,000 squares: reading and laying it out takes seconds, long enough to watch the window
// meanwhile.
void write_many_squares(const fs::path& file) {
    std::ofstream out(file);
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="3000">)";
    for (int i = 0; i < 120'000; ++i)
        out << "<rect x=\"" << i % 400 * 10 << "\" y=\"" << i / 400 * 10 << R"(" width="8" height="8" fill="#3366FF"/>)";
    out << "</svg>";
}

// An SVG of short texts, each laid out as its layer is made: its read takes many seconds more than the
// program allows itself for quitting. An optimised program reads them some fifteen times faster.
#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
constexpr int kManyTexts = 20'000;
#else
constexpr int kManyTexts = 250'000;
#endif
void write_many_texts(const fs::path& file) {
    std::ofstream out(file);
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="3000">)";
    for (int i = 0; i < kManyTexts; ++i)
        out << "<text x=\"" << i % 400 * 10 << "\" y=\"" << i / 400 * 10 << "\" font-size=\"8\">Word " << i << "</text>";
    out << "</svg>";
}

// The plugin a test directory server lists.
DirectoryEntry tidy_entry() {
    DirectoryEntry tidy;
    tidy.id = "tidy";
    tidy.name = "Tidy";
    tidy.version = "1.2.0";
    tidy.description = "Tidies layer names";
    tidy.author = "Ann";
    tidy.api = 1;
    tidy.access = "read";
    tidy.bytes = 100;
    tidy.sha256 = std::string(64, 'a');
    tidy.versions = {"1.2.0"};
    return tidy;
}

// A request sent on a control connection of its own, on a thread, so the test's own connection goes on
// asking while it waits for its answer.
class SecondClient {
public:
    // A request of another method than running a command.
    struct Method {
        std::string name;
    };
    SecondClient(std::uint16_t port, const std::string& command, const Json& params)
        : SecondClient(port, Method{"engine.execute"}, Json{{"command", command}, {"params", params}}) {}
    SecondClient(std::uint16_t port, const Method& method, const Json& params)
        : thread_([this, port, line = Json{{"id", 1}, {"method", method.name}, {"params", params}, {"token", kToken}}.dump()] {
              testkit::LineConnection conn(port, 1, std::chrono::milliseconds(0), std::chrono::seconds(240));
              std::optional<std::string> got = conn.ask(line);
              std::lock_guard lock(m_);
              reply_ = got ? json_parse_or_discarded(*got) : Json();
              answered_ = true;
          }) {}
    ~SecondClient() { thread_.join(); }
    bool answered() {
        std::lock_guard lock(m_);
        return answered_;
    }
    Json reply() {
        std::lock_guard lock(m_);
        return reply_;
    }

private:
    std::mutex m_;
    bool answered_ = false;  // under m_
    Json reply_;             // under m_
    std::thread thread_;
};

// A run a hand ends gets a limit no busy machine reaches first.
constexpr int kRunEndedByHandMs = 600'000;

class FrameLoop : public PanelWindow {
protected:
    // Before the program starts, so it inherits the PATH: a chooser that prints the path it is given, and a
    // clipboard reader that prints the file at that path.
    WaitingTool chooser{"zenity", "[ -n \"$answer\" ] || exit 1\necho \"$answer\""};
    WaitingTool paster{"wl-paste", "cat \"$answer\""};
    test::TempDir scratch;

    bool import_wat(const std::string& manifest, const std::string& wat) {
        const auto bytes = test::plugin_wat_assemble(scratch.path, "plugin", wat);
        if (bytes.empty()) return false;
        app().execute("plugin.import", Json{{"manifest", json_parse(manifest)}, {"wasm", base64_encode(bytes)}});
        return true;
    }
    bool import_widget(const std::string& id, const std::string& name, bool at_once, bool counts = false) {
        const auto bytes = test::plugin_c_build(scratch.path, id, looping_widget_c(at_once, counts));
        if (bytes.empty()) return false;
        const Json manifest{{"id", id},       {"name", name},     {"version", "1"}, {"main", "w.wasm"},
                            {"api", 3},       {"widget", true},   {"permissions", {{"access", "write"}}},
                            {"commands", Json::array({Json{{"id", "draw"}, {"label", "Draw"}}})}};
        app().execute("plugin.import", Json{{"manifest", manifest}, {"wasm", base64_encode(bytes)}});
        return true;
    }
    // A hand's click in the middle of the box, with frames between the move, the press and the release
    // and no settling after it: the window asks for every frame while a run goes on.
    void hand_click(const Box& b) {
        input_->move(origin_.first + static_cast<int>(b.cx()), origin_.second + static_cast<int>(b.cy()));
        input_->flush();
        app().await_frames(2);
        input_->button(1, true);
        input_->flush();
        app().await_frames(1);
        input_->button(1, false);
        input_->flush();
    }
    void open_menu(const std::string& menu) {
        ASSERT_TRUE(app().call("ui.set", Json{{"mainMenu", menu}}).is_object());
        settle();
    }
    bool frames_until(const std::function<bool()>& ok) { return app().frames_until(ok, std::chrono::seconds(30), 200); }
    // While something beside the loop waits (`what`): a hand's pointer moves are drawn in frames, a control
    // request is answered, and `waiting` still holds when the answer comes.
    void live_while(const std::string& what, const std::function<bool()>& waiting) {
        for (int i = 0; i < 3; ++i) {
            const std::uint64_t before = app().frames_drawn();
            input_->move(origin_.first + 40 + 30 * i, origin_.second + 200);
            input_->flush();
            app().await_frames(2);
            EXPECT_GT(app().frames_drawn(), before) << "no frame drawn while " << what;
            EXPECT_TRUE(app().call("app.title").is_string()) << "no answer while " << what;
            EXPECT_TRUE(waiting()) << "it ended before the answer came, while " << what;
        }
    }
    // Whether a file is being read for an open or an import, or waits for its turn.
    bool reading() { return !app().call("ui.inspect").value("fileReads", Json::array()).empty(); }
    // The program's file reads wait before they begin until let go: a loaded machine's slow moves could
    // outlast a read, and the test would look at the window after the read.
    void hold_reads(bool held) { (void)app().call("ui.set", Json{{"holdFileReads", held}}); }
    // While the client's request waits for a file held from its read (`what`) the window stays live; then
    // the read is let go and its answer comes, a success, given back.
    Json answered_once_read(SecondClient& client, const std::string& what, const std::string& shot) {
        live_while(what, [&] { return !client.answered(); });
        (void)app().screenshot(shot);
        hold_reads(false);
        EXPECT_TRUE(app().frames_until([&] { return client.answered(); }, std::chrono::seconds(240), 20))
            << "never answered after " << what;
        const Json reply = client.reply();
        EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
        return reply;
    }
    // The palette's row found by the letters typed, run by Return.
    void palette_row(std::string_view letters, const std::string& shot) {
        chord({"Control_L"}, "k");
        inspect_until([](const Json& j) { return j["palette"] == true; });
        type_letters(letters);
        settle();
        (void)app().screenshot(shot);
        tap("Return");
        inspect_until([](const Json& j) { return j["palette"] == false; });
    }
    // While the run of `name` goes on: a hand's pointer moves are drawn in frames and a control request
    // is answered, the run still going when the answer comes; then a hand's Cancel ends it and leaves the
    // document with the layers and undo steps it had.
    void live_through_run_then_cancel(const std::string& name, std::size_t layers, std::uint64_t depth,
                                      const std::string& shot) {
        const std::string title = "Running " + name;
        ASSERT_TRUE(frames_until([&] { return !widgets(Role::Dialog, title).empty(); })) << "no progress window for " << name;
        const std::uint64_t before = app().frames_drawn();
        input_->move(origin_.first + 40, origin_.second + 200);
        input_->flush();
        const Json answered = app().call("ui.inspect");
        EXPECT_TRUE(answered.is_object()) << "no answer while " << name << " ran";
        EXPECT_FALSE(widgets(Role::Dialog, title).empty()) << name << " ended before the answer came";
        app().await_frames(2);
        EXPECT_GT(app().frames_drawn(), before) << "no frame drawn while " << name << " ran";
        (void)app().screenshot(shot);
        const Box running = widget(Role::Dialog, title);
        app().await_frames(2);
        hand_click(widget_from(Role::PushButton, "Cancel", running.x0));
        EXPECT_TRUE(frames_until([&] { return widgets(Role::Dialog, title).empty(); })) << name << " never ended";
        settle();
        EXPECT_EQ(page_children(), layers) << "the rectangle " << name << " made stayed";
        EXPECT_EQ(undo_depth(), depth) << "a cancelled run of " << name << " is an undo step";
    }
    // Plays the prototype from the widget: where the player draws its blue target, none when it draws none.
    std::optional<std::pair<int, int>> present_widget(const Json& widget, const std::string& shot) {
        app().execute("proto.present", Json{{"start", widget}});
        inspect_until([](const Json& j) { return j["presenting"] == true; });
        std::optional<std::pair<int, int>> blue;
        (void)shot_until(shot, [&](const Pixmap& p) {
            for (std::uint32_t y = 0; y < p.height && !blue; y += 4)
                for (std::uint32_t x = 0; x < p.width && !blue; x += 4)
                    if (color_near(p, x, y, 0x2255CC)) blue = std::pair{static_cast<int>(x) + 8, static_cast<int>(y) + 8};
            return blue.has_value();
        });
        return blue;
    }
    // The clipboard's bytes of `target` as another program reads them; none when the reader is missing.
    std::optional<std::string> clipboard_of(const std::string& target) {
        const std::string cmd =
            "DISPLAY=" + screen_->display() + " timeout 10 xclip -selection clipboard -t " + target + " -o";
        std::string bytes;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return std::nullopt;
        char buf[8192];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) bytes.append(buf, n);
        if (::pclose(pipe) != 0) return std::nullopt;
        return bytes;
    }
};

// The clipboard tools serving this screen: their pids.
std::vector<int> clipboard_servers(const std::string& display) {
    std::vector<int> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string program;
        if (!std::getline(comm, program) || program != "xclip") continue;
        std::ifstream env_file(entry.path() / "environ", std::ios::binary);
        const std::string env((std::istreambuf_iterator<char>(env_file)), std::istreambuf_iterator<char>());
        if (env.find("DISPLAY=" + display + std::string(1, '\0')) == std::string::npos) continue;
        out.push_back(std::stoi(name));
    }
    return out;
}

TEST_F(FrameLoop, CopyAsPngUnderXclipReturnsAtOnceAndTheClipboardHoldsThePng) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(std::system("command -v xclip >/dev/null 2>&1") == 0, "xclip is not installed");
    ZELTO_STEP(keyboard_to_canvas());
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    // Serving the selection holds nothing of the copy: the window goes on
    // drawing and answering.
    chord({"Control_L", "Shift_L"}, "c");
    const std::uint64_t before = app().frames_drawn();
    input_->move(origin_.first + 40, origin_.second + 200);
    input_->flush();
    app().await_frames(2);
    EXPECT_GT(app().frames_drawn(), before);
    EXPECT_TRUE(app().call("app.title").is_string());
    std::optional<std::string> image;
    inspect_until([&](const Json&) {
        image = clipboard_of("image/png");
        return image && image->starts_with("\x89PNG\r\n\x1a\n");
    });
    ASSERT_TRUE(image.has_value()) << "no PNG on the clipboard";
    ASSERT_TRUE(image->starts_with("\x89PNG\r\n\x1a\n")) << image->substr(0, 16);
    const auto targets = clipboard_of("TARGETS");
    ASSERT_TRUE(targets.has_value());
    EXPECT_NE(targets->find("image/png"), std::string::npos) << *targets;
    // The red 200 × 100 rectangle at 2 pixels a unit, every pixel opaque red.
    const auto decoded = render_decode_image(std::span(reinterpret_cast<const std::uint8_t*>(image->data()), image->size()),
                                             ColorProfile::srgb);
    ASSERT_TRUE(decoded.has_value()) << "the PNG does not decode";
    ASSERT_EQ(decoded->pixmap.width, 400u);
    ASSERT_EQ(decoded->pixmap.height, 200u);
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{200u, 100u}, std::pair{399u, 199u}}) {
        const std::uint8_t* px = decoded->pixmap.pixel(x, y);
        EXPECT_EQ(std::vector<std::uint8_t>(px, px + 4), (std::vector<std::uint8_t>{0xFF, 0, 0, 0xFF})) << x << "," << y;
    }
    (void)app().screenshot("frame_loop_copied_png");
    // The program serves the copy itself: no clipboard tool was started for it, and none is left at quit.
    const std::vector<int> tools = clipboard_servers(screen_->display());
    EXPECT_TRUE(tools.empty()) << "a clipboard tool serves the copy: pid " << tools.front();
    EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(app().wait_exit(std::chrono::seconds(120)), 0) << app().stderr_tail();
    EXPECT_TRUE(clipboard_servers(screen_->display()).empty());
}

TEST_F(FrameLoop, AnOpenFileChooserLeavesTheWindowDrawingAndItsAnswerOpensTheFile) {
    if (!started()) return;
    const fs::path file = scratch.path / "chosen.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">)"
                           R"(<rect width="80" height="40" fill="#3366FF"/></svg>)";
    ZELTO_STEP(keyboard_to_canvas());
    chord({"Control_L"}, "o");
    ASSERT_TRUE(frames_until([&] { return chooser.up(); })) << "Ctrl+O showed no chooser";
    // The chooser waits for its answer; meanwhile a hand's moves are drawn and the channel answers.
    ZELTO_STEP(live_while("the chooser was open", [&] { return !chooser.done(); }));
    (void)app().screenshot("frame_loop_chooser_open");
    chooser.answer(file);
    (void)inspect_until([&](const Json&) {
        const Json t = app().call("app.title");
        return t.is_string() && t.get<std::string>().find("chosen") != std::string::npos;
    });
    EXPECT_NE(app().call("app.title").get<std::string>().find("chosen"), std::string::npos)
        << "the chosen file did not open: " << app().call("app.title").dump();
    (void)app().screenshot("frame_loop_chooser_answered");

    // A chooser still open as the program quits ends with it: the quit (the fixture's) does not wait for it.
    chooser.reset();
    chord({"Control_L"}, "o");
    ASSERT_TRUE(frames_until([&] { return chooser.up(); })) << "Ctrl+O showed no chooser the second time";
}

TEST_F(FrameLoop, APasteWaitingForTheClipboardToolLeavesTheWindowDrawingAndPastesItsAnswer) {
    if (!started()) return;
    // A 120 × 80 green image as the clipboard tool hands it over.
    const fs::path pam = scratch.path / "clipboard.pam";
    {
        std::ofstream out(pam, std::ios::binary);
        out << "P7\nWIDTH 120\nHEIGHT 80\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (int i = 0; i < 120 * 80; ++i) out << std::string("\x20\xB0\x40\xFF", 4);
    }
    ZELTO_STEP(keyboard_to_canvas());
    const std::size_t layers = page_children();
    chord({"Control_L"}, "v");
    ASSERT_TRUE(frames_until([&] { return paster.up(); })) << "Ctrl+V read no clipboard image";
    // The reader waits; meanwhile a hand's moves are drawn, the channel answers and nothing is pasted yet.
    ZELTO_STEP(live_while("the clipboard was read", [&] { return !paster.done(); }));
    EXPECT_EQ(page_children(), layers) << "pasted before the clipboard answered";
    (void)app().screenshot("frame_loop_paste_waiting");
    // Its answer goes on with the paste: the image, as a layer of its size on top.
    paster.answer(pam);
    const Json pasted = placed_at_top(layers);
    ASSERT_TRUE(pasted.is_object()) << "the clipboard's image was not pasted";
    EXPECT_EQ(pasted.value("name", ""), "Pasted image");
    EXPECT_EQ(pasted.value("width", 0.0), 120.0);
    EXPECT_EQ(pasted.value("height", 0.0), 80.0);
    settle();
    (void)app().screenshot("frame_loop_paste_answered");
    // The right panel's header names the kind users see, as the layers list's icon does.
    EXPECT_FALSE(widgets(Role::Grouping, "Image").empty()) << "the pasted picture's header is not \"Image\"";
}

// The desktop's tool that makes this program the opener of invite links waits for its answer.
class FrameLoopLinks : public FrameLoop {
protected:
    WaitingTool mime{"xdg-mime", "exit 0"};
};

TEST_F(FrameLoopLinks, RegisteringInviteLinksLeavesTheWindowDrawingWhileTheDesktopToolRuns) {
    if (!started()) return;
    // While the desktop's tool makes the handler the default, a hand's moves are drawn and the channel answers.
    const auto tool_waits = [&] { return !mime.done(); };
    // Unasked, the program takes the links at start.
    ASSERT_TRUE(frames_until([&] { return mime.up(); })) << "the start registered no invite links";
    ZELTO_STEP(live_while("xdg-mime ran at start", tool_waits));
    mime.answer("done");
    ASSERT_TRUE(frames_until([&] { return mime.done(); })) << "xdg-mime never ended";
    mime.reset();

    // The palette's row switches them off (no tool), then on again: the tool waits, the window goes on.
    ZELTO_STEP(keyboard_to_canvas());
    ZELTO_STEP(palette_row("invite links", "frame_loop_links_palette"));
    EXPECT_FALSE(mime.up()) << "switching the links off ran the tool";
    ZELTO_STEP(palette_row("invite links", "frame_loop_links_palette"));
    ASSERT_TRUE(frames_until([&] { return mime.up(); })) << "the palette's row started no xdg-mime";
    ZELTO_STEP(live_while("xdg-mime ran from the palette", tool_waits));
    (void)app().screenshot("frame_loop_links_waiting");
    mime.answer("done");
    EXPECT_TRUE(frames_until([&] { return mime.done(); })) << "xdg-mime never ended";
}

TEST_F(FrameLoop, AServerRequestFromThePaletteLeavesTheWindowDrawingUntilItsAnswerComes) {
    if (!started()) return;
    // The directory's server answers its listing only once the test opens its gate.
    const DirectoryEntry tidy = tidy_entry();
    using test::expect_msg;
    using test::send_msg;
    const auto listing = [&](bool gated) {
        test::FakeScript script{expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{false}}), expect_msg()};
        if (gated) script.push_back(test::wait_at_gate());
        // The held answer lists one plugin more than the first.
        DirectoryEntry stamp = tidy;
        stamp.id = "stamp";
        stamp.name = "Stamp";
        script.push_back(send_msg(PluginsReply{manage::plugins::Listed{
            gated ? std::vector<DirectoryEntry>{tidy, stamp} : std::vector<DirectoryEntry>{tidy}}}));
        return script;
    };
    test::FakeServer server({listing(false), listing(true)});
    // A first listing, asked by a script, makes it the server the palette's row browses.
    const Json first = app().execute("plugin.directory.list", Json{{"server", "ws://" + server.address().host_port + "/"}});
    ASSERT_EQ(first.value("plugins", Json::array()).size(), 1u) << first.dump();
    ZELTO_STEP(keyboard_to_canvas());
    ZELTO_STEP(palette_row("browse plugin directory", "frame_loop_server_palette"));
    ASSERT_TRUE(frames_until([&] { return server.at_gate(); }))
        << "the palette's row asked the server nothing: " << app().call("ui.inspect")["lastError"];
    // The listing waits at the server; meanwhile a hand's moves are drawn, the channel answers, and the run
    // waiting is no failure.
    ZELTO_STEP(live_while("the server had the request",
                          [&] { return app().call("ui.inspect")["lastError"] == nullptr; }));
    (void)app().screenshot("frame_loop_server_waiting");
    // The answer finishes the run: the Plugins window's Browse tab lists both plugins the server offered.
    server.open_gate();
    ASSERT_TRUE(frames_until([&] { return server.connections_done() >= 2; })) << "the request never ended";
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}, {"pluginsTab", "browse"}}).is_object());
    EXPECT_TRUE(frames_until([&] { return widgets(Role::PushButton, "Install").size() == 2; }))
        << "the listing did not come: " << app().call("ui.inspect")["lastError"];
    (void)app().screenshot("frame_loop_server_answered");
}

TEST_F(FrameLoop, ALongRunStartedEachWayLeavesTheWindowLiveAndCancelLeavesNothing) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(
        import_wat(R"({"id": "spin", "name": "Spinner", "version": "1", "main": "p.wasm", "permissions": {"access": "write"},)"
                   R"( "commands": [{"id": "go", "label": "Go"}]})",
                   looping_wat(false)) &&
            import_wat(R"({"id": "looper", "name": "Looper", "version": "1", "main": "p.wasm", "permissions": {"access": "write"},)"
                       R"( "commands": [{"id": "open", "label": "Open looper"}]})",
                       looping_wat(true)),
        "wat2wasm is not installed");
    (void)app().call("ui.set", Json{{"pluginRunLimit", kRunEndedByHandMs}});
    const std::uint64_t depth = undo_depth();
    const std::size_t layers = page_children();

    // The menu's own run, cancelled, then the same again as "Run last plugin".
    ZELTO_STEP(open_menu("Plugins"));
    hand_click(widget(Role::MenuItem, "Spinner"));
    ZELTO_STEP(live_through_run_then_cancel("Spinner", layers, depth, "frame_loop_run"));
    ZELTO_STEP(open_menu("Plugins"));
    hand_click(widget(Role::MenuItem, "Run last plugin"));
    ZELTO_STEP(live_through_run_then_cancel("Spinner", layers, depth, "frame_loop_run_last"));

    // A panel's button: the panel's first run shows it at once, its event loops.
    ZELTO_STEP(open_menu("Plugins"));
    hand_click(widget(Role::MenuItem, "Looper"));
    ASSERT_TRUE(frames_until([&] { return !widgets(Role::PushButton, "Loop").empty(); })) << "no panel shown";
    settle();
    hand_click(widget(Role::PushButton, "Loop"));
    ZELTO_STEP(live_through_run_then_cancel("Looper", layers, depth, "frame_loop_panel_event"));
}

TEST_F(FrameLoop, AWidgetsLongInsertionAndClickLeaveTheWindowLiveAndCancelLeavesNothing) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(import_widget("spinw", "Spinner widget", true) && import_widget("clickw", "Click widget", false),
                            "clang can't build for wasm32 here");
    (void)app().call("ui.set", Json{{"pluginRunLimit", kRunEndedByHandMs}});
    const std::uint64_t depth = undo_depth();
    const std::size_t layers = page_children();

    // The insertion from the Plugins menu's Widgets list.
    ZELTO_STEP(open_menu("Plugins"));
    const Box widgets_entry = widget(Role::MenuItem, "Widgets");
    input_->move(origin_.first + static_cast<int>(widgets_entry.cx()), origin_.second + static_cast<int>(widgets_entry.cy()));
    input_->flush();
    settle();
    ASSERT_TRUE(frames_until([&] { return !widgets(Role::MenuItem, "Spinner widget").empty(); })) << "no Widgets list";
    settle();
    hand_click(widget(Role::MenuItem, "Spinner widget"));
    ZELTO_STEP(live_through_run_then_cancel("Spinner widget", layers, depth, "frame_loop_widget_insert"));

    // A click on a widget drawn at once: its plugin loops.
    const Json made = app().execute("widget.insert", Json{{"plugin", "clickw"}, {"x", 0}, {"y", 120}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();
    const std::uint64_t inserted_depth = undo_depth();
    const std::size_t inserted_layers = page_children();
    const auto [x, y] = page_to_screen(view(), 60, 150);
    hand_click(Box{x - 2, y - 2, x + 2, y + 2});
    ZELTO_STEP(live_through_run_then_cancel("Click widget", inserted_layers, inserted_depth, "frame_loop_widget_click"));
    EXPECT_EQ(app().execute("widget.list")["widgets"].size(), 1u);
}

TEST_F(FrameLoop, AWidgetsLongClickInThePlayerLeavesTheWindowLiveAndEscapeLeavesTheDocument) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(import_widget("countw", "Count widget", false, true), "clang can't build for wasm32 here");
    (void)app().call("ui.set", Json{{"pluginRunLimit", kRunEndedByHandMs}});
    const Json made = app().execute("widget.insert", Json{{"plugin", "countw"}, {"x", 0}, {"y", 400}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    settle();
    const std::uint64_t depth = undo_depth();
    const Json before = node(made["id"]);
    const std::optional<std::pair<int, int>> blue = present_widget(made["id"], "frame_loop_player");
    ASSERT_TRUE(blue) << "the player drew no widget";
    const auto target_is = [&](std::uint32_t colour, const char* shot) {
        const std::optional<Pixmap> p = app().screenshot(shot);
        return p && color_near(*p, blue->first, blue->second, colour);
    };
    input_->move(origin_.first + blue->first, origin_.second + blue->second);
    input_->flush();
    app().await_frames(2);
    input_->click(1);
    input_->flush();
    // The click's plugin counts over many frames; meanwhile a hand's moves are drawn and the channel answers.
    ZELTO_STEP(live_while("the click's plugin ran", [&] { return target_is(0x2255CC, "frame_loop_player_running"); }));
    // Its end draws the target green in the player.
    EXPECT_TRUE(app().frames_until([&] { return target_is(0x22AA44, "frame_loop_player_clicked"); },
                                   std::chrono::seconds(120), 200))
        << "the click never ended: " << app().call("ui.inspect")["lastError"];
    // Escape ends the player: the editor's document is as it was.
    tap("Escape");
    inspect_until([](const Json& j) { return j["presenting"] == false; });
    EXPECT_EQ(undo_depth(), depth);
    EXPECT_EQ(node(made["id"]), before);
}

TEST_F(FrameLoop, ALargeFileChosenToOpenIsReadBesideTheLoopAndOpensOnALaterFrame) {
    if (!started()) return;
    const fs::path file = scratch.path / "many.svg";
    write_many_squares(file);
    const auto title_has = [&](std::string_view part) {
        const Json t = app().call("app.title");
        return t.is_string() && t.get<std::string>().find(part) != std::string::npos;
    };
    ZELTO_STEP(keyboard_to_canvas());
    hold_reads(true);
    chord({"Control_L"}, "o");
    ASSERT_TRUE(frames_until([&] { return chooser.up(); })) << "Ctrl+O showed no chooser";
    chooser.answer(file);
    ASSERT_TRUE(frames_until([&] { return chooser.done(); })) << "the chooser never answered";
    ASSERT_TRUE(frames_until([&] { return reading(); })) << "the chosen file was not read beside the loop";
    // The file is read and laid out beside the loop: a hand's moves are drawn and the channel answers
    // while it is not open yet.
    ZELTO_STEP(live_while("the chosen file was read", [&] { return !title_has("many"); }));
    // The box naming the file is a status line for screen readers too.
    EXPECT_FALSE(widgets(Role::StatusBar, "Reading many.svg…").empty()) << "readers are not told of the read";
    (void)app().screenshot("frame_loop_open_reading");
    hold_reads(false);
    // Then it opens in the window that asked.
    EXPECT_TRUE(app().frames_until([&] { return title_has("many"); }, std::chrono::seconds(240), 20))
        << "the file never opened: " << app().call("ui.inspect")["lastError"];
    EXPECT_EQ(page_children(), 1u) << "the SVG is one frame on its page";
    EXPECT_TRUE(unpublished(Role::StatusBar, "Reading many.svg…")) << "readers are still told of a read that ended";
    settle();
    (void)app().screenshot("frame_loop_open_read");
}

TEST_F(FrameLoop, AFileOpenedThroughTheControlChannelIsAnsweredOnceOpenWhileTheWindowGoesOn) {
    if (!started()) return;
    const fs::path file = scratch.path / "channel.svg";
    write_many_squares(file);
    const std::size_t tabs = app().call("ui.inspect")["tabs"].size();
    hold_reads(true);
    SecondClient open(app().port(), "file.open", Json{{"path", file.string()}});
    // The request reaches a frame, and its file is read beside the loop: frames are drawn and the test's
    // own requests answered before the open's answer comes.
    app().await_frames(3);
    EXPECT_FALSE(open.answered()) << "the open was answered before the window drew on";
    // The answer comes once the file is open: its tab is there when the client hears of it.
    const Json reply = answered_once_read(open, "a client's file was read", "frame_loop_channel_reading");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(reply["result"].contains("index")) << reply.dump();
    EXPECT_EQ(app().call("ui.inspect")["tabs"].size(), tabs + 1);
    EXPECT_NE(app().call("app.title").get<std::string>().find("channel"), std::string::npos);
    // An SVG imported into it is read and parsed beside the loop too; the frame only installs what was read.
    const fs::path more = scratch.path / "imported.svg";
    write_many_squares(more);
    const std::size_t layers = page_children();
    hold_reads(true);
    SecondClient import(app().port(), "file.import", Json{{"path", more.string()}});
    app().await_frames(3);
    EXPECT_FALSE(import.answered()) << "the import was answered before the window drew on";
    const Json imported = answered_once_read(import, "a client's SVG was imported", "frame_loop_channel_importing");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(imported["result"].contains("id")) << imported.dump();
    EXPECT_EQ(page_children(), layers + 1) << "the SVG is one more frame on the page";
    // A file that is not there is refused to the client, as before.
    SecondClient missing(app().port(), "file.open", Json{{"path", (scratch.path / "none.svg").string()}});
    ASSERT_TRUE(app().frames_until([&] { return missing.answered(); }, std::chrono::seconds(60), 5));
    EXPECT_FALSE(missing.reply().value("ok", true)) << missing.reply().dump();
    settle();
    (void)app().screenshot("frame_loop_channel_read");
    // The quit writes the copies of the unsaved files, this one with its 200,000 layers among them, however
    // long a loaded machine takes: the program's own limit starts once they are down. (A quit that keeps
    // the newest edit on a slow disk is the app tests' to show: reading this copy back takes longer than
    // the rest of the test.)
    const int pid = app().pid();
    EXPECT_EQ(app().call("app.quit"), (Json{{"ok", true}}));
    EXPECT_EQ(app().wait_exit(std::chrono::seconds(240)), 0) << app().stderr_tail();
    EXPECT_EQ(app().stderr_tail().find("leaving without waiting longer"), std::string::npos) << app().stderr_tail();
    std::size_t copies = 0;
    std::error_code ec;
    for (fs::directory_iterator f(app().dir() / "appdata" / "Zelto" / "Recovery" / std::to_string(pid), ec);
         !ec && f != fs::directory_iterator(); f.increment(ec))
        copies += f->path().extension() == ".zelto";
    EXPECT_EQ(copies, 2u) << "the fixture's file and the opened one";
}

TEST_F(FrameLoop, AServerRequestSentThroughTheControlChannelIsAnsweredWhenTheServerAnswers) {
    if (!started()) return;
    const DirectoryEntry tidy = tidy_entry();
    using test::expect_msg;
    using test::send_msg;
    test::FakeServer server({test::FakeScript{expect_msg(), send_msg(PluginsReply{manage::plugins::Ready{false}}),
                                              expect_msg(), test::wait_at_gate(),
                                              send_msg(PluginsReply{manage::plugins::Listed{{tidy}}})}});
    SecondClient list(app().port(), "plugin.directory.list",
                      Json{{"server", "ws://" + server.address().host_port + "/"}});
    ASSERT_TRUE(frames_until([&] { return server.at_gate(); })) << "the client's request asked the server nothing";
    // The server holds its answer: the window draws a hand's moves and the test's own requests are answered.
    ZELTO_STEP(live_while("the server had a client's request", [&] { return !list.answered(); }));
    (void)app().screenshot("frame_loop_channel_server_waiting");
    server.open_gate();
    ASSERT_TRUE(app().frames_until([&] { return list.answered(); }, std::chrono::seconds(60), 5))
        << "the client's request was never answered";
    const Json reply = list.reply();
    ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
    ASSERT_EQ(reply["result"].value("plugins", Json::array()).size(), 1u) << reply.dump();
    EXPECT_EQ(reply["result"]["plugins"][0].value("id", ""), "tidy");
}

TEST_F(FrameLoop, AWidgetsLongClickInThePlayerShowsItsProgressAndCancelEndsIt) {
    if (!started()) return;
    ZELTO_REQUIRE_INSTALLED(import_widget("clickw", "Click widget", false), "clang can't build for wasm32 here");
    (void)app().call("ui.set", Json{{"pluginRunLimit", kRunEndedByHandMs}});
    const Json made = app().execute("widget.insert", Json{{"plugin", "clickw"}, {"x", 0}, {"y", 400}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    settle();
    const std::uint64_t depth = undo_depth();
    const Json before = node(made["id"]);
    const std::optional<std::pair<int, int>> blue = present_widget(made["id"], "frame_loop_player_cancel");
    ASSERT_TRUE(blue) << "the player drew no widget";
    input_->move(origin_.first + blue->first, origin_.second + blue->second);
    input_->flush();
    app().await_frames(2);
    input_->click(1);
    input_->flush();
    // The click's plugin loops for good: the player shows how far it got, with a Cancel.
    const std::string title = "Running Click widget";
    ASSERT_TRUE(frames_until([&] { return !widgets(Role::Dialog, title).empty(); }))
        << "the player showed no progress for the click";
    ZELTO_STEP(live_while("the click's plugin ran", [&] { return !widgets(Role::Dialog, title).empty(); }));
    (void)app().screenshot("frame_loop_player_progress");
    const Box running = widget(Role::Dialog, title);
    hand_click(widget_from(Role::PushButton, "Cancel", running.x0));
    EXPECT_TRUE(frames_until([&] { return published_widgets(app(), Role::Dialog, title, 1).empty(); })) << "Cancel did not end the click";
    settle();
    (void)app().screenshot("frame_loop_player_cancelled");
    EXPECT_EQ(app().call("ui.inspect")["presenting"], true) << "Cancel left the player";
    tap("Escape");
    inspect_until([](const Json& j) { return j["presenting"] == false; });
    EXPECT_EQ(undo_depth(), depth);
    EXPECT_EQ(node(made["id"]), before);
}

// An export asked for through the control channel draws beside the loop. Held there, the window draws,
// answers the test's requests and takes an edit while the client still waits; let go, the client hears
// once the file is written, and the file shows the layer as it was when the export was asked for.
TEST_F(FrameLoop, AnExportThroughTheControlChannelDrawsBesideTheLoopWhileTheWindowAnswers) {
    if (!started()) return;
    const Json rect =
        app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}});
    app().execute("fill.set", Json{{"ids", {rect["id"]}}, {"color", "#FF0000"}});
    const fs::path out = scratch.path / "beside.png";
    ASSERT_TRUE(app().call("ui.set", Json{{"holdExports", true}}).is_object());
    SecondClient exporting(app().port(), "file.export", Json{{"ids", {rect["id"]}}, {"path", out.string()}});
    const auto taken = [&] { return app().call("ui.inspect").value("exportsDrawing", 0) == 1; };
    ASSERT_TRUE(app().frames_until(taken, std::chrono::seconds(60), 2)) << "the export never reached the window";
    app().await_frames(3);
    EXPECT_TRUE(app().call("app.title").is_string());
    app().execute("fill.set", Json{{"ids", {rect["id"]}}, {"color", "#0000FF"}});
    settle();
    (void)app().screenshot("frame_loop_export_held");
    EXPECT_FALSE(exporting.answered()) << "the export was answered before it was drawn";
    EXPECT_FALSE(fs::exists(out));
    ASSERT_TRUE(app().call("ui.set", Json{{"holdExports", false}}).is_object());
    ASSERT_TRUE(app().frames_until([&] { return exporting.answered(); }, std::chrono::seconds(240), 2))
        << "the export never answered";
    const Json reply = exporting.reply();
    ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
    EXPECT_EQ(reply["result"]["path"], out.string());
    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto decoded = render_decode_image(bytes, ColorProfile::srgb);
    ASSERT_TRUE(decoded.has_value()) << "the PNG does not decode";
    ASSERT_EQ(decoded->pixmap.width, 100u);
    const std::uint8_t* px = decoded->pixmap.pixel(50, 50);
    EXPECT_GT(px[0], 200) << "the layer is drawn as it was asked for, red";
    EXPECT_LT(px[2], 50);
    EXPECT_EQ(app().call("ui.inspect").value("exportsDrawing", -1), 0);
}

TEST_F(FrameLoop, AFileOpenedInANewWindowIsReadBesideTheLoopAndGetsItsWindowOnALaterFrame) {
    if (!started()) return;
    const fs::path file = scratch.path / "windowed.svg";
    write_many_squares(file);
    // Asked over the control channel: answered once its window is made, while the window draws and the
    // test's own requests are answered.
    hold_reads(true);
    SecondClient made(app().port(), SecondClient::Method{"window.new"}, Json{{"path", file.string()}});
    ASSERT_TRUE(frames_until([&] { return reading(); })) << "no read of the file for its window";
    EXPECT_FALSE(made.answered()) << "answered before the file was read";
    const Json reply = answered_once_read(made, "a file for a new window was read", "frame_loop_window_reading");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(reply["result"], (Json{{"window", 1}})) << reply.dump();
    const Json list = app().call("window.list");
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[1]["files"], Json::array({"windowed"})) << list.dump();

    // Asked by the command the menus and the palette run: the same read beside the loop, then a window.
    const fs::path second = scratch.path / "second.svg";
    write_many_squares(second);
    hold_reads(true);
    EXPECT_TRUE(app().execute("window.new", Json{{"path", second.string()}}).is_object());
    ASSERT_TRUE(frames_until([&] { return reading(); })) << "the command read no file for its window";
    ZELTO_STEP(live_while("the command's file was read", [&] { return app().call("window.list").size() == 2; }));
    hold_reads(false);
    ASSERT_TRUE(app().frames_until([&] { return app().call("window.list").size() == 3; }, std::chrono::seconds(240), 20))
        << "the command's window never came: " << app().call("ui.inspect")["lastError"];
    EXPECT_EQ(app().call("window.list")[2]["files"], Json::array({"second"}));
}

// Quitting while a file is read does not wait for the read: the read stops at its next layer, nothing of
// it is installed, and the program ends within its own quitting limit (past it, it would leave by force
// with a failure status).
TEST_F(FrameLoop, QuittingWhileALargeFileIsReadEndsWithoutWaitingForTheRead) {
    if (!started()) return;
    const fs::path file = scratch.path / "quit.svg";
    write_many_texts(file);
    SecondClient open(app().port(), "file.open", Json{{"path", file.string()}});
    ASSERT_TRUE(frames_until([&] { return reading(); })) << "the file was not read";
    EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    // A budget any loaded machine keeps; the program's own limit, past which it leaves by force, is shorter.
    const int code = app().wait_exit(std::chrono::seconds(120));
    EXPECT_EQ(code, 0) << app().stderr_tail();
    EXPECT_EQ(app().stderr_tail().find("leaving without waiting longer"), std::string::npos) << app().stderr_tail();
}

// Files named on the command line: the window is up and answers while they are read.
class FrameLoopStart : public ProgramOnScreen {
protected:
    test::TempDir scratch;
    // Their reads held from the start, until `hold_reads(false)`: a loaded machine could read a file before
    // the test's first look.
    void start_with(const std::vector<std::string>& files) {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        program_ = std::make_unique<GuiProgram>(screen_->display(), files, true);
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
    }
    void hold_reads(bool held) { (void)app().call("ui.set", Json{{"holdFileReads", held}}); }
};

TEST_F(FrameLoopStart, AFileNamedAtStartIsReadWhileTheWindowDrawsHomeAndOpensOnALaterFrame) {
    const fs::path file = scratch.path / "started.svg";
    write_many_squares(file);
    ZELTO_STEP(start_with({file.string()}));
    if (!started()) return;
    // Up and answering before the file is open: home is drawn, naming the file being read.
    const Json first = app().call("ui.inspect");
    ASSERT_EQ(first["fileReads"], Json::array({"started.svg"})) << "the file was read before the window came";
    EXPECT_TRUE(first["tabs"].empty()) << first["tabs"].dump();
    const auto origin = input_->window_origin("Zelto");
    ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t before = app().frames_drawn();
        input_->move(origin->first + 300 + 30 * i, origin->second + 300);
        input_->flush();
        app().await_frames(2);
        EXPECT_GT(app().frames_drawn(), before) << "no frame drawn while the file was read";
        EXPECT_FALSE(app().call("ui.inspect")["fileReads"].empty()) << "the read ended before the answer came";
    }
    (void)app().screenshot("frame_loop_start_reading");
    hold_reads(false);
    ASSERT_TRUE(app().frames_until(
        [&] {
            const Json t = app().call("app.title");
            return t.is_string() && t.get<std::string>().find("started") != std::string::npos;
        },
        std::chrono::seconds(240), 20))
        << "the file never opened: " << app().call("ui.inspect")["lastError"];
    const Json after = app().call("ui.inspect");
    EXPECT_EQ(after["tabs"].size(), 1u) << "a new file was made beside it";
    EXPECT_EQ(after["fileReads"], Json::array());
    EXPECT_EQ(after["home"], false);
    app().settle();
    (void)app().screenshot("frame_loop_start_read");
}

// File > Open recent, chosen by a hand's pointer: the file is read beside the loop, then opens.
using FrameLoopMenus = MainMenuOf<FrameLoop>;

TEST_F(FrameLoopMenus, ARecentFileChosenFromTheMenuIsReadBesideTheLoopAndOpensOnALaterFrame) {
    if (!started()) return;
    // Made a recent file while small, closed, then grown: choosing it reads the large file.
    const fs::path file = scratch.path / "recent.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    const Json opened = app().execute("file.open", Json{{"path", file.string()}});
    ASSERT_TRUE(opened.contains("index")) << opened.dump();
    app().execute("file.close", Json{{"index", opened["index"]}});
    write_many_squares(file);
    const std::size_t tabs = app().call("ui.inspect")["tabs"].size();
    const auto title_has_recent = [&] {
        const Json t = app().call("app.title");
        return t.is_string() && t.get<std::string>().find("recent") != std::string::npos;
    };
    this->hold_reads(true);
    ZELTO_STEP(choose_in_main_menu({"File", "Open recent", "recent.svg"}));
    ASSERT_TRUE(frames_until([&] { return this->reading(); })) << "choosing the recent file read nothing beside the loop";
    ZELTO_STEP(live_while("the recent file was read", [&] { return !title_has_recent(); }));
    (void)app().screenshot("frame_loop_recent_reading");
    this->hold_reads(false);
    EXPECT_TRUE(app().frames_until(title_has_recent, std::chrono::seconds(240), 20))
        << "the recent file never opened: " << app().call("ui.inspect")["lastError"];
    EXPECT_EQ(app().call("ui.inspect")["tabs"].size(), tabs + 1);
    EXPECT_EQ(page_children(), 1u) << "the SVG is one frame on its page";
}

}  // namespace
}  // namespace zelto::gui_test
