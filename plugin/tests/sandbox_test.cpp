// Runs of small plugin modules written byte by byte: statuses and outputs, fuel, the host functions'
// limits and the requests the run loop serves through the host.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "wasm_bytes.hpp"
#include "zelto/plugin/module_check.hpp"
#include "zelto/plugin/sandbox.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// The `end` opcode. It closes function bodies, loops and the offset expression of a data segment.
constexpr std::uint8_t kEnd = 0x0B;

// `i32.const` with a signed LEB128 operand. Negative values work, and the host functions read them
// as unsigned lengths: -1 arrives as 4294967295.
Bytes i32c(std::int32_t v) { return cat({{0x41}, sleb(v)}); }

// A plugin module: the named host imports, `zelto_run` with `run` as its body (its parameter is local 0,
// plus one i32 local), an optional start function, one page of memory holding `data` at 0.
struct Plugin {
    // The position in this list is the type index as well as the function index of the import.
    std::vector<std::string_view> imports;
    // The instructions without the final `end`, which `bytes` adds. That lets a test append more
    // instructions to a finished body.
    Bytes run;
    // Also without its `end`. Left empty, the module has no start function.
    Bytes start;
    std::string data;

    // The function index of an import.
    std::uint8_t fn(std::string_view name) const {
        for (std::size_t i = 0; i < imports.size(); ++i)
            if (imports[i] == name) return static_cast<std::uint8_t>(i);
        // Records the failure and goes on with index 0, so a misspelt name shows up by name in the
        // test's output.
        ADD_FAILURE() << name;
        return 0;
    }
    // The `call` opcode and the index as one byte, which is valid LEB128 for indexes below 128.
    Bytes call(std::string_view name) const { return {0x10, fn(name)}; }

    // Joins the parts into a binary. With k imports, types and functions 0 to k-1 belong to the
    // imports, k is `zelto_run` and k+1 the start function. With two imports `zelto_run` is
    // function 2 and the start function 3. The lists are gathered first and get their count in
    // front after the loop.
    Bytes bytes() const {
        Bytes types, imps;
        for (std::size_t i = 0; i < imports.size(); ++i) {
            const PluginHostFunction* h = plugin_host_function(imports[i]);
            // The signature comes from the host function table, so an import always has the type
            // the module check expects. Parameters and results are all i32.
            types = cat({types, func_type(Bytes(h->params, kI32), Bytes(h->results, kI32))});
            imps = cat({imps, str("zelto"), str(imports[i]), {0x00}, uleb(i)});
        }
        const std::size_t k = imports.size();
        types = cat({uleb(k + 2), types, func_type({kI32}, {kI32}), func_type({}, {})});
        imps = cat({uleb(k), imps});
        const bool has_start = !start.empty();
        // The function section gives types for the functions defined here. The start function's
        // type is listed just when there is one, and the code section must have the same count.
        const Bytes funcs = has_start ? cat({{0x02}, uleb(k), uleb(k + 1)}) : cat({{0x01}, uleb(k)});
        const Bytes exports = vec({cat({str("memory"), {0x02, 0x00}}), cat({str("zelto_run"), {0x00}, uleb(k)})});
        // One group of one i32 local. It becomes local 1, since the parameter is local 0.
        Bytes code = body({0x01, 0x01, kI32}, cat({run, {kEnd}}));
        if (has_start) code = cat({code, body({0x00}, cat({start, {kEnd}}))});
        code = cat({uleb(has_start ? 2 : 1), code});
        Bytes d(data.begin(), data.end());
        // An active segment for memory 0: the flag 0, the offset `i32.const 0`, then the length
        // and the bytes. They are in memory before the start function runs.
        const Bytes datas = vec({cat({{0x00}, i32c(0), {kEnd}, uleb(d.size()), d})});
        // The start section has id 8 and so stands between the exports and the code. It holds a
        // bare function index, and an empty `Bytes` leaves it out.
        return module({section(1, types), section(2, imps), section(3, funcs), section(5, vec({{0x00, 0x01}})),
                       section(7, exports), has_start ? section(8, uleb(k + 1)) : Bytes{}, section(10, code),
                       section(11, datas)});
    }
};

