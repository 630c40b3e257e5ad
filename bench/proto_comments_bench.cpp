// Comments and interactions through the executor: comment.list over 10,000 threads of 5 replies on
// 10 pages with a query and the page sort (a query found in five threads, and one found in all of
// them, whose answer holds every thread), the latter's value copied and released beside it (the
// value type's floor), asked for as text, as a batch's step asked for text, from a plugin, by a
// batch run again after a server's answer, dropped as a menu drops it and as a value then written,
// beside the same text written with the sink alone (same run), and as one control request line,
// kept or built; one fill edit in a 100,000-layer document with 10,000 anchored threads beside the
// same edit without threads (same run); a frame holding 1,000 anchored threads moved to another
// page; proto.interaction.add on 1,000 selected layers beside node.set of one property on them
// (same run).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/tests/fake_net_link.hpp"
#include "plugin_versus.hpp"
#include "plugin_wat.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

void run_proto_command(benchmark::State& state, Engine& e, const char* command, const Json& args) {
    auto r = e.execute(command, args);
    if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    benchmark::DoNotOptimize(r);
}

Message message(int i, std::uint64_t created) {
    return Message{fmt::format("Person {}", i % 37), fmt::format("Note {} about the header and its logo", i), created, 0, {}};
}

// 10,000 threads of 5 replies on 10 pages; every thread mentions the logo, note 4242 is in five.
Engine threads_document() {
    Document d = new_empty_document("Comments");
    for (int p = 1; p < 10; ++p) (void)doc_add_page(d, fmt::format("Page {}", p));
    auto& threads = d.comments.mut();
    for (int i = 0; i < 10'000; ++i) {
        Comment c;
        c.id = static_cast<std::uint64_t>(i) + 1;
        c.page = d.pages[static_cast<std::size_t>(i) % d.pages.size()];
        c.x = i % 1000;
        c.y = i / 1000.0;
        c.message = message(i, 1'700'000'000u + static_cast<std::uint64_t>(i * 7919 % 10'000));
        for (int r = 0; r < 5; ++r) c.replies.push_back(message(i + r, c.message.created + static_cast<std::uint64_t>(r)));
        threads.push_back(std::move(c));
    }
    return engine_new_with_document(std::move(d));
}

Json list_args(bool every) {
    return {{"page", "all"}, {"sort", "page"}, {"query", every ? "Logo" : "note 4242 ABOUT"}};
}

void BM_CommentList(benchmark::State& state) {
    Engine e = threads_document();
    const Json args = list_args(state.range(0) != 0);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto r = e.execute("comment.list", args);
        if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        else rows = (*r)["comments"].size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CommentList)->Arg(0)->Arg(1)->ArgName("every")->Unit(benchmark::kMillisecond);

// The value type's floor for that answer: the finished value copied and released (with `copied`), or
// only released. A copy makes the same blocks as any build of it (each object, array, string and key
// its own) with no key compared and nothing else looked up, so no build costs less than it; every
// caller of the value pays the release.
void BM_CommentListValueFloor(benchmark::State& state) {
    Engine e = threads_document();
    auto answer = e.execute("comment.list", list_args(true));
    if (!answer) {
        state.SkipWithError(cmd_error_fmt(answer.error()).c_str());
        return;
    }
    const bool copied = state.range(0) != 0;
    for (auto _ : state) {
        if (!copied) state.PauseTiming();
        Json value = *answer;
        if (!copied) state.ResumeTiming();
        benchmark::DoNotOptimize(value);
        value = Json();
    }
}
BENCHMARK(BM_CommentListValueFloor)->Arg(1)->Arg(0)->ArgName("copied")->Unit(benchmark::kMillisecond);

