// The interface end of the control channel: methods answered from the shell state, screenshots
// captured, written and given up on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "fake_net_link.hpp"
#include "test_dir.hpp"
#include "zelto/app/control_screenshot.hpp"
#include "zelto/app/gui_app.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// A request whose answer lands in `channel`.
struct Asked {
    // The same channel is handed to the request's ReplySender, so the answer can still be read
    // here after the request itself has been moved into a batch and consumed.
    std::shared_ptr<ReplyChannel> channel = std::make_shared<ReplyChannel>();
    // Shared with the request for the same reason: a test can raise the flag after the request is
    // built, which stands for a connection that has stopped waiting.
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
    ControlRequest request(int id, std::string method, Json params = Json::object()) {
        return ControlRequest{Json(id), std::move(method), std::move(params), ReplySender(channel), abandoned};
    }
    // A wait of zero milliseconds makes this a poll. An empty result means nothing has been
    // answered so far, which lets a test check that a request is still pending without slowing the
    // run.
    std::optional<ControlReply> answer() { return channel->wait(std::chrono::milliseconds(0)); }
};

// There are two ways in, both over the same shell state. call() runs one method directly and
// returns its value or error text, while tests of routing, parking and screenshots build requests
// with Asked and pass them to handle_control_requests. GoogleTest makes a new fixture for each
// test, so a test starts with a single tab named "Menu".
struct ControlFixture : ::testing::Test {
    UiContext ctx;
    MainWindowClose close;
    std::unique_ptr<shell::UiState> ui = new_app_ui_state(engine_new_with_document(new_empty_document("Menu")), nullptr);
    // A scope only refers to the fixture's members, so building a new one for each call loses
    // nothing. The window and the default target are left out here; tests with secondary windows
    // fill them in themselves.
    ControlScope scope() { return ControlScope{*ui, ctx, close}; }
    std::expected<Json, std::string> call(const std::string& method, const Json& params = Json::object()) {
        return handle_control_request(scope(), method, params);
    }
};

using ControlMethods = ControlFixture;

TEST_F(ControlMethods, ExecuteAppliesTheEffectsButNeverOpensADialog) {
    // Each command queues one effect; a dialog is dropped, the others are performed.
    auto prefs = call("engine.execute", Json{{"command", "app.preferences"}});
    ASSERT_TRUE(prefs) << prefs.error();
    // The command succeeds although the dialog stays closed. The empty effect queue checked next
    // shows that the effect was taken out and dropped, not left for a later frame that would still
    // open the dialog.
    EXPECT_FALSE(ui->main_window.dialogs.preferences_open);
    EXPECT_TRUE(ui->engine.effects().empty());
    auto area = call("engine.execute", Json{{"command", "select.area"}});
    ASSERT_TRUE(area) << area.error();
    EXPECT_TRUE(ui->main_window.canvas.select_area.has_value());
    ASSERT_TRUE(ui->status.has_value());
    // A failing command is answered with its error text, and what it queued is still handled.
    auto bad = call("engine.execute", Json{{"command", "no.such"}});
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("no.such"), std::string::npos) << bad.error();
}

TEST_F(ControlMethods, CursorChatWithoutATextOpensTheBoxItAnswersOpen) {
    // No session: nothing opens and the answer says so.
    auto idle = call("engine.execute", Json{{"command", "collab.cursorChat"}});
    ASSERT_TRUE(idle) << idle.error();
    EXPECT_EQ((*idle)["open"], false);
    EXPECT_FALSE(ui->live.chat_box);
    // A live session with signals: the box the answer reports open is open, ready for typing.
    LiveSession s;
    // The session is put straight into the engine's table, so no network link is needed. The key
    // used below equals this id, and both tab ids name the active tab, because the chat command
    // acts on the session of the current tab.
    s.id = 1;
    s.origin_tab = s.tab = ui->engine.active_tab()->id;
    s.status = live_status::Live{};
    s.signals = true;
    engine_live(ui->engine).sessions[1] = std::move(s);
    auto open = call("engine.execute", Json{{"command", "collab.cursorChat"}, {"params", Json::object()}});
    ASSERT_TRUE(open) << open.error();
    EXPECT_EQ((*open)["open"], true);
    ASSERT_TRUE(ui->live.chat_box);
    EXPECT_TRUE(ui->live.chat_box->editing);
    // With nothing left in the queue, the box was opened within the call itself and does not
    // depend on a later frame.
    EXPECT_TRUE(ui->engine.effects().empty());
}

