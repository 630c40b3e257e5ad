// The executor on two kinds of module made from the input: the input itself when it decodes (every function
// run with zero arguments and a tiny budget, host calls answered with zeros), and a generated module whose
// result must match the WebAssembly tools' interpreter when that is installed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "wasm_diff.hpp"
#include "wasm_gen.hpp"
#include "zelto/testkit/temp_dir.hpp"

using namespace zelto;

namespace {

std::vector<WasmValue> zeros(std::span<const WasmType> types) {
    std::vector<WasmValue> out;
    for (WasmType t : types) out.push_back({t, 0});
    return out;
}

void run_every_function(std::span<const std::uint8_t> bytes) {
    auto m = wasm_decode(bytes);
    if (!m) return;
    // Modules importing tables, memories or globals are refused at instantiation, with a text.
    auto inst = wasm_instantiate(std::move(*m), WasmStoreLimits{.max_memory_bytes = 1 << 20});
    if (!inst) {
        if (inst.error().text.empty()) std::abort();
        return;
    }
    WasmInstance& instance = **inst;
    for (std::uint32_t f = 0; f < instance.module().func_types.size(); ++f) {
        const auto args = zeros(instance.module().func_type(f).params);
        WasmExecution ex(instance, f, args);
        std::uint64_t fuel = 20'000;
        for (int calls = 0; calls < 100; ++calls) {
            const WasmOutcome o = ex.run(fuel);
            const auto* host = std::get_if<WasmHostCall>(&o);
            if (host == nullptr) break;
            if (!ex.resume(zeros(instance.module().func_type(host->import).results))) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    run_every_function(input);

    const test::Bytes generated = test::WasmGenerator(input).module_bytes();
    const std::string ours = test::our_result(generated, 100'000);
    if (ours.rfind("i64:", 0) != 0 && ours.rfind("trap:", 0) != 0 && ours != "fuel") std::abort();
    static const auto interp = test::wasm_tool("wasm-interp");
    if (!interp || ours == "fuel") return 0;
    static const test::TempDir dir("zelto-wasm-exec-fuzz");
    const auto file = dir.path / "module.wasm";
    test::write_bytes(file, generated);
    const auto theirs = test::reference_result(*interp, file, dir.path);
    if (theirs && *theirs != ours) std::abort();
    return 0;
}