// A host that records what a run asks of it and gives scripted answers. The command `fail` answers
// status 1 with a text; other commands succeed.
struct FakeHost : PluginHost {
    std::vector<std::string> calls, notices, logs;
    // A single slot for all keys: the key passed in is ignored.
    std::optional<std::string> setting;
    PluginCallReply call(std::string_view command, std::string_view args) override {
        calls.push_back(std::string(command) + " " + std::string(args));
        if (command == "fail") return {1, "it failed"};
        return {0, R"({"ok":true})"};
    }
    std::string selected = "[\"1:2\"]";
    std::string selection() override { return selected; }
    void notify(std::string_view text) override { notices.emplace_back(text); }
    void log(std::string_view text) override { logs.emplace_back(text); }
    std::optional<std::string> setting_get(std::string_view) override { return setting; }
    // A returned text is the refusal and an empty optional means success. A call without a value
    // clears the setting.
    std::optional<std::string> setting_set(std::string_view, std::optional<std::string_view> v) override {
        if (v && *v == "bad") return "a setting must be JSON";
        setting = v ? std::optional<std::string>(*v) : std::nullopt;
        return std::nullopt;
    }
};

std::expected<RunOutput, SandboxError> run(const Plugin& p, std::string_view input = {}, PluginLimits limits = {},
                                           FakeHost* host = nullptr) {
    // Instantiating runs the start function, so a failure there is returned the same way as a
    // failure of the run.
    auto inst = plugin_sandbox_instantiate(p.bytes(), limits);
    if (!inst) return std::unexpected(inst.error());
    // Used when the caller passes no host. A test that wants to look at the recorded calls must
    // pass its own.
    FakeHost fake;
    const auto* in = reinterpret_cast<const std::uint8_t*>(input.data());
    return plugin_sandbox_run(*inst, std::span(in, input.size()), host ? *host : fake);
}

// set_output(ptr, len) then answer `status`.
Plugin output_plugin(std::string data, std::int32_t len, std::int32_t status) {
    Plugin p{{"set_output"}, {}, {}, std::move(data)};
    // `len` is passed on as given and needn't match `data`, so that cases can claim a length of -1
    // or one past the end of memory.
    p.run = cat({i32c(0), i32c(len), p.call("set_output"), i32c(status)});
    return p;
}