TEST_F(ControlMethods, ExecuteArgumentErrors) {
    // These cover a missing command, one of the wrong type, and params that are not an object at
    // all. The last two must give the same sentence, so the lookup may not assume that it was
    // handed an object.
    for (const Json& params : {Json::object(), Json{{"command", 7}}, Json::array(), Json(nullptr)}) {
        auto r = call("engine.execute", params);
        ASSERT_FALSE(r) << params.dump();
        EXPECT_EQ(r.error(), "`command` required");
    }
    // Without "params" the command runs with an empty object.
    auto r = call("engine.execute", Json{{"command", "doc.list"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->size(), 1u);
}

// The channel sends engine.execute and node.get on as written text: the same text as the value's,
// errors as before, and after an edit the new document's answer.
TEST_F(ControlMethods, ReadAnswersSentAsTextMatchTheirValuesAcrossAnEdit) {
    ASSERT_TRUE(call("engine.execute", Json{{"command", "node.create"},
                                            {"params", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}}}}));
    // This relies on node.create leaving the new node as the tab's selection. Using at(0) makes an
    // empty selection throw here instead of reading past the end.
    const NodeId made = ui->engine.tabs()[0].selection.at(0);
    // The same node is read once wrapped in engine.execute and once through the method of its own,
    // so both routes to a written answer are compared with their values.
    const std::vector<std::pair<std::string, Json>> reads = {
        {"engine.execute", Json{{"command", "node.get"}, {"params", {{"id", made}}}}},
        {"node.get", Json{{"id", made}, {"depth", 0}}},
        {"engine.execute", Json{{"command", "doc.list"}}},
        {"engine.execute", Json{{"command", "comment.list"}, {"params", {{"page", "all"}}}}},
    };
    PendingShots shots;
    // This sends a batch of one through the channel's route, where the reply may carry text, while
    // call() returns the plain value. The loop below compares the two, with no edit made between
    // them.
    const auto sent = [&](const std::string& method, const Json& params) {
        Asked asked;
        std::vector<ControlRequest> in_hand;
        in_hand.push_back(asked.request(1, method, params));
        handle_control_requests(scope(), in_hand, shots, nullptr, 0);
        return asked.answer();
    };
    // The edits at the end of the first pass rename the node and add a comment. In the second pass
    // a text kept from the first would therefore no longer equal the new value, for node.get as
    // well as for comment.list.
    for (const char* name : {"Before", "After"}) {
        SCOPED_TRACE(name);
        for (const auto& [method, params] : reads) {
            SCOPED_TRACE(params.dump());
            auto value = call(method, params);
            ASSERT_TRUE(value) << value.error();
            auto reply = sent(method, params);
            ASSERT_TRUE(reply && reply->result && reply->text);
            EXPECT_EQ(*reply->text, json_write(*value));
        }
        ASSERT_TRUE(call("engine.execute", Json{{"command", "node.set"},
                                                {"params", {{"ids", {made}}, {"props", {{"name", "Renamed"}}}}}}));
        ASSERT_TRUE(call("engine.execute", Json{{"command", "comment.add"},
                                                {"params", {{"x", 1}, {"y", 2}, {"text", "a note"}}}}));
    }
    auto bad = sent("engine.execute", Json{{"command", "node.get"}, {"params", {{"id", "x"}}}});
    ASSERT_TRUE(bad && !bad->result);
    // The expected error is taken from the direct call and not spelled out, so the sentence may be
    // reworded as long as both routes give the same one.
    EXPECT_EQ(bad->result.error(), call("engine.execute", Json{{"command", "node.get"}, {"params", {{"id", "x"}}}}).error());
}

