// Random bytes through the module decoder and validator: any input either decodes or is refused with a text,
// and a decoded module's recorded positions all lie inside its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "zelto/plugin/module_check.hpp"
#include "zelto/plugin/wasm/decode.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto module = wasm_decode(bytes);
    if (!module) {
        if (module.error().empty()) std::abort();
    } else {
        if (module->functions.size() + module->imported_funcs != module->func_types.size()) std::abort();
        for (const WasmFunction& fn : module->functions) {
            if (fn.code_begin > fn.code_end || fn.code_end > size) std::abort();
            for (const WasmBlock& b : fn.blocks)
                if (b.start < fn.code_begin || b.end <= b.start || b.end >= fn.code_end ||
                    (b.else_pos != 0 && (b.else_pos <= b.start || b.else_pos >= b.end)))
                    std::abort();
        }
        for (const WasmData& d : module->datas)
            if (static_cast<std::size_t>(d.begin) + d.size > size) std::abort();
    }
    (void)plugin_module_check(bytes, PluginLimits{}.max_module_bytes);
    return 0;
}