TEST(PluginSandbox, RunStatusesAndOutputs) {
    struct Case {
        const char* what;
        std::string data;
        std::int32_t len, status;
        std::uint64_t fuel;
        std::optional<SandboxError> error;
    };
    // With a nonzero status the output is the error text, unless it is blank. A budget of 1000
    // can't pay for a host call, which costs 10,000. The length of -1 is refused by the string
    // limit, while 65,537 is below that limit and fails on the bounds of the one 65,536-byte page.
    const Case cases[] = {
        {"status 3 with output", "hi", 2, 3, 1'000'000'000, SandboxError::failed("hi")},
        {"status 3 with blanks", "  ", 2, 3, 1'000'000'000, SandboxError::failed("the plugin failed (status 3)")},
        {"status -1 without output", "", 0, -1, 1'000'000'000,
         SandboxError::failed("the plugin failed (status -1)")},
        {"a small budget", "hi", 2, 0, 1000, SandboxError::out_of_fuel()},
        {"a length of -1", "hi", -1, 0, 1'000'000'000,
         SandboxError::over_limit("a 4294967295-byte string is too long")},
        {"past the memory's end", "", 65'537, 0, 1'000'000'000, SandboxError::crashed("out of bounds memory access")},
        {"not UTF-8", "\xff", 1, 0, 1'000'000'000, SandboxError::crashed("a string isn't valid UTF-8")},
    };
    for (const Case& c : cases) {
        PluginLimits limits;
        limits.fuel = c.fuel;
        auto out = run(output_plugin(c.data, c.len, c.status), {}, limits);
        ASSERT_FALSE(out) << c.what;
        EXPECT_EQ(out.error(), *c.error) << c.what << ": " << out.error().display();
    }
    auto ok = run(output_plugin("hi", 2, 0));
    ASSERT_TRUE(ok) << ok.error().display();
    EXPECT_EQ(ok->output, "hi");
    EXPECT_EQ(ok->calls, 1u);
    // One host call at 10,000 plus a handful of plain instructions.
    EXPECT_GE(ok->fuel, 10'002u);
    EXPECT_LT(ok->fuel, 10'100u);
}

TEST(PluginSandbox, EndOfMemoryWithOneByte) {
    Plugin p{{"set_output"}, {}, {}, ""};
    // Address 65,536 is the first byte after the single page, so even one byte there is out of
    // bounds.
    p.run = cat({i32c(65'536), i32c(1), p.call("set_output"), i32c(0)});
    auto out = run(p);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), SandboxError::crashed("out of bounds memory access"));
}

TEST(PluginSandbox, StartFunctionMayOnlyUseHostFunctionsThatNeedNoEngine) {
    Plugin sel{{"selection", "reply_len"}, {i32c(0)}, {}, ""};
    // 0x1A is `drop`: a start function returns nothing, so the answer must leave the stack.
    sel.start = cat({sel.call("selection"), {0x1A}});
    auto bad = plugin_sandbox_instantiate(sel.bytes(), {});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), SandboxError::invalid_module("a host function was called outside zelto_run"));

    Plugin len{{"reply_len"}, {i32c(0)}, {}, ""};
    // `reply_len` can be answered without a host, whereas `selection` needs one and none exists
    // before a run.
    len.start = cat({len.call("reply_len"), {0x1A}});
    auto inst = plugin_sandbox_instantiate(len.bytes(), {});
    ASSERT_TRUE(inst) << inst.error().display();
    FakeHost host;
    auto out = plugin_sandbox_run(*inst, {}, host);
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(out->calls, 0u);  // the start function's call is not the run's
}

TEST(PluginSandbox, AStartFunctionThatNeverEndsEndsAtTheRunsTimeLimit) {
    // Fuel enough for minutes: only the clock ends it.
    Plugin p{{}, {i32c(0)}, {}, ""};
    p.start = Bytes{0x03, 0x40, 0x0C, 0x00, 0x0B};  // loop, br 0, end
    PluginLimits limits;
    limits.fuel = std::uint64_t{1} << 50;
    limits.max_run_time = std::chrono::milliseconds(50);
    // The start function runs in here, so the time limit has to hold before any run begins.
    auto inst = plugin_sandbox_instantiate(p.bytes(), limits);
    ASSERT_FALSE(inst);
    EXPECT_EQ(inst.error(), SandboxError::over_limit("the run took longer than 50 ms"));
}

TEST(PluginSandbox, InputReplyAndRequests) {
    // Reads the input into memory at 100 with max len -1 and echoes it as output, then runs `call`
    // with blank args, `selection`, `notify`, `log`, `setting_get` and answers the last status.
    Plugin p{{"reply_len", "reply_read", "set_output", "call", "selection", "notify", "log", "setting_get"},
             {},
             {},
             "doc.list   fail\x01note"};
    // The data puts `doc.list` at 0, three blanks at 8, `fail` at 11, a control character at 15
    // and `note` at 16. Before the first request the reply is the run's input, and it must be read
    // first because later requests replace it. 0x21 stores the count of 6 in local 1 and 0x20
    // reads it back for `set_output`.
    p.run = cat({i32c(100), i32c(-1), p.call("reply_read"), {0x21, 0x01},  // local 1 = count
                 i32c(100), {0x20, 0x01}, p.call("set_output"),            //
                 i32c(0), i32c(8), i32c(8), i32c(3), p.call("call"), {0x1A},  // blank args
                 i32c(11), i32c(4), i32c(0), i32c(0), p.call("call"), {0x1A},  // "fail"
                 i32c(200), i32c(-1), p.call("reply_read"), {0x1A},  // the error text
                 p.call("selection"), {0x1A},                        //
                 i32c(15), i32c(5), p.call("notify"),                //
                 i32c(16), i32c(4), p.call("log"),                   //
                 i32c(16), i32c(4), p.call("setting_get")});
    FakeHost host;
    auto out = run(p, "input!", {}, &host);
    ASSERT_FALSE(out);  // setting_get of a missing key answers 1
    // The output set at the start outlasts the later requests and becomes the error text when the
    // run ends with status 1.
    EXPECT_EQ(out.error(), SandboxError::failed("input!"));
    // Blank and empty arguments both reach the host as `{}`.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"doc.list {}", "fail {}"}));
    // The text passed to `notify` began with the control character, which is dropped.
    EXPECT_EQ(host.notices, (std::vector<std::string>{"note"}));
    EXPECT_EQ(host.logs, (std::vector<std::string>{"note"}));
}

// Texts laid out in guest memory, each found by its offset.
struct Texts {
    std::string data;
    std::pair<std::int32_t, std::int32_t> add(std::string_view t) {
        // The size before appending is the text's offset. `Plugin` places its data at address 0,
        // so the offset is also the address in guest memory.
        const auto at = static_cast<std::int32_t>(data.size());
        data += t;
        return {at, static_cast<std::int32_t>(t.size())};
    }
};

TEST(PluginSandbox, HostFunctionAnswers) {
    Texts t;
    // The texts must all be added before `p` is built from `t.data`.
    const auto key = t.add("k"), bad = t.add("bad"), two = t.add("2");
    const auto panel = t.add(R"({"title":"Tools","controls":[]})"), not_panel = t.add(R"({"title":1})");
    const auto widget = t.add(R"({"root":{"fill":"#f80"}})"), not_widget = t.add("x");
    const auto notice = t.add(std::string(150, 'a') + "\n" + std::string(150, 'b'));
    Plugin p{{"reply_read", "reply_len", "setting_get", "setting_set", "ui_show", "widget_render", "notify",
              "set_output"},
             {},
             {},
             t.data};
    // Each answer is stored as one byte at 1000 + i; the bytes become the output.
    int slot = 0;
    // The address is pushed before the call because 0x3A, `i32.store8`, takes the address below
    // the value. Elements of a braced list are evaluated from left to right, so `slot` follows the
    // order in which the calls are written.
    auto keep = [&](Bytes call) { return cat({i32c(1000 + slot++), call, {0x3A, 0x00, 0x00}}); };
    auto text = [](std::pair<std::int32_t, std::int32_t> a) { return cat({i32c(a.first), i32c(a.second)}); };
    p.run = cat({keep(cat({i32c(500), i32c(0), p.call("reply_read")})),    // 0: max len 0 copies nothing
                 keep(cat({text(key), p.call("setting_get")})),           // 1: no such setting
                 keep(p.call("reply_len")),                               // 0: and an empty reply
                 keep(cat({text(panel), p.call("ui_show")})),             // 0
                 keep(cat({text(not_panel), p.call("ui_show")})),         // 1: the panel stays
                 keep(cat({text(widget), p.call("widget_render")})),      // 0
                 keep(cat({text(not_widget), p.call("widget_render")})),  // 1: the widget stays
                 keep(cat({text(key), text(bad), p.call("setting_set")})),  // 1
                 keep(cat({text(key), text(two), p.call("setting_set")})),  // 0
                 text(notice), p.call("notify"),                            //
                 i32c(1000), i32c(9), p.call("set_output"), i32c(0)});
    FakeHost host;
    host.selected = "";
    auto out = run(p, {}, {}, &host);
    ASSERT_TRUE(out) << out.error().display();
    // The length is given because the text contains zero bytes. The nine answers follow the order
    // of the `keep` calls above.
    EXPECT_EQ(out->output, std::string("\0\1\0\0\1\0\1\1\0", 9));
    // The refused panel and widget come after the good ones, and the good ones are still what the
    // run returns.
    const auto* shown = std::get_if<Panel>(&out->panel);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, "Tools");
    ASSERT_TRUE(out->widget);
    EXPECT_EQ(out->widget->root.fill, "#FF8800");
    EXPECT_EQ(host.setting, "2");
    // 301 characters went in; the line break is dropped and the rest cut to 200, 150 of `a` and 50
    // of `b`.
    EXPECT_EQ(host.notices, (std::vector<std::string>{std::string(150, 'a') + std::string(50, 'b')}));
    // Nine kept answers plus `notify` and `set_output`; refused requests count as well.
    EXPECT_EQ(out->calls, 11u);
}

TEST(PluginSandbox, PanelClosedAndOversizedReply) {
    Texts t;
    const auto panel = t.add(R"({"title":"T"})");
    Plugin p{{"ui_show", "ui_close", "selection"}, {}, {}, t.data};
    // `ui_close` returns nothing, so no `drop` follows it. The answer of `selection` is the length
    // of its reply, and left on the stack it becomes the run's status.
    p.run = cat({i32c(panel.first), i32c(panel.second), p.call("ui_show"), {0x1A}, p.call("ui_close"),
                 p.call("selection")});
    FakeHost host;
    host.selected = "[\"1:23\",\"4:5678\"]";  // 17 bytes
    PluginLimits limits;
    // The panel's 13 bytes fit under this limit and the 17 of the selection don't. The message
    // that replaces the selection is itself 34 bytes long, which gives the status 34.
    limits.max_string_bytes = 16;
    auto out = run(p, {}, limits, &host);
    ASSERT_FALSE(out);
    // The reply became "the result is larger than 16 bytes".
    EXPECT_EQ(out.error(), SandboxError::failed("the plugin failed (status 34)")) << out.error().display();
    host.selected = "[]";
    // Drops the length and answers 0, so the run succeeds and its panel can be looked at. The
    // close came after the show, and the last of them counts.
    p.run = cat({p.run, {0x1A}, i32c(0)});
    auto closed = run(p, {}, limits, &host);
    ASSERT_TRUE(closed) << closed.error().display();
    EXPECT_TRUE(std::holds_alternative<PanelClosed>(closed->panel));
}

TEST(PluginSandbox, HostCallLimit) {
    // Loops on `reply_len` until local 1 counts down from 100,001.
    Plugin p{{"reply_len"}, {}, {}, ""};
    // The bytes after the call are `drop`, `local.get 1`, `i32.const 1`, then 0x6B to subtract,
    // 0x22 to store and keep the result, and 0x0D to branch back while it isn't 0.
    p.run = cat({i32c(100'001), {0x21, 0x01}, {0x03, 0x40}, p.call("reply_len"), {0x1A},  //
                 {0x20, 0x01}, i32c(1), {0x6B, 0x22, 0x01, 0x0D, 0x00, kEnd}, i32c(0)});
    // Counts, not time, are what this compares: the run's clock is out of the way on a slow machine
    // (under the sanitizers on two loaded cores the default fuel took longer than the 3 s deadline).
    PluginLimits limits;
    // 100,001 calls at 10,000 each need a little over 1,000,000,000, more than the default fuel.
    // Three times that lets the count of calls be what ends the run; the default budget is tried
    // below.
    limits.fuel = 3'000'000'000;
    limits.max_run_time = std::chrono::minutes(10);
    auto out = run(p, {}, limits);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), SandboxError::over_limit("more than 100000 host calls"));
    PluginLimits defaults;
    defaults.max_run_time = limits.max_run_time;
    auto capped = run(p, {}, defaults);  // under the default budget fuel runs out first
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error(), SandboxError::out_of_fuel());
}

// A run ends with a sentence at its deadline however much fuel is left (an endless loop), and when
// its host finds a budget spent after a request, right after that request.
TEST(PluginSandbox, TheDeadlineAndTheHostsBudgetsEndARun) {
    Plugin loop{{}, {}, {}, ""};
    // The constant after the loop isn't reached, but without it the body wouldn't validate as
    // returning an i32.
    loop.run = cat({{0x03, 0x40, 0x0C, 0x00, kEnd}, i32c(0)});  // (loop (br 0))
    PluginLimits limits;
    limits.max_run_time = std::chrono::milliseconds(1);
    auto timed_out = run(loop, {}, limits);
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), SandboxError::over_limit("the run took longer than 1 ms"));
    EXPECT_EQ(timed_out.error().display(), "the plugin went over a limit: the run took longer than 1 ms");

    // Reports a spent budget from the fifth call on. The loop below has no end of its own, so
    // exactly five recorded calls show that the host is asked after each request.
    struct BudgetHost : FakeHost {
        std::optional<std::string> over_budget() override {
            if (calls.size() < 5) return std::nullopt;
            return "the run added more than 4 layers";
        }
    };
    Plugin calling{{"call"}, {}, {}, ""};
    // Four zeros make an empty command and empty arguments. 0x0C 0x00 then jumps back to the start
    // of the loop.
    calling.run = cat({{0x03, 0x40}, i32c(0), i32c(0), i32c(0), i32c(0), calling.call("call"), {0x1A, 0x0C, 0x00, kEnd},
                       i32c(0)});
    BudgetHost host;
    auto spent = run(calling, {}, {}, &host);
    ASSERT_FALSE(spent);
    EXPECT_EQ(spent.error(), SandboxError::over_limit("the run added more than 4 layers"));
    EXPECT_EQ(host.calls.size(), 5U);
}