// A request whose command waits for a server is sent on as text once the answer is in: a batch that
// asks a server, then lists the comments, answers with the text of its value.
TEST_F(ControlMethods, ARequestThatWaitedForAServerIsSentOnAsText) {
    auto link = std::make_shared<test::FakeNetworkLink>();
    ui->engine.set_live_link(link);
    // A comment is added first so that the list read later has content; two empty lists would
    // match without showing much.
    ASSERT_TRUE(call("engine.execute", Json{{"command", "comment.add"}, {"params", {{"x", 1}, {"y", 2}, {"text", "a note"}}}}));
    const Json list{{"command", "comment.list"}, {"params", {{"page", "all"}}}};
    const Json batch{{"command", "command.batch"},
                     {"params", {{"commands", Json::array({Json{{"command", "collab.serverInfo"},
                                                                {"params", {{"server", "wss://a.example/"}}}},
                                                           list})}}}};
    Asked asked;
    std::vector<ControlRequest> in_hand;
    in_hand.push_back(asked.request(1, "engine.execute", batch));
    PendingShots shots;
    handle_control_requests(scope(), in_hand, shots, nullptr, 0);
    ASSERT_EQ(link->background.size(), 1u) << "the batch asks its server";
    manage::HostInfo info;
    info.open = true;
    // The answer carries the id that the fake link recorded for the request, which is how it is
    // paired with the waiting batch. Without the size check above, back() on an empty list would
    // be undefined.
    link->queue(0, net_event::Answer{link->background.back().first,
                                     response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}}});
    // The order matters: the background step takes in the queued answer, the finished commands are
    // then collected, and the shell takes each of them to send its reply. The reply is read only
    // after the count shows that the shell took exactly one.
    ASSERT_TRUE(live_background_step(ui->engine));
    std::size_t taken = 0;
    for (DeferredOutcome& o : live_take_deferred_results(ui->engine))
        taken += shell::shell_take_whole(*ui, o.command, o.run, o.result, o.text) ? 1 : 0;
    // Only then is there an answer to wait for: the request is parked.
    ASSERT_EQ(taken, 1u);
    auto reply = asked.answer();
    ASSERT_TRUE(reply && reply->result);
    ASSERT_TRUE(reply->text) << "sent as its value: " << reply->result->dump();
    const Json sent = json_parse(*reply->text);
    // A batch answers with an array in the order of its commands, so index 0 belongs to the server
    // question and index 1 to comment.list.
    ASSERT_EQ(sent.size(), 2u);
    auto value = call("engine.execute", list);
    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ(json_write(sent[1]), json_write(*value));
}

TEST_F(ControlMethods, InspectAddsTheFocusedControlToTheSnapshot) {
    ui->last_error = "nothing selected";
    auto s = call("ui.inspect");
    ASSERT_TRUE(s);
    EXPECT_EQ((*s)["focus"]["control"], "");
    EXPECT_EQ((*s)["lastError"], "nothing selected");
    EXPECT_EQ((*s)["status"]["document"], "Menu");
    // The calls follow the course of a frame: focus is requested for a control, the frame begins,
    // and the focused control then reports its label. The next ui.inspect answers with that label.
    ui_focus_request(ctx, 42);
    ui_frame_begin(ctx, 0, 0, false);
    ui_a11y_focus_label(ctx, "Layer name");
    auto f = call("ui.inspect");
    ASSERT_TRUE(f);
    EXPECT_EQ((*f)["focus"]["control"], "Layer name");
}

TEST_F(ControlMethods, RequestsAreAnsweredInOrderAndRoutedByWindow) {
    Asked asked;
    PendingShots shots;
    std::vector<ControlRequest> in_hand;
    // Each row holds the params of one request and the error expected for it. A row without an
    // error expects the main window's title. Number 7 is a proper window number with no window
    // behind it, so it is refused and not sent to the main window.
    const struct {
        Json params;
        std::optional<std::string> error;
    } cases[] = {
        {Json::object(), std::nullopt},
        {Json{{"window", 0}}, std::nullopt},
        {Json{{"window", -1}}, std::nullopt},  // not a window number: the main window answers
        {Json{{"window", 1.5}}, std::nullopt},
        {Json{{"window", "2"}}, std::nullopt},
        {Json{{"window", 7}}, "no window 7"},
    };
    // Each request gets its own channel, so a wrong answer can be traced to its row by index even
    // though all of them are handled in one batch.
    std::vector<Asked> each(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        in_hand.push_back(each[i].request(static_cast<int>(i), "app.title", cases[i].params));
    // A request whose connection gave up is never run.
    Asked gone;
    // The flag is raised before the batch is handled. A forced quit is used because running it
    // would leave a trace: quit_confirmed, checked below, would be true. The request must still be
    // removed from in_hand, or it would come up again in each later frame.
    gone.abandoned->store(true);
    in_hand.push_back(gone.request(99, "app.quit", Json{{"force", true}}));
    EXPECT_FALSE(handle_control_requests(scope(), in_hand, shots, nullptr, 0));
    EXPECT_TRUE(in_hand.empty());
    EXPECT_FALSE(ui->quit_confirmed);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto a = each[i].answer();
        ASSERT_TRUE(a) << i;
        if (cases[i].error) {
            ASSERT_FALSE(a->result) << i;
            EXPECT_EQ(a->result.error(), *cases[i].error);
        } else {
            ASSERT_TRUE(a->result) << i;
            EXPECT_EQ(*a->result, "Menu – Zelto");
        }
    }
}

