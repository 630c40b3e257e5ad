// The host functions of `zelto`. Each counts itself first, then reads its texts out of guest memory (one
// fuel per byte), and either answers at once or leaves a request for the run loop.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "sandbox_state.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/plugin/module_check.hpp"
#include "zelto/plugin/params.hpp"

namespace zelto {

namespace {

constexpr std::uint64_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kNotifyMaxChars = 200;

// The guest sees a signed i32; a larger count stops at 2147483647 instead of turning negative.
std::int32_t capped_length(std::uint64_t n) { return static_cast<std::int32_t>(std::min(n, kI32Max)); }

// A trap carries just a code and text, so the typed error is kept in state.pending_error beside
// it. The text has to be made before the move, which empties the error.
WasmError plugin_host_fail(PluginSandboxState& state, SandboxError error) {
    WasmError out{WasmTrapCode::none, error.display()};
    state.pending_error = std::move(error);
    return out;
}

// Unlike plugin_host_fail, this leaves pending_error alone: a bad pointer is reported as an
// ordinary memory trap.
WasmError out_of_bounds() {
    return {WasmTrapCode::memory_out_of_bounds, std::string(wasm_trap_text(WasmTrapCode::memory_out_of_bounds))};
}

// Guest pointers and lengths are unsigned, so the bits FFFFFFFF mean 4294967295, not -1.
std::uint32_t arg_u32(const WasmValue& v) { return static_cast<std::uint32_t>(v.bits); }

// Takes the flat fee first, then counts. With a limit of 2, the third call raises the counter to 3
// and fails, having paid its fuel.
std::expected<void, WasmError> plugin_count_host_call(PluginSandboxState& state) {
    if (state.fuel < state.limits.host_call_fuel) return std::unexpected(plugin_host_fail(state, SandboxError::out_of_fuel()));
    state.fuel -= state.limits.host_call_fuel;
    // Stops at the maximum, as a wrap to 0 would put the plugin back under its limit.
    if (state.output.calls != std::numeric_limits<std::uint32_t>::max()) ++state.output.calls;
    if (state.output.calls > state.limits.max_host_calls)
        return std::unexpected(plugin_host_fail(
            state, SandboxError::over_limit(fmt::format("more than {} host calls", state.limits.max_host_calls))));
    return {};
}

// The order matters: the length cap and the fuel charge come before the copy, so the guest can't
// get large copies made without paying. Fuel is spent even if the range or the encoding then turns
// out bad. The result is a copy, so it stays good when guest memory changes or grows.
std::expected<std::string, WasmError> plugin_read_guest_text(PluginSandboxState& state, WasmInstance& instance,
                                                      std::uint32_t p, std::uint32_t n) {
    if (n > state.limits.max_string_bytes)
        return std::unexpected(
            plugin_host_fail(state, SandboxError::over_limit(fmt::format("a {}-byte string is too long", n))));
    if (state.fuel < n) return std::unexpected(plugin_host_fail(state, SandboxError::out_of_fuel()));
    state.fuel -= n;
    const auto& memory = instance.memory();
    // Added in 64 bits: p = FFFFFFF0 and n = 20 (hex) make 100000010, which fails, where a 32-bit
    // sum would wrap to 10 and pass.
    if (std::uint64_t{p} + n > memory.size()) return std::unexpected(out_of_bounds());
    std::string text(reinterpret_cast<const char*>(memory.data()) + p, n);
    if (!utf8_valid(text))
        return std::unexpected(plugin_host_fail(state, SandboxError::crashed("a string isn't valid UTF-8")));
    return text;
}

// Returned as an error although nothing has failed, because that is what takes control out of the
// guest. The request waits in state.pending, and pending_error stays unset, which tells this case
// from a real failure.
PluginHostResult suspend(PluginSandboxState& state, PendingRequest request) {
    state.pending = std::move(request);
    return std::unexpected(WasmError{WasmTrapCode::none, std::string(kHostCalledOutsideRun)});
}

PluginHostResult answer(std::int32_t v) { return std::optional<WasmValue>(WasmValue::i32(v)); }
// An empty optional stands for a host function without a result, as opposed to one that answers 0.
PluginHostResult nothing() { return std::optional<WasmValue>(); }

// A text argument pair at `args[i]`, `args[i + 1]`.
std::expected<std::string, WasmError> text_arg(PluginSandboxState& state, WasmInstance& instance,
                                               std::span<const WasmValue> args, std::size_t i) {
    return plugin_read_guest_text(state, instance, arg_u32(args[i]), arg_u32(args[i + 1]));
}

// m is the room the guest has at p. With a 10-byte reply and m = 4 it copies 4 bytes, charges 4
// fuel and answers 4. The copy starts at the front and leaves the reply in place, so the guest can
// read it again with a larger buffer.
PluginHostResult reply_read(PluginSandboxState& state, WasmInstance& instance, std::uint32_t p, std::uint32_t m) {
    const std::uint64_t k = std::min<std::uint64_t>(m, state.reply.size());
    if (state.fuel < k) return std::unexpected(plugin_host_fail(state, SandboxError::out_of_fuel()));
    state.fuel -= k;
    auto& memory = instance.memory();
    if (std::uint64_t{p} + k > memory.size()) return std::unexpected(out_of_bounds());
    std::copy_n(state.reply.data(), k, memory.data() + p);
    return answer(capped_length(k));
}

// The line's size, the number of lines and the total are tested before the text is read, so a
// refused line costs no fuel per byte. The line then leaves as a request; nothing is appended to
// output.logs here.
PluginHostResult log_line(PluginSandboxState& state, WasmInstance& instance, std::uint32_t p, std::uint32_t n) {
    const PluginLimits& lim = state.limits;
    if (n > lim.max_log_line_bytes)
        return std::unexpected(plugin_host_fail(state, SandboxError::over_limit(fmt::format(
                                                    "a {}-byte log line is too long (limit: {} bytes)", n,
                                                    lim.max_log_line_bytes))));
    if (state.output.logs.size() >= lim.max_log_lines)
        return std::unexpected(
            plugin_host_fail(state, SandboxError::over_limit(fmt::format("more than {} log lines", lim.max_log_lines))));
    const std::uint64_t total = state.log_bytes + n;
    // The first comparison catches a sum that wrapped around.
    if (total < state.log_bytes || total > lim.max_log_bytes)
        return std::unexpected(
            plugin_host_fail(state, SandboxError::over_limit(fmt::format("more than {} log bytes", lim.max_log_bytes))));
    auto text = plugin_read_guest_text(state, instance, p, n);
    if (!text) return std::unexpected(std::move(text.error()));
    // Stored after the read has succeeded, so a line that couldn't be read doesn't count toward
    // the total.
    state.log_bytes = total;
    return suspend(state, plugin_request::Log{std::move(*text)});
}

// `ui_show` and `widget_render`: a check that passes replaces the run's panel or widget; one that fails
// leaves its text in the reply buffer and answers 1.
template <typename Check, typename Keep>
PluginHostResult checked(PluginSandboxState& state, const std::string& text, Check check, Keep keep) {
    auto value = check(text);
    if (!value) {
        // A failed check doesn't trap. The guest keeps running, can fetch the reason with
        // reply_len and reply_read, and may try again; the earlier panel or widget stays as it
        // was.
        plugin_set_reply(state, std::move(value.error()));
        return answer(1);
    }
    keep(std::move(*value));
    return answer(0);
}

}  // namespace

// Replaces the previous reply. A result over the limit is swapped for a message saying so, and the
// length returned is then that of the message.
std::int32_t plugin_set_reply(PluginSandboxState& state, std::string bytes) {
    if (bytes.size() > state.limits.max_string_bytes)
        state.reply = fmt::format("the result is larger than {} bytes", state.limits.max_string_bytes);
    else
        state.reply = std::move(bytes);
    return capped_length(state.reply.size());
}

// fn indexes kPluginHostFunctions unchecked, and args must match that entry's signature. Functions
// that don't start with a plain text argument are handled first, then the text at args 0 and 1 is
// read once for the rest. Whatever matches no name ends up as SettingSet at the bottom, so a
// function added to the table needs its own branch above that.
PluginHostResult plugin_host_dispatch(PluginSandboxState& state, WasmInstance& instance, std::size_t fn,
                                      std::span<const WasmValue> args) {
    if (auto counted = plugin_count_host_call(state); !counted) return std::unexpected(std::move(counted.error()));
    const std::string_view name = kPluginHostFunctions[fn].name;
    if (name == "call") {
        auto command = text_arg(state, instance, args, 0);
        if (!command) return std::unexpected(std::move(command.error()));
        auto params = text_arg(state, instance, args, 2);
        if (!params) return std::unexpected(std::move(params.error()));
        // Blank parameters count as an empty object, so a guest may pass a zero length.
        if (utf8_trim_white_space(*params).empty()) *params = "{}";
        return suspend(state, plugin_request::Call{std::move(*command), std::move(*params)});
    }
    if (name == "selection") return suspend(state, plugin_request::Selection{});
    if (name == "reply_len") return answer(capped_length(state.reply.size()));
    if (name == "reply_read") return reply_read(state, instance, arg_u32(args[0]), arg_u32(args[1]));
    if (name == "log") return log_line(state, instance, arg_u32(args[0]), arg_u32(args[1]));
    if (name == "ui_close") {
        // Takes the place of a panel shown earlier in the same run; a later ui_show replaces it in
        // turn.
        state.output.panel = PanelClosed{};
        return nothing();
    }
    auto text = text_arg(state, instance, args, 0);
    if (!text) return std::unexpected(std::move(text.error()));
    // Control characters are stripped here, where plugin_check_text would refuse the text.
    if (name == "notify") return suspend(state, plugin_request::Notify{utf8_strip_controls(*text, kNotifyMaxChars)});
    if (name == "set_output") {
        // The last call wins; outputs aren't joined.
        state.output.output = std::move(*text);
        return nothing();
    }
    if (name == "ui_show")
        return checked(state, *text, plugin_panel_from_json, [&](Panel p) { state.output.panel = std::move(p); });
    if (name == "widget_render")
        return checked(state, *text, plugin_widget_validate,
                       [&](WidgetRender w) { state.output.widget = std::move(w); });
    if (name == "setting_get") return suspend(state, plugin_request::SettingGet{std::move(*text)});
    if (name == "setting_delete") return suspend(state, plugin_request::SettingDelete{std::move(*text)});
    auto value = text_arg(state, instance, args, 2);
    if (!value) return std::unexpected(std::move(value.error()));
    return suspend(state, plugin_request::SettingSet{std::move(*text), std::move(*value)});
}

}  // namespace zelto