// The program's controller may set the limit its runs get, from 1 ms to 10 minutes; an endless loop then
// ends at that limit, and none gives the shipped 3 s back.
TEST(PluginSandbox, TheProcessesRunTimeLimitIsWhatTheProgramsRunsGet) {
    Plugin loop{{}, {}, {}, ""};
    loop.run = cat({{0x03, 0x40, 0x0C, 0x00, kEnd}, i32c(0)});  // (loop (br 0))
    EXPECT_EQ(plugin_run_time_limit(), PluginLimits{}.max_run_time);
    EXPECT_EQ(PluginLimits{}.max_run_time, std::chrono::seconds(3));
    ASSERT_TRUE(plugin_set_run_time_limit(std::chrono::milliseconds(2)));
    PluginLimits limits;
    // The process's limit is handed over by copying it into the limits of the run.
    limits.max_run_time = plugin_run_time_limit();
    auto timed_out = run(loop, {}, limits);
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), SandboxError::over_limit("the run took longer than 2 ms"));
    // Just outside the range at both ends, and a negative value. A refused value must leave the 2
    // ms in place.
    for (const auto refused : {std::chrono::milliseconds(0), std::chrono::milliseconds(-5),
                               std::chrono::milliseconds(std::chrono::minutes(10)) + std::chrono::milliseconds(1)}) {
        EXPECT_FALSE(plugin_set_run_time_limit(refused)) << refused.count();
        EXPECT_EQ(plugin_run_time_limit(), std::chrono::milliseconds(2)) << "a refused limit changed it";
    }
    EXPECT_TRUE(plugin_set_run_time_limit(std::chrono::minutes(10)));
    // The limit is shared by the whole process, so the default is put back for the tests that
    // follow; the check at the top of this test also counts on it.
    EXPECT_TRUE(plugin_set_run_time_limit(std::nullopt));
    EXPECT_EQ(plugin_run_time_limit(), std::chrono::seconds(3));
}

