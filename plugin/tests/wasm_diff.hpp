#pragma once
// Runs the export `run` () -> i64 of a module in our interpreter and in the WebAssembly tools' one, each result
// as a short text: "i64:<unsigned value>", "trap:<kind>", or from ours also "fuel" when the budget ran out.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "wasm_bytes.hpp"
#include "wasm_tools.hpp"
#include "zelto/plugin/wasm/decode.hpp"
#include "zelto/plugin/wasm/execution.hpp"

namespace zelto::test {

inline std::string trap_kind(WasmTrapCode code) {
    switch (code) {
        case WasmTrapCode::unreachable: return "unreachable";
        case WasmTrapCode::memory_out_of_bounds: return "memory";
        case WasmTrapCode::integer_divide_by_zero: return "divide";
        case WasmTrapCode::integer_overflow: return "overflow";
        case WasmTrapCode::bad_conversion_to_integer: return "conversion";
        default: return "other";
    }
}

inline std::string our_result(const Bytes& bytes, std::uint64_t fuel) {
    auto m = wasm_decode(bytes);
    if (!m) return "invalid: " + m.error();
    auto inst = wasm_instantiate(std::move(*m));
    if (!inst) return "uninstantiable: " + inst.error().text;
    const WasmExport* e = (*inst)->module().find_export("run");
    if (e == nullptr) return "no export";
    WasmExecution ex(**inst, e->index, {});
    const WasmOutcome o = ex.run(fuel);
    if (std::holds_alternative<WasmOutOfFuel>(o)) return "fuel";
    if (const auto* err = std::get_if<WasmError>(&o)) return "trap:" + trap_kind(err->code);
    const auto& values = std::get<WasmFinished>(o).values;
    if (values.size() != 1) return "host";
    return "i64:" + std::to_string(values[0].bits);
}

// The tools' answer for the module in `file`, with `scratch` a folder for their output; none when they failed.
inline std::optional<std::string> reference_result(const std::filesystem::path& interp, const std::filesystem::path& file,
                                                   const std::filesystem::path& scratch) {
    const auto out = scratch / "interp-out.txt";
    if (run_wasm_tool_to(interp, {file.string(), "--run-all-exports"}, out, scratch / "interp-err.txt") != 0)
        return std::nullopt;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::string prefix = "run() => ";
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string rest = line.substr(prefix.size());
        if (rest.rfind("i64:", 0) == 0) return rest;
        if (rest.find("unreachable") != std::string::npos) return "trap:unreachable";
        if (rest.find("out of bounds memory access") != std::string::npos) return "trap:memory";
        if (rest.find("divide by zero") != std::string::npos) return "trap:divide";
        if (rest.find("integer overflow") != std::string::npos) return "trap:overflow";
        if (rest.find("invalid conversion") != std::string::npos) return "trap:conversion";
        return "tools: " + rest;
    }
    return std::nullopt;
}

}  // namespace zelto::test
