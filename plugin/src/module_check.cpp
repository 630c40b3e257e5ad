/*
 * Admits a plugin's WebAssembly binary only if it decodes, imports nothing outside the host
 * function table and exports what a run needs. The checks go from cheap to costly: size, leading
 * bytes, decoding, imports, exports, and the first failure is returned as an invalid-module error.
 * The sandbox instantiates the module returned here and looks up its imports and its run function
 * again without testing for a miss, so loosening a check here breaks that code.
 */
#include "zelto/plugin/module_check.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "zelto/plugin/wasm/decode.hpp"

namespace zelto {

// The pointer leads into kPluginHostFunctions itself, not to a copy: the sandbox subtracts the
// table's start from it to get the function's index. Null means the name is unknown.
const PluginHostFunction* plugin_host_function(std::string_view name) {
    for (const PluginHostFunction& f : kPluginHostFunctions)
        if (f.name == name) return &f;
    return nullptr;
}

namespace {

// A count of 0 matches only an empty list, for which all_of is true.
bool all_i32(const std::vector<WasmType>& types, std::size_t count) {
    return types.size() == count && std::ranges::all_of(types, [](WasmType t) { return t == WasmType::i32; });
}

}  // namespace

std::expected<WasmModule, SandboxError> plugin_module_check(std::span<const std::uint8_t> bytes,
                                                           std::uint64_t max_module_bytes) {
    using E = SandboxError;
    // A module of exactly the limit passes. The message rounds down to whole megabytes, so a limit
    // of 1,500,000 bytes reads as 1 MB.
    if (bytes.size() > max_module_bytes)
        return std::unexpected(E::invalid_module(fmt::format("larger than {} MB", max_module_bytes / 1'048'576)));
    // The length is tested first because the four bytes are indexed directly.
    if (bytes.size() < 4 || bytes[0] != 0x00 || bytes[1] != 0x61 || bytes[2] != 0x73 || bytes[3] != 0x6D)
        return std::unexpected(E::invalid_module("not a WebAssembly binary"));
    auto module = wasm_decode(bytes);
    if (!module) return std::unexpected(E::invalid_module(std::move(module.error())));

    for (const WasmImport& imp : module->imports) {
        // The name is looked up only under the plugin import module, so a known function name
        // imported from another module is refused too.
        const PluginHostFunction* host = imp.module == kPluginImportModule ? plugin_host_function(imp.name) : nullptr;
        if (host == nullptr)
            return std::unexpected(E::invalid_module(fmt::format(
                "it imports `{}.{}`, which Zelto doesn't provide (plugins get no file system, network or clock)",
                imp.module, imp.name)));
        // The kind comes first so that type_index is used only for imports that are functions.
        const bool fits = imp.kind == WasmExternKind::func && all_i32(module->types[imp.type_index].params, host->params) &&
                          all_i32(module->types[imp.type_index].results, host->results);
        if (!fits)
            return std::unexpected(
                E::invalid_module(fmt::format("`{}.{}` is imported with the wrong signature", imp.module, imp.name)));
    }
    const WasmExport* memory = module->find_export("memory");
    if (memory == nullptr || memory->kind != WasmExternKind::memory)
        return std::unexpected(E::invalid_module("it doesn't export its `memory`"));
    const WasmExport* run = module->find_export("zelto_run");
    // Null and kind are settled before the index is used to look up a function type; the signature
    // must then match exactly, one i32 in and one i32 out.
    const bool run_ok = run != nullptr && run->kind == WasmExternKind::func &&
                        module->func_type(run->index) == WasmFuncType{{WasmType::i32}, {WasmType::i32}};
    if (!run_ok) return std::unexpected(E::invalid_module(fmt::format("it doesn't export `{}(input_len: i32) -> i32`", "zelto_run")));
    return std::move(*module);
}

}  // namespace zelto