// A run given its fuel a slice at a time keeps its place between the slices, host calls and all: it
// pauses after each slice and ends as the whole run does. Dropped half way it is cancelled, and the
// instance runs afresh.
TEST(PluginSandbox, ARunGoesOnSliceBySliceAndCanBeCancelled) {
    // `reply_len` 5000 times, then "ok" as the output.
    Plugin p{{"reply_len", "set_output"}, {}, {}, "ok"};
    p.run = cat({i32c(5000), {0x21, 0x01}, {0x03, 0x40}, p.call("reply_len"), {0x1A},  //
                 {0x20, 0x01}, i32c(1), {0x6B, 0x22, 0x01, 0x0D, 0x00, kEnd},           //
                 i32c(0), i32c(2), p.call("set_output"), i32c(0)});
    // The run in one piece gives the output and the fuel that the sliced run has to match.
    const auto whole = run(p);
    ASSERT_TRUE(whole) << whole.error().display();
    ASSERT_EQ(whole->output, "ok");
    auto inst = plugin_sandbox_instantiate(p.bytes(), {});
    ASSERT_TRUE(inst);
    FakeHost host;
    auto going = plugin_sandbox_start(*inst, {});
    ASSERT_TRUE(going);
    EXPECT_EQ(going->fuel_budget(), PluginLimits{}.fuel);
    // An empty outer optional means paused. Once set, it holds the result or the error of the
    // finished run.
    std::optional<std::expected<RunOutput, SandboxError>> ended;
    std::uint64_t pauses = 0, used = 0;
    // A slice that gets on uses at least one unit, so more pauses than the whole run's fuel would
    // mean it is stuck. The bound keeps such a failure from looping for ever.
    while (!ended && pauses <= whole->fuel) {
        ended = plugin_sandbox_step(*going, 1000, host);
        if (ended) break;
        ++pauses;
        EXPECT_GT(going->fuel_used(), used) << "each slice gets on";
        used = going->fuel_used();
    }
    ASSERT_TRUE(ended && *ended);
    EXPECT_EQ((*ended)->output, "ok");
    EXPECT_EQ((*ended)->fuel, whole->fuel);
    // Seven instructions a turn over 5000 turns make 35,000, or 35 slices of 1000, before the cost
    // of the host calls.
    EXPECT_GE(pauses, 5000u * 7 / 1000) << "the loop alone takes more than seven instructions a turn";
    EXPECT_TRUE(going->ended());
    // Stepping a run that has ended doesn't repeat its result; it answers that the run was
    // cancelled.
    const auto after = plugin_sandbox_step(*going, 1000, host);
    ASSERT_TRUE(after && !*after);
    EXPECT_EQ(after->error(), SandboxError::failed("the run was cancelled"));
    {
        // One slice is too little to finish, so the run is still paused when the block ends and
        // drops it. The next run on the same instance must use the same fuel as the first, which
        // shows that nothing was left behind.
        auto half = plugin_sandbox_start(*inst, {});
        ASSERT_TRUE(half);
        EXPECT_FALSE(plugin_sandbox_step(*half, 1000, host));
    }
    const auto again = plugin_sandbox_run(*inst, {}, host);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->output, "ok");
    EXPECT_EQ(again->fuel, whole->fuel);
}

