// Instantiation and the run loop. The interpreter stops at every host call; the host function answers at
// once or leaves a request, which only the run loop serves, so the engine is never called from inside the
// interpreter.
#include "zelto/plugin/sandbox.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <limits>

#include "sandbox_state.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/plugin/module_check.hpp"
#include "zelto/plugin/wasm/execution.hpp"

namespace zelto {

namespace {

constexpr std::uint64_t kMaxInputBytes = std::numeric_limits<std::int32_t>::max();

// The host function behind each imported function; the module check has matched every import to one.
std::size_t host_function_of(const WasmInstance& wasm, std::uint32_t import) {
    const PluginHostFunction* fn = plugin_host_function(wasm.module().imports[import].name);
    return static_cast<std::size_t>(fn - kPluginHostFunctions.data());
}

// Runs `exec` until it finishes or stops for good, answering the host calls that need no engine. A host
// call that left a request comes back as its error, with the request in the state.
struct Stop {
    WasmOutcome outcome;
    bool paused = false;  // the step's fuel is spent, the run's is not
};
// Fuel handed to the interpreter at once, so that the clock is looked at often enough.
constexpr std::uint64_t kFuelSlice = 1'000'000;

using RunClock = std::chrono::steady_clock;

std::string run_time_text(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    if (ms % 1000 == 0) return fmt::format("the run took longer than {} s", ms / 1000);
    return fmt::format("the run took longer than {} ms", ms);
}

// The run's clock and the running time it may take; none for the start function.
struct RunDeadline {
    std::optional<RunClock::time_point> at;
    std::chrono::milliseconds limit{};
    bool passed() const { return at && RunClock::now() >= *at; }
};

// `allowance`, when given, is the fuel this step may still spend; the run pauses once it is spent.
Stop run_until_request(PluginSandboxState& state, WasmExecution& exec, const RunDeadline& deadline = {},
                       std::uint64_t* allowance = nullptr) {
    for (;;) {
        if (deadline.passed()) {
            // Ends the run as a host function's failure does: the error waits in the state.
            state.pending_error = SandboxError::over_limit(run_time_text(deadline.limit));
            return {WasmOutcome(WasmError{WasmTrapCode::none, "the run's time is up"})};
        }
        if (allowance && *allowance == 0 && state.fuel > 0) return {WasmOutcome(WasmOutOfFuel{}), true};
        const std::uint64_t slice = std::min({state.fuel, kFuelSlice, allowance ? *allowance : kFuelSlice});
        std::uint64_t left = slice;
        WasmOutcome out = exec.run(left);
        state.fuel -= slice - left;
        if (allowance) *allowance -= slice - left;
        // A slice spent while the budget lasts: the clock is looked at and the run goes on.
        if (std::holds_alternative<WasmOutOfFuel>(out) && state.fuel > 0) continue;
        auto* call = std::get_if<WasmHostCall>(&out);
        if (call == nullptr) return {std::move(out)};
        auto result = plugin_host_dispatch(state, exec.instance(), host_function_of(exec.instance(), call->import),
                                           call->args);
        if (!result) return {WasmOutcome(std::move(result.error()))};
        std::vector<WasmValue> values;
        if (*result) values.push_back(**result);
        exec.resume(values);
    }
}

// Serves the request the state holds and answers the host function's results.
std::vector<WasmValue> serve(PluginSandboxState& state, PendingRequest request, PluginHost& host) {
    using R = std::vector<WasmValue>;
    return std::visit(
        [&]<typename T>(T& req) -> R {
            namespace pr = plugin_request;
            if constexpr (std::is_same_v<T, pr::Call>) {
                PluginCallReply reply = host.call(req.command, req.args);
                plugin_set_reply(state, std::move(reply.text));
                return {WasmValue::i32(reply.status)};
            } else if constexpr (std::is_same_v<T, pr::Selection>) {
                return {WasmValue::i32(plugin_set_reply(state, host.selection()))};
            } else if constexpr (std::is_same_v<T, pr::Log>) {
                host.log(req.text);
                state.output.logs.push_back(std::move(req.text));
                return {};
            } else if constexpr (std::is_same_v<T, pr::Notify>) {
                host.notify(req.text);
                return {};
            } else if constexpr (std::is_same_v<T, pr::SettingGet>) {
                std::optional<std::string> value = host.setting_get(req.key);
                plugin_set_reply(state, value ? std::move(*value) : std::string());
                return {WasmValue::i32(value ? 0 : 1)};
            } else if constexpr (std::is_same_v<T, pr::SettingSet>) {
                std::optional<std::string> error = host.setting_set(req.key, std::string_view(req.value));
                if (error) plugin_set_reply(state, std::move(*error));
                return {WasmValue::i32(error ? 1 : 0)};
            } else {
                static_assert(std::is_same_v<T, pr::SettingDelete>);
                (void)host.setting_set(req.key, std::nullopt);
                return {};
            }
        },
        request);
}

void reset_run(PluginSandboxState& state) {
    state.output = RunOutput{};
    state.pending_error.reset();
    state.pending.reset();
    state.log_bytes = 0;
}

}  // namespace

PluginInstance::PluginInstance() = default;
PluginInstance::PluginInstance(PluginInstance&&) noexcept = default;
PluginInstance& PluginInstance::operator=(PluginInstance&&) noexcept = default;
PluginInstance::~PluginInstance() = default;

SandboxError plugin_error_from_trap(PluginSandboxState& state, const WasmError& error, bool at_instantiation) {
    if (state.pending_error) {
        SandboxError out = std::move(*state.pending_error);
        state.pending_error.reset();
        return out;
    }
    if (error.code != WasmTrapCode::none) return SandboxError::crashed(error.text);
    if (!at_instantiation) return SandboxError::crashed(error.text);
    if (ascii_lower(error.text).find("limit") != std::string::npos) return SandboxError::out_of_memory();
    return SandboxError::invalid_module(error.text);
}

std::expected<PluginInstance, SandboxError> plugin_sandbox_instantiate(std::span<const std::uint8_t> bytes,
                                                                      const PluginLimits& limits) {
    auto module = plugin_module_check(bytes, limits.max_module_bytes);
    if (!module) return std::unexpected(std::move(module.error()));
    PluginInstance inst;
    inst.state_ = std::make_unique<PluginSandboxState>();
    PluginSandboxState& state = *inst.state_;
    state.limits = limits;
    state.fuel = limits.fuel;
    WasmStoreLimits store;
    store.max_memory_bytes = limits.max_memory_bytes;
    auto wasm = wasm_instantiate(std::move(*module), store);
    if (!wasm) return std::unexpected(plugin_error_from_trap(state, wasm.error(), true));
    inst.wasm_ = std::move(*wasm);
    const WasmModule& m = inst.wasm_->module();
    if (m.start) {
        // Under the run's time limit, as the run it belongs to: one that never ends can't hold the caller.
        const auto began = RunClock::now();
        const RunDeadline deadline{began + std::chrono::duration_cast<RunClock::duration>(limits.max_run_time),
                                   limits.max_run_time};
        WasmExecution start(*inst.wasm_, *m.start, {});
        Stop stop = run_until_request(state, start, deadline);
        state.start_spent = RunClock::now() - began;
        if (std::holds_alternative<WasmOutOfFuel>(stop.outcome)) return std::unexpected(SandboxError::out_of_fuel());
        if (auto* err = std::get_if<WasmError>(&stop.outcome))
            return std::unexpected(plugin_error_from_trap(state, *err, true));
    }
    const auto run = std::ranges::find_if(m.exports, [](const WasmExport& e) {
        return e.name == "zelto_run" && e.kind == WasmExternKind::func;
    });
    inst.run_func_ = run->index;  // the module check made sure of it
    return inst;
}

PluginRunning::PluginRunning() = default;
PluginRunning::PluginRunning(PluginRunning&&) noexcept = default;
PluginRunning& PluginRunning::operator=(PluginRunning&&) noexcept = default;
PluginRunning::~PluginRunning() = default;

std::uint64_t PluginRunning::fuel_used() const {
    return state_ && budget_ > state_->fuel ? budget_ - state_->fuel : 0;
}

std::expected<PluginRunning, SandboxError> plugin_sandbox_start(PluginInstance& instance, std::span<const std::uint8_t> input) {
    PluginSandboxState& state = *instance.state_;
    if (input.size() > kMaxInputBytes || input.size() > state.limits.max_string_bytes)
        return std::unexpected(SandboxError::over_limit("the input is too large"));
    state.reply.assign(input.begin(), input.end());
    reset_run(state);
    PluginRunning run;
    run.state_ = &state;
    run.budget_ = state.limits.fuel;
    run.spent_ = std::exchange(state.start_spent, std::chrono::nanoseconds(0));
    state.fuel = run.budget_;
    const WasmValue arg = WasmValue::i32(static_cast<std::int32_t>(input.size()));
    run.exec_ = std::make_unique<WasmExecution>(*instance.wasm_, instance.run_func_, std::span(&arg, 1));
    return run;
}

std::optional<std::expected<RunOutput, SandboxError>> plugin_sandbox_step(PluginRunning& run, std::uint64_t fuel,
                                                                         PluginHost& host) {
    if (run.ended()) return std::unexpected(SandboxError::failed("the run was cancelled"));
    PluginSandboxState& state = *run.state_;
    const auto began = RunClock::now();
    const auto limit = state.limits.max_run_time;
    const auto left = std::max(std::chrono::nanoseconds(0), std::chrono::nanoseconds(limit) - run.spent_);
    const RunDeadline deadline{began + std::chrono::duration_cast<RunClock::duration>(left), limit};
    // Whatever ends the run ends the step; a pause only the step.
    const auto ended = [&](std::expected<RunOutput, SandboxError> how) -> std::optional<std::expected<RunOutput, SandboxError>> {
        run.exec_.reset();
        return how;
    };
    std::uint64_t allowance = fuel;
    std::int32_t status = 0;
    for (;;) {
        Stop stop = run_until_request(state, *run.exec_, deadline, &allowance);
        if (stop.paused) {
            run.spent_ += RunClock::now() - began;
            return std::nullopt;
        }
        if (auto* done = std::get_if<WasmFinished>(&stop.outcome)) {
            status = done->values.at(0).as_i32();
            break;
        }
        if (std::holds_alternative<WasmOutOfFuel>(stop.outcome)) return ended(std::unexpected(SandboxError::out_of_fuel()));
        const WasmError& error = std::get<WasmError>(stop.outcome);
        std::optional<PendingRequest> request = std::move(state.pending);
        state.pending.reset();
        if (!request) return ended(std::unexpected(plugin_error_from_trap(state, error, false)));
        const std::vector<WasmValue> results = serve(state, std::move(*request), host);
        if (std::optional<std::string> over = host.over_budget())
            return ended(std::unexpected(SandboxError::over_limit(std::move(*over))));
        if (deadline.passed()) return ended(std::unexpected(SandboxError::over_limit(run_time_text(deadline.limit))));
        run.exec_->resume(results);
    }
    RunOutput out = std::move(state.output);
    state.output = RunOutput{};
    out.fuel = run.fuel_used();
    if (status == 0) return ended(std::move(out));
    if (!utf8_trim_white_space(out.output).empty()) return ended(std::unexpected(SandboxError::failed(std::move(out.output))));
    return ended(std::unexpected(SandboxError::failed(fmt::format("the plugin failed (status {})", status))));
}

std::expected<RunOutput, SandboxError> plugin_sandbox_run(PluginInstance& instance, std::span<const std::uint8_t> input,
                                                         PluginHost& host) {
    auto run = plugin_sandbox_start(instance, input);
    if (!run) return std::unexpected(std::move(run.error()));
    // No step of its own: the run's budget is the only bound.
    auto ended = plugin_sandbox_step(*run, std::numeric_limits<std::uint64_t>::max(), host);
    if (!ended) return std::unexpected(SandboxError::out_of_fuel());
    return std::move(*ended);
}

}  // namespace zelto