// `command` run with `args` and asked for text, the way the control channel and zelto-run ask; the
// asking user changes every time, so the text is written anew.
void comment_text_rounds(benchmark::State& state, std::string_view command, const Json& args) {
    Engine e = threads_document();
    std::size_t bytes = 0;
    int round = 0;
    for (auto _ : state) {
        engine_prefs(e).user_name = fmt::format("User {}", ++round % 2);
        auto t = engine_execute_text(e, command, args);
        if (!t) state.SkipWithError(cmd_error_fmt(t.error()).c_str());
        else bytes = (*t)->size();
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}

// The same answer asked for as text.
void BM_CommentListAsText(benchmark::State& state) { comment_text_rounds(state, "comment.list", list_args(true)); }
BENCHMARK(BM_CommentListAsText)->Unit(benchmark::kMillisecond);

// The answer as a batch's step, the batch asked for text.
void BM_CommentListInBatch(benchmark::State& state) {
    comment_text_rounds(state, "command.batch",
                Json{{"commands", Json::array({Json{{"command", "comment.list"}, {"params", list_args(true)}}})}});
}
BENCHMARK(BM_CommentListInBatch)->Unit(benchmark::kMillisecond);

// As a menu, a shortcut or the palette runs it: nobody reads the answer.
void BM_CommentListDropped(benchmark::State& state) {
    Engine e = threads_document();
    const Json args = list_args(true);
    int round = 0;
    for (auto _ : state) {
        engine_prefs(e).user_name = fmt::format("User {}", ++round % 2);
        const ReplyTextScope dropped(e, "comment.list", args, ReplyUse::dropped);
        auto r = e.execute("comment.list", args);
        if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CommentListDropped)->Unit(benchmark::kMillisecond);

// As a run that waited for a server answers when it is run again: the value, then its text.
void BM_CommentListValueWritten(benchmark::State& state) {
    Engine e = threads_document();
    const Json args = list_args(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto r = e.execute("comment.list", args);
        if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        else bytes = json_write(*r).size();
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CommentListValueWritten)->Unit(benchmark::kMillisecond);

// As the control channel's batch answers when a server's answer runs it again: the batch asks a server
// first, then lists; each round parks, gets its answer and runs again asked for text.
void BM_CommentListRerunAsText(benchmark::State& state) {
    Engine e = threads_document();
    auto link = std::make_shared<test::FakeNetworkLink>();
    e.set_live_link(link);
    const Json args{{"commands", Json::array({Json{{"command", "collab.serverInfo"}, {"params", {{"server", "wss://a.example/"}}}},
                                              Json{{"command", "comment.list"}, {"params", list_args(true)}}})}};
    manage::HostInfo info;
    info.open = true;
    std::size_t bytes = 0;
    int round = 0;
    for (auto _ : state) {
        engine_prefs(e).user_name = fmt::format("User {}", ++round % 2);
        {
            const ReplyTextScope scope(e, "command.batch", args);
            if (cmd_start_deferred(e, std::nullopt, "command.batch", args).result) {
                state.SkipWithError("the batch did not wait");
                break;
            }
        }
        link->queue(0, net_event::Answer{link->background.back().first,
                                         response::OwnerAction{std::pair{info, std::optional<manage::ServerAnswer>{}}}});
        (void)live_background_step(e);
        std::vector<DeferredOutcome> out = live_take_deferred_results(e);
        if (out.size() != 1 || !out[0].text) {
            state.SkipWithError("no text came back");
            break;
        }
        bytes = out[0].text->size();
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CommentListRerunAsText)->Unit(benchmark::kMillisecond);

// The answer as a plugin asks for it: a run whose one call is the list; the asking user changes every
// run, so the text is written anew. The run's own cost is in the figure.
void BM_CommentListFromPlugin(benchmark::State& state) {
    const std::string params = list_args(true).dump();
    const auto module = bench::wat_module("comment_list", fmt::format(R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (memory (export "memory") 1)
  (data (i32.const 0) "comment.list")
  (data (i32.const 64) "{}")
  (func (export "zelto_run") (param i32) (result i32)
    (drop (call $call (i32.const 0) (i32.const 12) (i32.const 64) (i32.const {})))
    (i32.const 0)))
)",
                                                                      bench::wat_escaped(params), params.size()));
    if (bench::plugin_module_missing(state, module)) return;
    Engine e = threads_document();
    const Json import = bench::plugin_import_args(R"({"id": "bench.comments", "name": "Comments", "version": "1",
        "main": "b.wasm", "permissions": {"access": "read"}, "commands": [{"id": "list", "label": "List"}]})",
                                                  module);
    if (auto imported = e.execute("plugin.import", import); !imported) {
        state.SkipWithError(cmd_error_fmt(imported.error()).c_str());
        return;
    }
    const Json run{{"id", "bench.comments"}};
    int round = 0;
    for (auto _ : state) {
        engine_prefs(e).user_name = fmt::format("User {}", ++round % 2);
        auto r = e.execute("plugin.run", run);
        if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    }
}
BENCHMARK(BM_CommentListFromPlugin)->Unit(benchmark::kMillisecond);