TEST(PluginSandbox, LogLimits) {
    struct Case {
        std::int32_t len, times;
        std::optional<SandboxError> error;
    };
    const Case cases[] = {
        {8192, 1, std::nullopt},
        {8193, 1, SandboxError::over_limit("a 8193-byte log line is too long (limit: 8192 bytes)")},
        {1, 1000, std::nullopt},
        {1, 1001, SandboxError::over_limit("more than 1000 log lines")},
        {8192, 128, std::nullopt},
        {8192, 129, SandboxError::over_limit("more than 1048576 log bytes")},
    };
    for (const Case& c : cases) {
        // One byte more than the longest line allowed, so that the longest case reads real data.
        Plugin p{{"log"}, {}, {}, std::string(8193, 'a')};
        // Local 1 counts `times` down to 0. The largest case, 1001 calls, costs about 10,000,000
        // fuel, far below the default budget.
        p.run = cat({i32c(c.times), {0x21, 0x01}, {0x03, 0x40}, i32c(0), i32c(c.len), p.call("log"),  //
                     {0x20, 0x01}, i32c(1), {0x6B, 0x22, 0x01, 0x0D, 0x00, kEnd}, i32c(0)});
        auto out = run(p);
        if (c.error) {
            ASSERT_FALSE(out) << c.len << "x" << c.times;
            EXPECT_EQ(out.error(), *c.error) << out.error().display();
        } else {
            ASSERT_TRUE(out) << c.len << "x" << c.times << ": " << out.error().display();
            EXPECT_EQ(out->logs.size(), static_cast<std::size_t>(c.times));
        }
    }
}

TEST(PluginSandbox, InputTooLarge) {
    PluginLimits limits;
    limits.max_string_bytes = 4;
    auto out = run(output_plugin("", 0, 0), "12345", limits);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), SandboxError::over_limit("the input is too large"));
    // An input as long as the limit is still accepted.
    EXPECT_TRUE(run(output_plugin("", 0, 0), "1234", limits));
}

}  // namespace
}  // namespace zelto
