#pragma once
// The checks of a plugin's module file: size, magic, validation, imports against the host functions, exports.
#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/wasm/module.hpp"

namespace zelto {

// A host function of the import module `zelto`: every parameter and result is an i32.
struct PluginHostFunction {
    std::string_view name;
    std::uint8_t params = 0;
    std::uint8_t results = 0;
};

inline constexpr std::string_view kPluginImportModule = "zelto";

inline constexpr std::array<PluginHostFunction, 13> kPluginHostFunctions = {{
    {"call", 4, 1},
    {"selection", 0, 1},
    {"reply_len", 0, 1},
    {"reply_read", 2, 1},
    {"log", 2, 0},
    {"notify", 2, 0},
    {"set_output", 2, 0},
    {"ui_show", 2, 1},
    {"ui_close", 0, 0},
    {"setting_get", 2, 1},
    {"setting_set", 4, 1},
    {"setting_delete", 2, 0},
    {"widget_render", 2, 1},
}};

const PluginHostFunction* plugin_host_function(std::string_view name);

// The decoded module, or `InvalidModule` with the first fault.
[[nodiscard]] std::expected<WasmModule, SandboxError> plugin_module_check(std::span<const std::uint8_t> bytes,
                                                                         std::uint64_t max_module_bytes);

}  // namespace zelto
