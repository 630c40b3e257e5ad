// The program's services as the shell reaches them.
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/file_read_ahead.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/testkit/temp_dir.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace zelto {
namespace {

// Services that record what reached them.
struct RecordingServices : HostServices {
    std::vector<std::string> urls;
    int saves = 0;
    bool missing = false;  // as if no chooser were installed
    std::optional<std::filesystem::path> pick_open_file(const std::string&, const std::vector<std::string>&) override {
        if (missing) return std::nullopt;
        return std::filesystem::path("/picked/open.zelto");
    }
    bool file_chooser_missing() const override { return missing; }
    std::optional<std::filesystem::path> pick_save_file(const std::string&, const std::string& suggested,
                                                        const std::vector<std::string>&) override {
        // The suggested name becomes part of the path, so getting /picked/Menu.zelto back shows
        // that the argument arrived, not merely that the call did.
        return std::filesystem::path("/picked") / suggested;
    }
    std::optional<std::filesystem::path> pick_open_file_in(const std::string&, const std::vector<std::string>&,
                                                           const std::filesystem::path& folder) override {
        return folder / "open.zelto";
    }
    std::optional<std::filesystem::path> pick_folder(const std::string& title) override {
        return std::filesystem::path("/picked") / title;
    }
    void set_clipboard_text(const std::string&) override {}
    // In an optional, `{}` is the empty state: the clipboard holds no text, which differs from
    // holding an empty string.
    std::optional<std::string> clipboard_text() override { return {}; }
    void set_clipboard_image(std::uint32_t, std::uint32_t, const std::vector<std::uint8_t>&) override {}
    std::optional<ClipboardImage> clipboard_image() override { return {}; }
    void open_url(const std::string& url) override { urls.push_back(url); }
    void show_in_folder(const std::string&) override {}
    bool system_reduce_motion() override { return true; }
    void snapshot_now(Engine&) override {}
    void save_prefs(const Prefs&) override { ++saves; }
    std::optional<std::string> system_languages() override { return "de-DE,en"; }
    std::uint32_t gamepad_buttons() override { return 0; }
};

TEST(ShellHostAdapter, AMissingChooserIsToldToTheUserOnce) {
    auto services = std::make_unique<RecordingServices>();
    // Taken before the move. The adapter owns the services from then on, so this reference is good
    // for as long as the adapter lives.
    RecordingServices& s = *services;
    HostShellAdapter host(std::move(services));
    std::vector<std::string> told;
    host.set_notice([&](std::string t) { told.push_back(std::move(t)); });
    // A pick that succeeds comes first, to show that the notice comes from the missing chooser and
    // isn't sent with any pick.
    EXPECT_TRUE(host.pick_open_file("Open", {}));
    EXPECT_TRUE(told.empty());
    s.missing = true;
    EXPECT_FALSE(host.pick_open_file("Open", {}));
    EXPECT_EQ(told, std::vector<std::string>{"no file dialog is available: install zenity"});
}

TEST(ShellHostAdapter, PassesEveryCallToTheServices) {
    auto services = std::make_unique<RecordingServices>();
    RecordingServices& s = *services;
    HostShellAdapter host(std::move(services));
    EXPECT_EQ(host.pick_open_file("Open", {"zelto"}), std::filesystem::path("/picked/open.zelto"));
    EXPECT_EQ(host.pick_save_file("Save", "Menu.zelto", {"zelto"}), std::filesystem::path("/picked/Menu.zelto"));
    EXPECT_EQ(host.pick_open_file_in("Open", {"zelto"}, "/plans"), std::filesystem::path("/plans/open.zelto"));
    EXPECT_EQ(host.pick_folder("Export"), std::filesystem::path("/picked/Export"));
    host.open_url("https://example.org");
    host.save_prefs(Prefs{});
    EXPECT_EQ(s.urls, std::vector<std::string>{"https://example.org"});
    EXPECT_EQ(s.saves, 1);
    // The fake answers true while an adapter without services answers false, so this value must
    // have come from the services.
    EXPECT_TRUE(host.system_reduce_motion());
    EXPECT_EQ(host.system_languages(), "de-DE,en");
    EXPECT_EQ(host.services(), &s);
    // Without services nothing is picked and nothing fails.
    HostShellAdapter bare(nullptr);
    EXPECT_FALSE(bare.pick_open_file("Open", {}));
    EXPECT_FALSE(bare.pick_folder("Export"));
    EXPECT_FALSE(bare.system_reduce_motion());
    // Nothing can count this save, so the check is just that the call returns.
    bare.save_prefs(Prefs{});
}

// What a file read beside the loop saw, told to the test as it happens.
struct ReadSeen {
    // Guards the three flags, which the read and the waker set while the test looks at them.
    // Whoever sets one notifies `changed` afterwards.
    std::mutex m;
    std::condition_variable changed;
    bool began = false;     // under m
    bool stopped = false;   // under m: the read's stop was asked when it began
    bool answered = false;  // under m: the waker ran
    // Waits for `ok` within a budget any loaded machine keeps.
    bool until(const std::function<bool()>& ok) {
        std::unique_lock lock(m);
        // The condition is tested under the lock before any sleep, so a flag set before the wait
        // began is not missed. The result is the condition's last value, false meaning that time
        // ran out. `ok` runs with m held and must not lock it again.
        return changed.wait_for(lock, std::chrono::seconds(60), ok);
    }
};

// Starts a read on `host` that tells `seen` when it begins.
void start_seen_read(HostShellAdapter& host, ReadSeen& seen) {
    // The waker is in place before the read starts; otherwise a quick read could finish with
    // nobody to tell, and the test would wait out its full minute.
    host.set_repaint_waker([&seen] {
        std::lock_guard lock(seen.m);
        seen.answered = true;
        seen.changed.notify_all();
    });
    const auto started = host.start_file_read([&seen](std::stop_token stop) {
        std::lock_guard lock(seen.m);
        seen.began = true;
        seen.stopped = stop.stop_requested();
        seen.changed.notify_all();
        // An empty pointer will do. The callers look at the optional that take_file_read returns,
        // which tells whether the read has answered, not at the pointer inside it.
        return FileReadAheadPtr();
    });
    // An empty result means that the read was left to another thread. ASSERT leaves just this
    // helper, so a test calling it goes on to its own waits and fails there too.
    ASSERT_FALSE(started) << "the read ran on the calling thread";
}

// A held read begins once let go, or once stopped (a window closed, the program quitting), never before.
TEST(ShellHostAdapter, AHeldFileReadBeginsOnceLetGoOrStopped) {
    {
        HostShellAdapter host(nullptr);
        host.hold_file_reads(true);
        ReadSeen seen;
        start_seen_read(host, seen);
        // Asking early doesn't wait for the read: it comes back empty at once, and the same read
        // can still be taken later.
        EXPECT_FALSE(host.take_file_read()) << "a held read answered";
        {
            // The block lets go of m before `until` below, which locks the same mutex.
            std::lock_guard lock(seen.m);
            EXPECT_FALSE(seen.began) << "a held read began";
        }
        host.hold_file_reads(false);
        // Waiting for `answered` rather than `began` means that the result is ready to take.
        // Having seen it under m, the test also sees the flags set earlier and can read them
        // without the lock.
        ASSERT_TRUE(seen.until([&] { return seen.answered; })) << "the read let go never answered";
        EXPECT_TRUE(seen.began);
        EXPECT_FALSE(seen.stopped);
        EXPECT_TRUE(host.take_file_read());
        // Not held: the next read begins at once.
        ReadSeen next;
        // The helper sets a new waker as well, so this answer is told to `next` and can't be
        // mistaken for the first one's.
        start_seen_read(host, next);
        ASSERT_TRUE(next.until([&] { return next.answered; })) << "a read not held never answered";
        EXPECT_TRUE(host.take_file_read());
    }
    {
        HostShellAdapter host(nullptr);
        host.hold_file_reads(true);
        ReadSeen seen;
        start_seen_read(host, seen);
        // The hold is still on here. Stopping doesn't drop the read: its function is still called,
        // with a stop token already asked to stop, so an answer comes and can be taken like any
        // other.
        host.stop_file_read();
        ASSERT_TRUE(seen.until([&] { return seen.answered; })) << "a held read stopped never ended";
        EXPECT_TRUE(seen.stopped) << "the read began as if let go";
        EXPECT_TRUE(host.take_file_read());
    }
    {
        // The adapter going ends a read still held: its thread is joined, not waited on for good.
        ReadSeen seen;
        {
            // `seen` is declared outside this block because the read writes to it while the
            // adapter is being destroyed. No wait is needed afterwards: once the destructor has
            // joined the thread, both flags have their last values.
            HostShellAdapter host(nullptr);
            host.hold_file_reads(true);
            start_seen_read(host, seen);
        }
        std::lock_guard lock(seen.m);
        EXPECT_TRUE(seen.began && seen.stopped);
    }
}

// The start-up's hold is the window tests' switch: only the exact "1" turns it on.
TEST(ShellHostAdapter, StartUpReadsAreHeldOnlyForOne) {
    // A null value stands for a variable that is not set. "1 " and "11" are there because a test
    // of the first character, or a lenient conversion to a number, would let them through.
    const struct {
        const char* value;
        bool held;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", false}, {"1 ", false}, {"11", false}};
    for (const auto& c : cases) EXPECT_EQ(hold_file_reads_at_start(c.value), c.held) << (c.value ? c.value : "(unset)");
}

TEST(ShellHostAdapter, DarkWishAsLastRead) {
    // The wish is shared with the adapter as a number with three states: -1 not known, 0 not dark,
    // 1 dark. Atomic, so that another thread can store it while the adapter reads.
    auto wish = std::make_shared<std::atomic<int>>(-1);
    HostShellAdapter host(nullptr, wish);
    const struct {
        int stored;
        std::optional<bool> dark;
    } cases[] = {{-1, std::nullopt}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        // Stored after the adapter was made, so the answer must be read from the shared number at
        // the call and not kept from construction.
        wish->store(c.stored);
        EXPECT_EQ(host.system_dark(), c.dark) << c.stored;
    }
    EXPECT_EQ(HostShellAdapter(nullptr).system_dark(), std::nullopt);
}

TEST(ShellHostAdapter, WarningsGoToTheNamedLogger) {
    // Both loggers write to this one sink, which keeps up to 8 messages with the name of their
    // logger, so the two lines can be compared in the order they came.
    auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    for (const char* name : {"zelto_ui", "zelto_ui::render_worker"}) {
        auto logger = std::make_shared<spdlog::logger>(name, ring);
        // spdlog's registry is shared by the whole process, and registering a name it already has
        // throws, so an earlier logger of that name goes first.
        spdlog::drop(name);
        spdlog::register_logger(logger);
    }
    HostShellAdapter host(nullptr);
    host.log_warning("zelto_ui", "file.open: no such file");
    host.log_warning("zelto_ui::render_worker", "render thread: can't start");
    const auto lines = ring->last_raw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].logger_name, "zelto_ui");
    EXPECT_EQ(lines[0].level, spdlog::level::warn);
    // The payload is a view in spdlog's own string type, so it is copied out by its range before
    // comparing.
    EXPECT_EQ(std::string(lines[0].payload.begin(), lines[0].payload.end()), "file.open: no such file");
    EXPECT_EQ(lines[1].logger_name, "zelto_ui::render_worker");
    // Takes the loggers out of the registry again, so later tests don't go on writing to this
    // sink.
    spdlog::drop("zelto_ui");
    spdlog::drop("zelto_ui::render_worker");
}

TEST(ShellHostAdapter, DarkWishFromTheDesktopSetting) {
    // The answers are as printed, with single quotes and a line end, and the reader has to cope
    // with both. 'default' counts as a plain no, while an unfamiliar word leaves the wish unknown.
    // The exit code comes before the text: 'prefer-dark' with code 1 is still unknown.
    const struct {
        std::optional<ProcessResult> answer;
        std::optional<bool> dark;
    } cases[] = {
        {ProcessResult{0, "'prefer-dark'\n"}, true},
        {ProcessResult{0, "'prefer-light'\n"}, false},
        {ProcessResult{0, "'default'\n"}, false},
        {ProcessResult{0, "'something-else'\n"}, std::nullopt},
        {ProcessResult{1, "'prefer-dark'\n"}, std::nullopt},  // the setting tool failed
        {std::nullopt, std::nullopt},                          // it could not start
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        Platform p;
        p.run = [&](const std::vector<std::string>& argv, const std::string*) {
            asked = argv;
            return c.answer;
        };
        EXPECT_EQ(read_dark_wish(p), c.dark);
        // The command goes out as separate words, and it is asked the same way whatever the answer
        // turns out to be.
        EXPECT_EQ(asked, (std::vector<std::string>{"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}));
    }
    EXPECT_EQ(read_dark_wish(Platform{}), std::nullopt);
}

// A read beside the loop that throws (a broken invariant, memory run out, a JSON value of the wrong
// type) answers as a failed read: the open it was for fails with what went wrong, the program and the
// documents it has go on, and the failure is counted under its kind.
TEST(ShellHostAdapter, AFileReadThatThrowsFailsItsOpenAndNotTheProgram) {
    test::TempDir folder("zelto-beside-read");
    const std::string path = (folder.path / "plan.zelto").string();
    EnginePtr e = engine_make();
    // Leaves a good file on disk and no tab for it, so that an open failing below can be blamed on
    // the read and not on the file.
    ASSERT_TRUE(engine_execute(*e, "file.new", Json{{"name", "Plan"}}));
    ASSERT_TRUE(engine_execute(*e, "file.saveAs", Json{{"path", path}}));
    ASSERT_TRUE(engine_execute(*e, "file.close", Json{{"force", true}}));
    struct Case {
        const char* kind;
        std::function<void()> fail;
        const char* says;
    };
    // These are real throws; the last asks a JSON string for a number. Running out of memory is
    // also a standard exception, yet it must be counted under its own kind rather than under the
    // general "exception".
    for (const Case& c : std::vector<Case>{
             {"internal error", [] { throw InternalError("a layer without its page"); }, "a layer without its page"},
             {"out of memory", [] { throw std::bad_alloc(); }, "out of memory"},
             {"exception", [] { (void)Json("text").get<double>(); }, "type must be number"},
         }) {
        // Taken before the read, so the check below is for a rise of one and earlier failures of
        // the same kind don't matter.
        const std::uint64_t before = owned_thread_failures(c.kind);
        const std::size_t tabs = engine_tab_count(*e);
        HostShellAdapter host(nullptr);
        ReadSeen seen;
        host.set_repaint_waker([&seen] {
            std::lock_guard lock(seen.m);
            seen.answered = true;
            seen.changed.notify_all();
        });
        // The return type is spelled out because `return nullptr` alone would give the lambda the
        // type of nullptr.
        const auto started = host.start_file_read([&c](std::stop_token) -> FileReadAheadPtr {
            c.fail();
            return nullptr;
        });
        ASSERT_FALSE(started) << c.kind << ": the read ran on the calling thread";
        ASSERT_TRUE(seen.until([&] { return seen.answered; })) << c.kind << ": the failed read never answered";
        std::optional<FileReadAheadPtr> read = host.take_file_read();
        // Two questions: has the read answered, and is there an object in the answer. A failed
        // read must bring one, since it carries the failure to the open.
        ASSERT_TRUE(read && *read) << c.kind;
        CmdResult opened = [&] {
            // The scope offers the read to the engine for the open inside this lambda and ends
            // with it, so the later open of the same path doesn't meet the failed read again.
            FileReadAheadScope scope(*e, std::move(*read));
            return engine_execute(*e, "file.open", Json{{"path", path}});
        }();
        ASSERT_FALSE(opened) << c.kind << ": the file opened as if read";
        EXPECT_EQ(opened.error().kind, CmdError::Kind::Internal) << c.kind;
        EXPECT_NE(opened.error().text.find(c.says), std::string::npos) << c.kind << ": " << opened.error().text;
        // The failed open must not leave a half-made tab behind.
        EXPECT_EQ(engine_tab_count(*e), tabs) << c.kind;
        EXPECT_EQ(owned_thread_failures(c.kind), before + 1) << c.kind;
        // The next open reads the file itself and opens it.
        EXPECT_TRUE(engine_execute(*e, "file.open", Json{{"path", path}})) << c.kind;
        // Closes the plan again so that the next case starts with it on disk and not open.
        ASSERT_TRUE(engine_execute(*e, "file.close", Json{{"force", true}}));
    }
}

}  // namespace
}  // namespace zelto
