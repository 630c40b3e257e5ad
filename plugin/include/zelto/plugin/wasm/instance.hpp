#pragma once
// A module instance: its linear memory, tables and globals, made from a decoded module under the store's limits.
// Functions imported by the module are the host's: calling one suspends the execution (see execution.hpp).
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/wasm/module.hpp"

namespace zelto {

inline constexpr std::uint32_t kWasmPageBytes = 65'536;

// What one store may hold. A growth past these answers -1 to the module; an instance that needs more from the
// start fails with a text that mentions the limit.
struct WasmStoreLimits {
    std::uint64_t max_memory_bytes = kPluginMaxMemoryBytes;
    std::uint32_t max_table_elements = 100'000;
    std::uint32_t max_tables = 4;
    std::uint32_t max_memories = 1;
    std::uint32_t max_call_depth = 1'000;
    std::uint32_t max_stack_slots = 1'000'000;
};

enum class WasmTrapCode : std::uint8_t {
    none,  // not a trap: an instantiation error
    unreachable,
    memory_out_of_bounds,
    table_out_of_bounds,
    indirect_call_to_null,
    integer_divide_by_zero,
    integer_overflow,
    bad_conversion_to_integer,
    stack_overflow,
    bad_signature,
    out_of_system_memory,
};

std::string_view wasm_trap_text(WasmTrapCode code);

// A trap, or an instance that could not be made (code `none`).
struct WasmError {
    WasmTrapCode code = WasmTrapCode::none;
    std::string text;
};

// A value as the stacks hold it: numbers by their bits (f32 in the low half), a function reference as its
// index plus one, null as 0.
struct WasmValue {
    WasmType type = WasmType::i32;
    std::uint64_t bits = 0;

    static WasmValue i32(std::int32_t v) { return {WasmType::i32, static_cast<std::uint32_t>(v)}; }
    static WasmValue i64(std::int64_t v) { return {WasmType::i64, static_cast<std::uint64_t>(v)}; }
    static WasmValue f32(float v);
    static WasmValue f64(double v);
    std::int32_t as_i32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    std::int64_t as_i64() const { return static_cast<std::int64_t>(bits); }
    float as_f32() const;
    double as_f64() const;
    bool operator==(const WasmValue&) const = default;
};

class WasmInstance {
public:
    const WasmModule& module() const { return module_; }
    const WasmStoreLimits& limits() const { return limits_; }

    std::vector<std::uint8_t>& memory() { return memory_; }
    const std::vector<std::uint8_t>& memory() const { return memory_; }
    bool has_memory() const { return has_memory_; }
    std::vector<std::vector<std::uint64_t>>& tables() { return tables_; }
    std::vector<std::uint64_t>& globals() { return globals_; }

    // The pages of memory the instance may reach, and the elements of table `t`.
    std::uint32_t max_pages() const { return max_pages_; }
    std::uint32_t max_table_size(std::uint32_t t) const { return table_max_[t]; }

    // Equal function types share one number, so an indirect call compares two numbers.
    std::uint32_t type_id(std::uint32_t type_index) const { return type_ids_[type_index]; }

    // The segments' contents: a dropped segment (and an applied active one) is empty.
    std::uint32_t data_size(std::uint32_t d) const { return data_dropped_[d] ? 0 : module_.datas[d].size; }
    const std::uint8_t* data_bytes(std::uint32_t d) const { return module_.bytes.data() + module_.datas[d].begin; }
    std::vector<std::uint64_t>& element(std::uint32_t e) { return elements_[e]; }
    void drop_data(std::uint32_t d) { data_dropped_[d] = true; }
    void drop_element(std::uint32_t e) { elements_[e].clear(); }

private:
    friend std::expected<std::unique_ptr<WasmInstance>, WasmError> wasm_instantiate(WasmModule module,
                                                                                    const WasmStoreLimits& limits);
    WasmInstance(WasmModule module, const WasmStoreLimits& limits) : module_(std::move(module)), limits_(limits) {}

    WasmModule module_;
    WasmStoreLimits limits_;
    std::vector<std::uint8_t> memory_;
    bool has_memory_ = false;
    std::uint32_t max_pages_ = 0;
    std::vector<std::vector<std::uint64_t>> tables_;
    std::vector<std::uint32_t> table_max_;
    std::vector<std::uint64_t> globals_;
    std::vector<std::uint32_t> type_ids_;
    std::vector<bool> data_dropped_;
    std::vector<std::vector<std::uint64_t>> elements_;
};

// Makes the memory, tables and globals and applies the active segments. The start function is not run: the
// caller runs it as an execution of `module().start`, since it may call the host.
[[nodiscard]] std::expected<std::unique_ptr<WasmInstance>, WasmError> wasm_instantiate(
    WasmModule module, const WasmStoreLimits& limits = {});

}  // namespace zelto