// A rasterize of more than a frame's work, asked through the channel, draws beside the frame loop: the
// window answers other requests meanwhile, and the answer comes once a later frame has placed the images,
// as one undo step. A layer deleted while it was drawn is refused with a sentence, and nothing changes.
TEST_F(ControlMethods, ALargeRasterizeDrawsBesideTheLoopWhileTheWindowAnswersOthers) {
    // EXPECT is used here because ASSERT returns from the function without a value, which a lambda
    // that returns Json cannot do. At scale 2 the frame becomes 1200 by 800 pixels. The frames are
    // placed at x 0, 1000 and 2000, so with a width of 600 they do not overlap.
    const auto frame_at = [&](double x) {
        auto made = call("engine.execute", Json{{"command", "frame.create"},
                                                {"params", {{"x", x}, {"y", 0}, {"width", 600}, {"height", 400}}}});
        EXPECT_TRUE(made) << made.error();
        return made ? (*made)["id"] : Json();
    };
    const auto undo_steps = [&] { return engine_current_tab(ui->engine)->undo.size(); };
    // The frames that take what was drawn, until it is placed (the budget holds on a busy machine); a
    // parked request's answer is only waited for once it was sent.
    const auto answered = [&](Asked& asked) {
        // The deadline turns a drawing that never finishes into a failed check instead of a hung
        // test. Each round does what a frame would do to take finished work, then yields so that
        // the drawing thread can run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!ui->file_reads.empty() && std::chrono::steady_clock::now() < end) {
            shell::shell_take_file_reads(shell::main_window_frame(*ui));
            std::this_thread::yield();
        }
        return ui->file_reads.empty() ? asked.answer() : std::nullopt;
    };
    const auto rasterize = [&](const Json& id) {
        return Json{{"command", "object.rasterize"}, {"params", {{"ids", Json::array({id})}, {"scale", 2}}}};
    };
    PendingShots shots;
    std::vector<ControlRequest> in_hand;
    // The first run ends with an undo, the second with a refusal. Both use the same in_hand list,
    // which each batch leaves empty.
    for (const bool deleted : {false, true}) {
        const Json frame = frame_at(deleted ? 1000 : 0);
        // Reads are held from before the request is sent until the test has made its own edit, so
        // the edit is sure to fall between the start of the drawing and the placing of its result,
        // however fast the machine is.
        ASSERT_TRUE(app_hold_file_reads(*ui, true));
        Asked asked;
        in_hand.push_back(asked.request(1, "engine.execute", rasterize(frame)));
        handle_control_requests(scope(), in_hand, shots, nullptr, 0);
        ASSERT_EQ(ui->file_reads.size(), 1u) << "drawn on the window's thread";
        // The window answers meanwhile: a layer made, or the one being drawn deleted.
        if (deleted) ASSERT_TRUE(call("engine.execute", Json{{"command", "edit.delete"}, {"params", {{"ids", {frame}}}}}));
        else frame_at(2000);
        // Both are taken after the edit above, so the edit's own undo step is already counted.
        // From here the rasterize must add exactly one step, or none when it is refused.
        const DocPtr meanwhile = engine_current_tab(ui->engine)->document;
        const std::size_t steps = undo_steps();
        ASSERT_TRUE(app_hold_file_reads(*ui, false));
        auto reply = answered(asked);
        ASSERT_TRUE(reply) << "no answer";
        if (deleted) {
            ASSERT_FALSE(reply->result);
            EXPECT_EQ(reply->result.error(),
                      fmt::format("command `object.rasterize` is not available right now: layer {} was deleted while it "
                                  "was being rasterized: nothing was changed",
                                  frame.get<NodeId>()));
            // The document held now must be the one held before the refusal, so a change that was
            // made and then taken back would not pass unless it restored that same document.
            EXPECT_EQ(engine_current_tab(ui->engine)->document, meanwhile);
            EXPECT_EQ(undo_steps(), steps);
            continue;
        }
        ASSERT_TRUE(reply->result) << reply->result.error();
        EXPECT_EQ(undo_steps(), steps + 1) << "one undo step";
        const Document& doc = *engine_current_tab(ui->engine)->document;
        EXPECT_EQ(doc_node(doc, frame.get<NodeId>()), nullptr) << "the frame stands in place of its image";
        // One undo has to bring back the document as it stood just before the images were placed,
        // which includes the frame made at x 2000 during the drawing. It must not go back to the
        // state at the time of the request.
        ASSERT_TRUE(call("engine.execute", Json{{"command", "edit.undo"}}));
        EXPECT_EQ(engine_current_tab(ui->engine)->document, meanwhile);
    }
}

// ---- windows -----------------------------------------------------------------------------------