// A message's keys; a thread's own keys before `reactions` from `between`, the rest left to the caller.
void anchor_message(JsonSink& s, const Message& m, const Comment* thread, auto&& between) {
    s.raw('{');
    if (thread) {
        s.plain_key("anchor", false);
        if (thread->anchor) s.u64(*thread->anchor);
        else s.null();
    }
    s.plain_key("author", thread != nullptr);
    s.string(m.author);
    s.plain_key("created", true);
    s.u64(m.created);
    s.plain_key("edited", true);
    s.u64(m.edited);
    between();
    s.plain_key("reactions", true);
    s.raw("[]");
    if (!thread) {
        s.plain_key("text", true);
        s.string(m.text);
        s.raw('}');
    }
}

// The anchor: the text of the same answer written with the sink from threads already found, their
// frames looked up beforehand; the command's text is checked to be the same.
void BM_CommentListText(benchmark::State& state) {
    Engine e = threads_document();
    const Document& doc = *e.active_tab()->document;
    const std::string user = "User 1";
    CommentFilter f;
    f.query = "Logo";
    f.sort = CommentSort::page;
    const std::vector<const Comment*> threads = proto_comment_list(doc, f, user);
    std::vector<std::optional<NodeId>> frames;
    for (const Comment* c : threads) frames.push_back(proto_comment_frame(doc, *c));
    std::string text;
    for (auto _ : state) {
        text.clear();
        JsonSink s([&text](std::string_view bytes) -> std::expected<void, std::string> {
            text.append(bytes);
            return {};
        });
        s.raw(R"({"comments":[)");
        for (std::size_t i = 0; i < threads.size(); ++i) {
            const Comment& c = *threads[i];
            if (i) s.raw(',');
            const Point pin = doc_comment_world_pos(c, doc);
            anchor_message(s, c.message, &c, [&] {
                s.plain_key("frame", true);
                if (frames[i]) s.u64(*frames[i]);
                else s.null();
                s.plain_key("frameName", true);
                if (frames[i]) s.string(doc_node(doc, *frames[i])->name);
                else s.null();
                s.plain_key("id", true);
                s.u64(c.id);
                s.plain_key("link", true);
                s.string(fmt::format("zelto://comment/{}", c.id));
                s.plain_key("page", true);
                s.u64(c.page);
                s.plain_key("pageName", true);
                s.string(doc_node(doc, c.page)->name);
            });
            s.plain_key("replies", true);
            s.raw('[');
            for (std::size_t r = 0; r < c.replies.size(); ++r) {
                if (r) s.raw(',');
                anchor_message(s, c.replies[r], nullptr, [] {});
            }
            s.raw(']');
            s.plain_key("resolved", true);
            s.boolean(c.resolved);
            s.plain_key("text", true);
            s.string(c.message.text);
            s.plain_key("unread", true);
            s.boolean(c.read_by && std::ranges::find(*c.read_by, user) == c.read_by->end());
            s.plain_key("x", true);
            s.f64(pin.x);
            s.plain_key("y", true);
            s.f64(pin.y);
            s.raw('}');
        }
        s.raw("]}");
        (void)s.finish();
        benchmark::DoNotOptimize(text.data());
    }
    engine_prefs(e).user_name = user;
    auto command = engine_execute_text(e, "comment.list", list_args(true));
    if (!command || **command != text) state.SkipWithError("the anchor's text is not the command's");
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CommentListText)->Unit(benchmark::kMillisecond);

