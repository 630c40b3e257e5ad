#pragma once
// A decoded and validated WebAssembly module, in the form the interpreter runs: every index is checked, every
// function body type-checked, and each body carries the block positions a branch jumps to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelto {

// The binary encodings of the value types; `unknown` is the validator's bottom type and never appears in a module.
enum class WasmType : std::uint8_t {
    unknown = 0,
    i32 = 0x7F,
    i64 = 0x7E,
    f32 = 0x7D,
    f64 = 0x7C,
    funcref = 0x70,
    externref = 0x6F,
};

enum class WasmExternKind : std::uint8_t { func = 0, table = 1, memory = 2, global = 3 };

struct WasmFuncType {
    std::vector<WasmType> params;
    std::vector<WasmType> results;
    bool operator==(const WasmFuncType&) const = default;
};

// Counts of 64 KiB pages for a memory, of elements for a table.
struct WasmLimits {
    std::uint32_t min = 0;
    std::optional<std::uint32_t> max;
};

struct WasmTableType {
    WasmType elem = WasmType::funcref;
    WasmLimits limits;
};

struct WasmGlobalType {
    WasmType type = WasmType::i32;
    bool is_mutable = false;
};

// A constant expression: one instruction before `end`.
enum class WasmConstOp : std::uint8_t { i32_const, i64_const, f32_const, f64_const, ref_null, ref_func, global_get };

struct WasmConstExpr {
    WasmConstOp op = WasmConstOp::i32_const;
    WasmType type = WasmType::i32;  // the type the expression produces
    std::uint64_t value = 0;        // the constant's bits, or the function or global index
};

struct WasmImport {
    std::string module;
    std::string name;
    WasmExternKind kind = WasmExternKind::func;
    std::uint32_t type_index = 0;  // functions
    WasmTableType table;           // tables
    WasmLimits memory;             // memories
    WasmGlobalType global;         // globals
};

struct WasmExport {
    std::string name;
    WasmExternKind kind = WasmExternKind::func;
    std::uint32_t index = 0;
};

struct WasmGlobal {
    WasmGlobalType type;
    WasmConstExpr init;
};

enum class WasmSegmentMode : std::uint8_t { active, passive, declarative };

struct WasmElement {
    WasmSegmentMode mode = WasmSegmentMode::active;
    WasmType type = WasmType::funcref;
    std::uint32_t table = 0;
    WasmConstExpr offset;  // active segments
    std::vector<WasmConstExpr> items;
};

struct WasmData {
    WasmSegmentMode mode = WasmSegmentMode::active;
    std::uint32_t memory = 0;
    WasmConstExpr offset;    // active segments
    std::uint32_t begin = 0;  // the bytes, as a range of the module's bytes
    std::uint32_t size = 0;
};

// A run of locals of one type, in declaration order after the parameters.
struct WasmLocalRun {
    std::uint32_t count = 0;
    WasmType type = WasmType::i32;
};

// A `block` or `if`, by the module byte offset of its opcode: where its `else` is (0 for none) and where its
// `end` is. A branch to a `loop` goes to the loop's opcode, so loops have no entry. Sorted by `start`.
struct WasmBlock {
    std::uint32_t start = 0;
    std::uint32_t else_pos = 0;
    std::uint32_t end = 0;
};

struct WasmFunction {
    std::uint32_t type_index = 0;
    std::uint32_t code_begin = 0;  // the first instruction, as an offset in the module's bytes
    std::uint32_t code_end = 0;    // one past the body's final `end`
    std::uint32_t local_count = 0;  // declared locals, without the parameters
    std::vector<WasmLocalRun> locals;
    std::vector<WasmBlock> blocks;
    std::uint32_t max_stack = 0;  // the most operands the body holds at once
    std::uint32_t max_depth = 0;  // the deepest nesting of blocks, the body's own included

    // The `block` or `if` whose opcode stands at `pos`; none for any other position.
    const WasmBlock* block_at(std::uint32_t pos) const;
};

struct WasmModule {
    std::vector<std::uint8_t> bytes;  // the module file, which bodies and data segments point into
    std::vector<WasmFuncType> types;
    std::vector<WasmImport> imports;
    // The index spaces: imported entries first, then the module's own.
    std::vector<std::uint32_t> func_types;  // the type index of every function
    std::vector<WasmTableType> tables;
    std::vector<WasmLimits> memories;
    std::vector<WasmGlobalType> global_types;
    std::uint32_t imported_funcs = 0;
    std::uint32_t imported_tables = 0;
    std::uint32_t imported_memories = 0;
    std::uint32_t imported_globals = 0;
    std::vector<WasmFunction> functions;  // the module's own, function index minus `imported_funcs`
    std::vector<WasmGlobal> globals;      // the module's own
    std::vector<WasmExport> exports;
    std::optional<std::uint32_t> start;
    std::vector<WasmElement> elements;
    std::vector<WasmData> datas;
    std::optional<std::uint32_t> data_count;

    const WasmFuncType& func_type(std::uint32_t func_index) const { return types[func_types[func_index]]; }
    const WasmExport* find_export(std::string_view name) const;
};

}  // namespace zelto