// Native windows that open whenever asked; repaints are recorded.
struct OpenWindows final : shell::WindowPlatform {
    // The ids are kept in the order of the calls, so a test can check which windows were asked for
    // a frame, and how often.
    std::vector<std::uint64_t> repaints;
    void declare(std::uint64_t, const shell::NativeWindowDesc&) override {}
    void repaint(std::uint64_t id) override { repaints.push_back(id); }
    void focus(std::uint64_t) override {}
    // The queries give fixed answers: no focus, no known position, no wish to close. A window
    // opened in a test is therefore not closed from the platform's side.
    bool has_focus(std::uint64_t) const override { return false; }
    std::optional<UiRect> outer_rect(std::uint64_t) const override { return std::nullopt; }
    std::optional<UiRect> inner_rect(std::uint64_t) const override { return std::nullopt; }
    bool close_requested(std::uint64_t) const override { return false; }
    void cancel_close(std::uint64_t) override {}
    bool maximized(std::uint64_t) const override { return false; }
    bool fullscreen(std::uint64_t) const override { return false; }
    void set_fullscreen(std::uint64_t, bool) override {}
    void close_root() override {}
    void move_root(UiVec2) override {}
    void resize_root(UiVec2) override {}
    void panic_reported(shell::UiState&, std::string_view) override {}
};

TEST_F(ControlMethods, WindowMethods) {
    // Without native windows of its own the program answers why files stay tabs.
    auto refused = call("window.new", Json{{"index", 0}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "This build has one window: files open as tabs");
    auto platform = std::make_shared<OpenWindows>();
    // Setting the platform is what turns the refusal above into a real window. The shell keeps
    // shared ownership, and the local pointer stays valid for the test's own use.
    ui->windows_platform = platform;
    // The tab becomes index 1, after "Menu". Opening a window for it moves it out of the main
    // window, which is why the list below shows one file under each window and not two under the
    // first.
    engine_add_tab(ui->engine, engine_tab_new(new_empty_document("Second"), std::nullopt, *ui->engine.context().services()));
    auto made = call("window.new", Json{{"index", 1}});
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(*made, (Json{{"window", 1}}));
    auto list = call("window.list");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]["files"], Json::array({"Menu"}));
    EXPECT_EQ((*list)[1]["files"], Json::array({"Second"}));
    // The byte 0xff cannot occur in UTF-8, so the second path is refused for its text, whether or
    // not such a file exists.
    for (const auto& [params, error] : std::initializer_list<std::pair<Json, std::string>>{
             {Json{{"index", 5}}, "no open file 5"},
             {Json{{"path", std::string("/tmp/bad\xff.zelto")}}, "path is not valid UTF-8"}}) {
        auto r = call("window.new", params);
        ASSERT_FALSE(r) << params.dump();
        EXPECT_EQ(r.error(), error);
    }
    // A negative id counts as no id at all, while 7 is well formed but names no open window. This
    // is stricter than the "window" parameter, where -1 falls back to the main window.
    for (const auto& [params, error] : std::initializer_list<std::pair<Json, std::string>>{
             {Json::object(), "`id` required"}, {Json{{"id", -1}}, "`id` required"}, {Json{{"id", 7}}, "no window 7"}}) {
        auto r = call("window.focus", params);
        ASSERT_FALSE(r) << params.dump();
        EXPECT_EQ(r.error(), error);
    }
}