// As a script or the control channel asks: one request line in, the reply line out. With `kept` the
// document stays as it was; without, the asking user changes every time, so the answer is built anew.
void BM_CommentListLine(benchmark::State& state) {
    Engine e = threads_document();
    const bool kept = state.range(0) != 0;
    const std::string line = Json{{"id", 1}, {"method", "engine.execute"},
                                  {"params", {{"command", "comment.list"}, {"params", list_args(true)}}}}
                                 .dump();
    std::size_t bytes = 0;
    int round = 0;
    for (auto _ : state) {
        if (!kept) engine_prefs(e).user_name = fmt::format("User {}", ++round % 2);
        ControlOutcome out = control_handle_line(e, line, std::nullopt);
        if (!out.reply || out.reply->find(R"("ok":true)") == std::string::npos) state.SkipWithError("comment.list");
        else bytes = out.reply->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CommentListLine)->Arg(1)->Arg(0)->ArgName("kept")->Unit(benchmark::kMillisecond);

// 1,000 frames of 99 rectangles (100,000 layers); with `threads`, 10 threads anchored in each frame.
Engine big_document(bool threads) {
    Document d = new_empty_document("Big");
    const NodeId page = d.pages.front();
    for (int f = 0; f < 1000; ++f) {
        const NodeId frame = *doc_create_node(d, page, FrameKind{}, fmt::format("Frame {}", f), (f % 40) * 300.0,
                                              (f / 40) * 300.0, 280, 280);
        for (int r = 0; r < 99; ++r) {
            const NodeId rect = *doc_create_node(d, frame, RectangleKind{}, "R", (r % 10) * 28.0, (r / 10) * 28.0, 20, 20);
            if (threads && r % 10 == 0) {
                Comment c;
                c.id = d.comments->size() + 1;
                c.page = page;
                c.anchor = rect;
                c.x = 5;
                c.y = 5;
                c.message = message(r, 1'700'000'000u);
                d.comments.mut().push_back(std::move(c));
            }
        }
    }
    d.changed.clear();
    return engine_new_with_document(std::move(d));
}

void BM_FillEdit(benchmark::State& state) {
    Engine e = big_document(state.range(0) != 0);
    const NodeId target = e.active_tab()->document->nodes.size() / 2;
    bool red = false;
    for (auto _ : state) {
        red = !red;
        run_proto_command(state, e, "node.set", Json{{"ids", Json::array({target})}, {"props", {{"fills", Json::array({red ? "#FF0000" : "#00FF00"})}}}});
    }
}
BENCHMARK(BM_FillEdit)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond);

void BM_FrameWithThreadsToAnotherPage(benchmark::State& state) {
    Document d = new_empty_document("Move");
    const NodeId page = d.pages.front();
    const NodeId other = *doc_add_page(d, "Other");
    const NodeId frame = *doc_create_node(d, page, FrameKind{}, "Frame", 0, 0, 1000, 1000);
    for (int i = 0; i < 1000; ++i) {
        const NodeId rect = *doc_create_node(d, frame, RectangleKind{}, "R", (i % 30) * 30.0, (i / 30) * 30.0, 20, 20);
        Comment c;
        c.id = static_cast<std::uint64_t>(i) + 1;
        c.page = page;
        c.anchor = rect;
        c.x = 1;
        c.y = 1;
        c.message = message(i, 1'700'000'000u);
        d.comments.mut().push_back(std::move(c));
    }
    d.changed.clear();
    Engine e = engine_new_with_document(std::move(d));
    bool there = false;
    for (auto _ : state) {
        there = !there;
        run_proto_command(state, e, "object.moveToPage", Json{{"ids", Json::array({frame})}, {"page", there ? other : page}});
    }
}
BENCHMARK(BM_FrameWithThreadsToAnotherPage)->Unit(benchmark::kMillisecond);

// 1,000 selected rectangles and a frame to go to.
Engine selected_layers(std::vector<NodeId>& ids, NodeId& dest) {
    Document d = new_empty_document("Selection");
    const NodeId page = d.pages.front();
    dest = *doc_create_node(d, page, FrameKind{}, "Dest", -500, 0, 100, 100);
    for (int i = 0; i < 1000; ++i)
        ids.push_back(*doc_create_node(d, page, RectangleKind{}, "R", (i % 40) * 30.0, (i / 40) * 30.0, 20, 20));
    d.changed.clear();
    return engine_new_with_document(std::move(d));
}

void BM_InteractionAdd(benchmark::State& state) {
    std::vector<NodeId> ids;
    NodeId dest = 0;
    Engine e = selected_layers(ids, dest);
    Json list = Json::array();
    for (NodeId id : ids) list.push_back(id);
    for (auto _ : state) {
        run_proto_command(state, e, "proto.interaction.add", Json{{"ids", list}, {"dest", dest}});
        state.PauseTiming();
        run_proto_command(state, e, "proto.interaction.clear", Json{{"ids", list}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InteractionAdd)->Unit(benchmark::kMillisecond);

void BM_NodeSetOneProperty(benchmark::State& state) {
    std::vector<NodeId> ids;
    NodeId dest = 0;
    Engine e = selected_layers(ids, dest);
    Json list = Json::array();
    for (NodeId id : ids) list.push_back(id);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        run_proto_command(state, e, "node.set", Json{{"ids", list}, {"props", {{"opacity", on ? 0.5 : 1.0}}}});
    }
}
BENCHMARK(BM_NodeSetOneProperty)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
