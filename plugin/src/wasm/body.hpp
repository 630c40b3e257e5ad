#pragma once
// Type-checks one function body with an operand stack and a control stack, as the core format describes, and
// records the block positions of its decoded form. Nesting lives on an explicit, capped stack.
#include <cstdint>
#include <span>
#include <vector>

#include "wasm/reader.hpp"
#include "zelto/plugin/wasm/module.hpp"

namespace zelto::wasm {

// What bodies may refer to beyond the module's index spaces.
struct BodyContext {
    const WasmModule& module;
    const std::vector<bool>& declared_refs;  // functions named outside bodies: `ref.func` may take them
};

struct ControlFrame {
    std::span<const WasmType> start_types;
    std::span<const WasmType> end_types;
    std::uint32_t height = 0;
    std::uint32_t block = 0;  // index in the function's blocks, for `block` and `if`
    std::uint8_t opcode = 0;  // 0x02 block, 0x03 loop, 0x04 if, 0x05 else; 0 for the function itself
    bool unreachable = false;
};

// Stacks kept from one body to the next, so a module of many functions allocates them once.
struct BodyScratch {
    std::vector<WasmType> locals;
    std::vector<WasmType> operands;
    std::vector<ControlFrame> controls;
};

// Reads the locals and the expression of `fn` (its `type_index` set) from `r`, which ends where the body ends,
// and fills in the rest of `fn`.
bool validate_body(Reader& r, const BodyContext& context, BodyScratch& scratch, WasmFunction& fn);

}  // namespace zelto::wasm