TEST_F(ControlMethods, RequestsForASecondaryWindowWaitForItsFrame) {
    auto platform = std::make_shared<OpenWindows>();
    ui->windows_platform = platform;
    engine_add_tab(ui->engine, engine_tab_new(new_empty_document("Second"), std::nullopt, *ui->engine.context().services()));
    ASSERT_TRUE(call("window.new", Json{{"index", 1}}));
    // This is the default window for requests that name none. It lives outside the scopes and is
    // passed by pointer, so a window.focus handled in one frame changes the routing in the next
    // ones.
    std::uint64_t target = 0;
    // in(w) plays the part of window w's frame. All the frames share one in_hand list and one list
    // of pending shots, just as the assertions on leftover requests need.
    auto in = [&](std::uint64_t window) { return ControlScope{*ui, ctx, close, window, &target}; };
    PendingShots shots;
    std::vector<ControlRequest> in_hand;
    Asked for_one, for_main, focus;
    in_hand.push_back(for_one.request(1, "window.list", Json{{"window", 1}}));
    in_hand.push_back(for_main.request(2, "app.title"));
    // The main window's frame answers its own and keeps window 1's, asking window 1 for a frame.
    platform->repaints.clear();
    handle_control_requests(in(0), in_hand, shots, nullptr, 0);
    EXPECT_TRUE(for_main.answer());
    EXPECT_FALSE(for_one.answer());
    ASSERT_EQ(in_hand.size(), 1u);
    // The recorder was cleared just before the frame, so this one entry comes from the request
    // that was kept and not from the opening of the window. Without the repaint, an idle window 1
    // might not draw a frame to answer in.
    EXPECT_EQ(platform->repaints, (std::vector<std::uint64_t>{1}));
    handle_control_requests(in(1), in_hand, shots, nullptr, 0);
    auto a = for_one.answer();
    ASSERT_TRUE(a && a->result);
    EXPECT_TRUE(in_hand.empty());
    // window.focus makes window 1 the default target; "window": 0 still reaches the main window.
    in_hand.push_back(focus.request(3, "window.focus", Json{{"id", 1}}));
    handle_control_requests(in(0), in_hand, shots, nullptr, 0);
    ASSERT_TRUE(focus.answer());
    // The focus request was itself answered in the main window's frame, since the target was still
    // 0 when it was handled. Only the requests that follow go to window 1.
    EXPECT_EQ(target, 1u);
    Asked plain, main;
    in_hand.push_back(plain.request(4, "app.title"));
    in_hand.push_back(main.request(5, "app.title", Json{{"window", 0}}));
    // Both requests are offered to window 0. The one with an explicit 0 is answered, while the one
    // without a window follows the target and stays in the list for window 1.
    handle_control_requests(in(0), in_hand, shots, nullptr, 0);
    EXPECT_TRUE(main.answer());
    EXPECT_FALSE(plain.answer());
    handle_control_requests(in(1), in_hand, shots, nullptr, 0);
    EXPECT_TRUE(plain.answer());
    // A screenshot of window 1 waits for window 1's image only.
    Asked shot;
    // The folder does not exist, so nothing is written. That is enough here, because a failed
    // write is answered too and the test asks only when the answer comes.
    in_hand.push_back(shot.request(6, "ui.screenshot", Json{{"window", 1}, {"path", "/nonexistent/x.png"}}));
    EXPECT_FALSE(handle_control_requests(in(0), in_hand, shots, nullptr, 0));
    EXPECT_TRUE(handle_control_requests(in(1), in_hand, shots, nullptr, 0));
    ASSERT_EQ(shots.list.size(), 1u);
    EXPECT_EQ(shots.list[0].window, 1u);
    ScreenshotImage img{1, 1, {1, 2, 3, 255}};
    // An image is at hand, but it belongs to window 0 while the pending shot is marked for window
    // 1. Using it would answer with a picture of the wrong window, so the shot stays pending.
    EXPECT_FALSE(handle_control_requests(in(0), in_hand, shots, &img, 1));
    EXPECT_FALSE(shot.answer());
    EXPECT_FALSE(handle_control_requests(in(1), in_hand, shots, &img, 1));
    EXPECT_TRUE(shot.answer());
}

