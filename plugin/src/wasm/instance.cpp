/*
 * Turns a WebAssembly module that is already parsed into a live instance, or returns an error that
 * says why it could not. Import kinds and store limits are checked first, then memory, tables,
 * globals, element items and type ids are built, and last the active segments are copied in. That
 * order matters: initialisers read globals built before them, and segments need tables and memory
 * at their starting size. The instance is handed out only once every step has succeeded; an early
 * return destroys the partly built one.
 */
#include "zelto/plugin/wasm/instance.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <new>

namespace zelto {

// Floats travel as raw bits in the 64-bit field. An f32 fills the low half with the upper half
// zero, so 1.0f is stored as 0x3F800000, and as_f32 narrows before casting back.
WasmValue WasmValue::f32(float v) { return {WasmType::f32, std::bit_cast<std::uint32_t>(v)}; }
WasmValue WasmValue::f64(double v) { return {WasmType::f64, std::bit_cast<std::uint64_t>(v)}; }
float WasmValue::as_f32() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
double WasmValue::as_f64() const { return std::bit_cast<double>(bits); }

std::string_view wasm_trap_text(WasmTrapCode code) {
    switch (code) {
        case WasmTrapCode::none: return "";
        case WasmTrapCode::unreachable: return "wasm `unreachable` instruction executed";
        case WasmTrapCode::memory_out_of_bounds: return "out of bounds memory access";
        case WasmTrapCode::table_out_of_bounds: return "undefined element: out of bounds table access";
        case WasmTrapCode::indirect_call_to_null: return "uninitialized element 2";
        case WasmTrapCode::integer_divide_by_zero: return "integer divide by zero";
        case WasmTrapCode::integer_overflow: return "integer overflow";
        case WasmTrapCode::bad_conversion_to_integer: return "invalid conversion to integer";
        case WasmTrapCode::stack_overflow: return "call stack exhausted";
        case WasmTrapCode::bad_signature: return "indirect call type mismatch";
        case WasmTrapCode::out_of_system_memory: return "out of system memory";
    }
    return "";
}

namespace {

// Errors that are not traps carry the code none, so the text alone explains them; trapped() pairs
// a real code with its fixed text.
WasmError failure(std::string text) { return {WasmTrapCode::none, std::move(text)}; }
WasmError trapped(WasmTrapCode code) { return {code, std::string(wasm_trap_text(code))}; }

// Evaluates an initialiser to a raw 64-bit slot. A function reference is stored as index + 1
// because 0 stands for null: function 0 becomes 1. The global_get case indexes without a bounds
// check, so the global it names must already be in the vector.
std::uint64_t const_value(const WasmConstExpr& e, const std::vector<std::uint64_t>& globals) {
    switch (e.op) {
        case WasmConstOp::ref_null: return 0;
        case WasmConstOp::ref_func: return e.value + 1;
        case WasmConstOp::global_get: return globals[static_cast<std::size_t>(e.value)];
        default: return e.value;
    }
}

}  // namespace

std::expected<std::unique_ptr<WasmInstance>, WasmError> wasm_instantiate(WasmModule module,
                                                                         const WasmStoreLimits& limits) {
    for (const WasmImport& i : module.imports)
        if (i.kind != WasmExternKind::func)
            return std::unexpected(failure(fmt::format("the import `{}.{}` isn't a function", i.module, i.name)));
    if (module.memories.size() > limits.max_memories)
        return std::unexpected(failure("more memories than the store's limit"));
    if (module.tables.size() > limits.max_tables) return std::unexpected(failure("more tables than the store's limit"));

    std::unique_ptr<WasmInstance> inst(new WasmInstance(std::move(module), limits));
    const WasmModule& m = inst->module_;
    try {
        if (!m.memories.empty()) {
            const WasmLimits& mem = m.memories[0];
            // Whole pages only, rounded down: with 65,536-byte pages, a limit of 1,000,000 bytes
            // gives 15. The 65,536-page ceiling is the most a 32-bit address can reach.
            const std::uint64_t cap = std::min<std::uint64_t>(limits.max_memory_bytes / kWasmPageBytes, 65'536);
            inst->max_pages_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(mem.max.value_or(65'536), cap));
            if (mem.min > inst->max_pages_)
                return std::unexpected(failure("the memory's initial size is over the store's limit"));
            // Room for the largest size up front: growing then never moves or copies the memory. The pages
            // beyond the current size are address space only until the module grows into them.
            try {
                inst->memory_.reserve(std::size_t{inst->max_pages_} * kWasmPageBytes);
            } catch (const std::bad_alloc&) {
            }
            // If the reservation failed, this still tries for the initial size alone; a second
            // bad_alloc reaches the outer handler and becomes out_of_system_memory.
            inst->memory_.assign(std::size_t{mem.min} * kWasmPageBytes, 0);
            inst->has_memory_ = true;
        }
        for (const WasmTableType& t : m.tables) {
            const std::uint32_t max = std::min(t.limits.max.value_or(UINT32_MAX), limits.max_table_elements);
            if (t.limits.min > max) return std::unexpected(failure("a table's initial size is over the store's limit"));
            inst->table_max_.push_back(max);
            // Each slot starts at 0, the null reference.
            inst->tables_.emplace_back(t.limits.min, 0);
        }
        // Imported globals are refused above, so every global is the module's own, in index order.
        for (const WasmGlobal& g : m.globals) inst->globals_.push_back(const_value(g.init, inst->globals_));
        // Items are evaluated after the globals loop because an item may itself read a global.
        for (const WasmElement& e : m.elements) {
            std::vector<std::uint64_t> items;
            items.reserve(e.items.size());
            for (const WasmConstExpr& item : e.items) items.push_back(const_value(item, inst->globals_));
            inst->elements_.push_back(std::move(items));
        }
        inst->data_dropped_.assign(m.datas.size(), false);
        // Numbers signatures by structure, so equal ones share an id even when declared twice:
        // types A, B, A get 0, 1, 0. A repeat leaves the map's size alone, which keeps ids dense.
        std::map<std::pair<std::vector<WasmType>, std::vector<WasmType>>, std::uint32_t> ids;
        for (const WasmFuncType& t : m.types)
            inst->type_ids_.push_back(ids.try_emplace({t.params, t.results}, static_cast<std::uint32_t>(ids.size()))
                                          .first->second);
    } catch (const std::bad_alloc&) {
        return std::unexpected(trapped(WasmTrapCode::out_of_system_memory));
    }

    // Active segments in order, each dropped once applied; declarative ones are dropped at once.
    for (std::uint32_t i = 0; i < m.elements.size(); ++i) {
        const WasmElement& e = m.elements[i];
        if (e.mode == WasmSegmentMode::passive) continue;
        if (e.mode == WasmSegmentMode::active) {
            // The offset is taken as unsigned 32-bit and then widened, so the sum below cannot
            // wrap: an offset of -1 becomes 4294967295 and fails the check.
            const std::uint64_t at = static_cast<std::uint32_t>(const_value(e.offset, inst->globals_));
            auto& table = inst->tables_[e.table];
            const auto& items = inst->elements_[i];
            // The whole segment is checked before anything is copied. An empty segment may start
            // exactly at the table's end, but not beyond it.
            if (at + items.size() > table.size()) return std::unexpected(trapped(WasmTrapCode::table_out_of_bounds));
            std::copy(items.begin(), items.end(), table.begin() + static_cast<std::ptrdiff_t>(at));
        }
        inst->drop_element(i);
    }
    for (std::uint32_t i = 0; i < m.datas.size(); ++i) {
        const WasmData& d = m.datas[i];
        if (d.mode != WasmSegmentMode::active) continue;
        const std::uint64_t at = static_cast<std::uint32_t>(const_value(d.offset, inst->globals_));
        if (at + d.size > inst->memory_.size()) return std::unexpected(trapped(WasmTrapCode::memory_out_of_bounds));
        // An empty segment skips the copy, since data() may be null when there is no memory and
        // memcpy needs valid pointers even for zero bytes.
        if (d.size != 0) std::memcpy(inst->memory_.data() + at, m.bytes.data() + d.begin, d.size);
        inst->drop_data(i);
    }
    return inst;
}

}  // namespace zelto