// The tab readers answer, in a secondary window's frame, for the document that window shows, and for
// none when it shows none of its own: never for the main window's document.
TEST_F(ControlMethods, TabReadersInASecondaryWindowAnswerForItsOwnDocumentOrNone) {
    ui->windows_platform = std::make_shared<OpenWindows>();
    engine_add_tab(ui->engine, engine_tab_new(new_empty_document("Second"), std::nullopt, *ui->engine.context().services()));
    ASSERT_TRUE(call("window.new", Json{{"index", 1}}));
    ASSERT_TRUE(call("engine.execute", Json{{"command", "node.create"},
                                            {"params", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}}}}));
    const DocTab& main_tab = ui->engine.tabs()[0];
    // Opening the second window has left the engine's current tab alone. A reader that used the
    // current tab instead of its window's own would thus find the main document and its selected
    // node, which is what the checks below would catch.
    ASSERT_EQ(ui->engine.active_tab(), &main_tab);
    ASSERT_FALSE(main_tab.selection.empty());
    const NodeId made = main_tab.selection[0];
    std::uint64_t target = 0;
    // The method runs directly as if in that window's frame, so routing plays no part and the
    // params need no "window".
    const auto in_window = [&](std::uint64_t window, const std::string& method, const Json& params) {
        return handle_control_request(ControlScope{*ui, ctx, close, window, &target}, method, params);
    };
    // The colour popup of the window's own block.
    const auto picked_ids = [&](std::uint64_t window) {
        // Both the window and its popup are used without a check, so the window has to be open and
        // ui.set must have opened the colour picker before this is called.
        const shell::WindowUi& block = window == 0 ? ui->main_window : *shell::find_secondary_window(*ui, window)->ui;
        auto* paint = std::get_if<color_target::NodePaint>(&*block.pickers.color_popup);
        // If the popup aims at something other than nodes, the result is a list holding
        // NodeId(-1). It matches neither the empty list nor the made node, so the comparison fails
        // instead of passing by chance.
        return paint ? paint->ids : std::vector<NodeId>{NodeId(-1)};
    };
    // The point lies far outside the 10 by 10 rectangle, so the click lands on empty canvas and
    // clears the selection of whichever document receives it. That makes a misrouted click
    // visible.
    const Json click = Json{{"x", 5000}, {"y", 5000}};

    // Window 1 shows "Second" while the engine's current tab stays the main window's.
    auto second = in_window(1, "document.inspect", Json::object());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ((*second)["name"], "Second");
    // An id that the document does not hold is answered with null and is no error. The error is
    // kept for a window with no document, as checked further down.
    auto missing = in_window(1, "node.get", Json{{"id", made}});
    ASSERT_TRUE(missing) << missing.error();
    EXPECT_TRUE(missing->is_null());
    ASSERT_TRUE(in_window(1, "ui.set", Json{{"colorPicker", Json::object()}}));
    EXPECT_EQ(picked_ids(1), std::vector<NodeId>{});
    auto clicked = in_window(1, "ui.pointer", click);
    ASSERT_TRUE(clicked) << clicked.error();
    // The main tab's node is still selected, so the click went to "Second" and not to the engine's
    // current tab.
    EXPECT_EQ(ui->engine.tabs()[0].selection, std::vector<NodeId>{made});

    // Window 1 without a document of its own.
    shell::SecondaryWindow* w = shell::find_secondary_window(*ui, 1);
    ASSERT_TRUE(w);
    // Both the list of tabs and the remembered tab are emptied, so the window stays open with no
    // document to fall back on.
    w->tabs.clear();
    w->remembered_tab.reset();
    auto none = in_window(1, "document.inspect", Json::object());
    ASSERT_TRUE(none);
    // Inspecting still succeeds and reports zero documents, while node.get and ui.pointer, which
    // need a document to act on, refuse.
    EXPECT_EQ(*none, (Json{{"documents", 0}}));
    EXPECT_EQ(in_window(1, "node.get", Json{{"id", made}}).error(), "no open document");
    ASSERT_TRUE(in_window(1, "ui.set", Json{{"colorPicker", Json::object()}}));
    EXPECT_EQ(picked_ids(1), std::vector<NodeId>{});
    EXPECT_EQ(in_window(1, "ui.pointer", click).error(), "no open document");
    EXPECT_EQ(ui->engine.tabs()[0].selection, std::vector<NodeId>{made});

    // The main window answers for its own document.
    auto main = in_window(0, "document.inspect", Json::object());
    ASSERT_TRUE(main);
    EXPECT_EQ((*main)["name"], "Menu");
    auto found = in_window(0, "node.get", Json{{"id", made}});
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ((*found)["id"], made);
    ASSERT_TRUE(in_window(0, "ui.set", Json{{"colorPicker", Json::object()}}));
    EXPECT_EQ(picked_ids(0), std::vector<NodeId>{made});
    // The click comes last because it clears the main tab's selection, which the picker check just
    // above depends on.
    ASSERT_TRUE(in_window(0, "ui.pointer", click));
    EXPECT_EQ(ui->engine.tabs()[0].selection, std::vector<NodeId>{});
}

// ---- screenshots -------------------------------------------------------------------------------

TEST(Screenshot, BackBufferRowsAreFlippedAndMadeOpaque) {
    // Two rows of two pixels as the GL reads them: the bottom row first.
    std::vector<std::uint8_t> read = {1, 2, 3, 180, 4, 5, 6, 0,  // bottom
                                      7, 8, 9, 180, 10, 11, 12, 255};
    // The call turns bottom-up rows into top-down ones: the row starting with 7 was read second
    // and comes first in the result. The alpha values 180 and 0 become 255 while the colours stay
    // as read, so they are not rescaled by the old alpha.
    ScreenshotImage img = screenshot_from_back_buffer(read, 2, 2);
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.height, 2u);
    EXPECT_EQ(img.pixels, (std::vector<std::uint8_t>{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
    // A short buffer gives no pixels, which the writer refuses.
    EXPECT_TRUE(screenshot_from_back_buffer({1, 2, 3}, 2, 2).pixels.empty());
}

TEST(Screenshot, WritesAPngOrSaysWhyNot) {
    test::TempDir d;
    ScreenshotImage img{3, 2, {}};
    // Six pixels fill the 3 by 2 image. Blue runs 0, 40, 80 up to 200, which fits a byte and makes
    // each pixel different, so swapped rows or columns would show in the comparison. Full alpha
    // keeps the colours unchanged on the way through the file.
    for (int i = 0; i < 6; ++i) img.pixels.insert(img.pixels.end(), {200, 100, static_cast<std::uint8_t>(i * 40), 255});
    // The upper-case ending checks that the test for .png ignores case. The path in the answer
    // keeps the spelling it was given.
    const std::string path = (d.path / "shot.PNG").string();
    auto ok = screenshot_write(img, path);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(*ok, (Json{{"height", 2u}, {"path", path}, {"width", 3u}}));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto decoded = render_decode_image(bytes, ColorProfile::srgb);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixmap.width, 3u);
    EXPECT_EQ(decoded->pixmap.data, img.pixels);

    // A 3 by 2 image needs 24 bytes, so 23 is one short. A zero width is refused even though an
    // empty buffer would match its size. With both sides at 0xFFFFFFFF, four bytes a pixel come to
    // more than 64 bits can hold, so a wrapped product must not be taken for a valid size.
    const struct {
        ScreenshotImage image;
        std::string path;
        std::string error_has;
    } bad[] = {
        {ScreenshotImage{3, 2, std::vector<std::uint8_t>(23)}, path, "bad screenshot buffer"},
        {ScreenshotImage{0, 2, {}}, path, "bad screenshot buffer"},
        {ScreenshotImage{0xFFFFFFFFu, 0xFFFFFFFFu, {}}, path, "bad screenshot buffer"},
        {img, (d.path / "shot").string(), "use .png"},
        {img, (d.path / "missing" / "shot.png").string(), "missing"},
    };
    for (const auto& c : bad) {
        auto r = screenshot_write(c.image, c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_NE(r.error().find(c.error_has), std::string::npos) << r.error();
    }
}

TEST(Screenshot, PathFromTheRequest) {
    // A string is used as given. A missing path, a number, or params that are an array fall back
    // to the default name without an error.
    EXPECT_EQ(screenshot_path(Json{{"path", "a.png"}}), "a.png");
    EXPECT_EQ(screenshot_path(Json{{"path", ""}}), "");
    EXPECT_EQ(screenshot_path(Json{{"path", 3}}), "zelto-screenshot.png");
    EXPECT_EQ(screenshot_path(Json::object()), "zelto-screenshot.png");
    EXPECT_EQ(screenshot_path(Json::array()), "zelto-screenshot.png");
}

using Screenshots = ControlFixture;

TEST_F(Screenshots, WaitForTheNextImageAndAllTakeIt) {
    test::TempDir d;
    Asked first, second;
    PendingShots shots;
    std::vector<ControlRequest> in_hand;
    in_hand.push_back(first.request(1, "ui.screenshot", Json{{"path", (d.path / "a.png").string()}}));
    in_hand.push_back(second.request(2, "ui.screenshot", Json{{"path", (d.path / "b.png").string()}}));
    // The frame that takes them answers nothing yet and keeps the window drawing.
    EXPECT_TRUE(handle_control_requests(scope(), in_hand, shots, nullptr, 10));
    // No image has been delivered yet, so both requests have moved from in_hand to the pending
    // list. The true result above asks for another frame, which is needed to get an image at all.
    EXPECT_FALSE(first.answer());
    ASSERT_EQ(shots.list.size(), 2u);
    // The next frame carries the image: both are written from it.
    ScreenshotImage img{1, 1, {1, 2, 3, 255}};
    // One image serves both requests, each with its own path. The result is false again because no
    // shot is left that would need further drawing.
    EXPECT_FALSE(handle_control_requests(scope(), in_hand, shots, &img, 11));
    for (auto* a : {&first, &second}) {
        auto r = a->answer();
        ASSERT_TRUE(r && r->result);
        EXPECT_EQ((*r->result)["width"], 1u);
        EXPECT_TRUE(fs::exists((*r->result)["path"].get<std::string>()));
    }
}

TEST_F(Screenshots, AnImageThatNeverComesExpiresAfterAMinute) {
    Asked asked;
    PendingShots shots;
    std::vector<ControlRequest> in_hand;
    in_hand.push_back(asked.request(1, "ui.screenshot"));
    // The wait is counted from the frame that takes the request, here at 100 seconds. At 159.9
    // only 59.9 have passed and the shot stays pending; at 160 the full 60 are reached and it
    // expires, so the limit itself already counts as too late.
    EXPECT_TRUE(handle_control_requests(scope(), in_hand, shots, nullptr, 100));
    EXPECT_TRUE(handle_control_requests(scope(), in_hand, shots, nullptr, 159.9));
    EXPECT_FALSE(asked.answer());
    // Expiry also ends the request for more frames. If it stayed true, a window that never
    // delivers an image would be kept drawing without end.
    EXPECT_FALSE(handle_control_requests(scope(), in_hand, shots, nullptr, 160));
    auto r = asked.answer();
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->result);
    EXPECT_EQ(r->result.error(), "the window didn't deliver a screenshot (is it visible?)");
}

}  // namespace
}  // namespace zelto
