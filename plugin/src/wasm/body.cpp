/*
 * Walks a function body once from front to back, simulating the operand stack with types instead
 * of values and noting where blocks end and how deep both stacks get. `validate_body` builds a
 * `Validator` on the caller's scratch vectors and calls `run`, which reads the locals, opens a
 * frame for the function itself and loops until that frame's `end`. A turn of the loop lets
 * `fast_run` take a stretch of simple instructions, then offers the next opcode to `common` and,
 * if that declines it, to `instruction`. These paths share the reader's position, the stack size
 * and the peak, so `fast_run` has to write them back before the others continue.
 */
#include "wasm/body.hpp"

#include <algorithm>
#include <array>

#include "zelto/plugin/wasm/decode.hpp"

namespace zelto::wasm {
namespace {

// Static storage for `single_type` to point into: control frames keep spans, not copies, so the
// types must outlive the call that produced them.
constexpr std::array<WasmType, 6> kSingleTypes = {WasmType::i32,     WasmType::i64,     WasmType::f32,
                                                  WasmType::f64,     WasmType::funcref, WasmType::externref};

// `t` must be one of the six listed types, because the search result is used unchecked;
// `block_type` calls this only once `is_value_type_byte` has accepted the byte.
std::span<const WasmType> single_type(WasmType t) {
    const auto* it = std::find(kSingleTypes.begin(), kSingleTypes.end(), t);
    return {it, 1};
}

constexpr WasmType I32 = WasmType::i32;
constexpr WasmType I64 = WasmType::i64;
constexpr WasmType F32 = WasmType::f32;
constexpr WasmType F64 = WasmType::f64;
// Serves two ends: "no operand" in the signature tables, and a wildcard on the operand stack for
// values whose type is open in unreachable code.
constexpr WasmType kNone = WasmType::unknown;

// An instruction that pops up to two operands of fixed types and pushes one result.
struct Simple {
    WasmType a = kNone;  // popped second (the first operand); none for unary
    WasmType b = kNone;  // popped first
    // `kNone` here means the opcode is not of this simple kind, which is what `common` and
    // `fast_run` test first.
    WasmType result = kNone;
};

// Conversions 0xA7–0xBF, in opcode order: operand and result.
constexpr std::array<std::array<WasmType, 2>, 25> kConvert = {{
    {I64, I32}, {F32, I32}, {F32, I32}, {F64, I32}, {F64, I32}, {I32, I64}, {I32, I64},
    {F32, I64}, {F32, I64}, {F64, I64}, {F64, I64}, {I32, F32}, {I32, F32}, {I64, F32},
    {I64, F32}, {F64, F32}, {I32, F64}, {I32, F64}, {I64, F64}, {I64, F64}, {F32, F64},
    {F32, I32}, {F64, I64}, {I32, F32}, {I64, F64},
}};

// Maps an opcode to its signature by range. 0x6A lies in 0x6A–0x78 and gives two I32 operands and
// an I32 result; 0x50 is unary, I64 to I32. A unary operand goes into `b`, the slot popped first,
// so `a` alone tells unary from binary.
constexpr Simple simple_signature(std::uint8_t op) {
    auto un = [](WasmType in, WasmType out) { return Simple{kNone, in, out}; };
    auto bin = [](WasmType in, WasmType out) { return Simple{in, in, out}; };
    if (op == 0x45) return un(I32, I32);
    if (op >= 0x46 && op <= 0x4F) return bin(I32, I32);
    if (op == 0x50) return un(I64, I32);
    if (op >= 0x51 && op <= 0x5A) return bin(I64, I32);
    if (op >= 0x5B && op <= 0x60) return bin(F32, I32);
    if (op >= 0x61 && op <= 0x66) return bin(F64, I32);
    if (op >= 0x67 && op <= 0x69) return un(I32, I32);
    if (op >= 0x6A && op <= 0x78) return bin(I32, I32);
    if (op >= 0x79 && op <= 0x7B) return un(I64, I64);
    if (op >= 0x7C && op <= 0x8A) return bin(I64, I64);
    if (op >= 0x8B && op <= 0x91) return un(F32, F32);
    if (op >= 0x92 && op <= 0x98) return bin(F32, F32);
    if (op >= 0x99 && op <= 0x9F) return un(F64, F64);
    if (op >= 0xA0 && op <= 0xA6) return bin(F64, F64);
    if (op >= 0xA7 && op <= 0xBF) {
        // 0xA7 takes entry 0 (I64 to I32) and 0xBF entry 24, the last one.
        const auto& c = kConvert[static_cast<std::size_t>(op - 0xA7)];
        return un(c[0], c[1]);
    }
    if (op == 0xC0 || op == 0xC1) return un(I32, I32);
    if (op >= 0xC2 && op <= 0xC4) return un(I64, I64);
    // The empty signature sends the opcode on to the switches in `common` and `instruction`.
    return {};
}

// Looked up once per instruction: a chain of range tests there cost more than the checks themselves.
constexpr std::array<Simple, 256> kSimple = [] {
    // Filled at compile time with an entry for every byte value, so a lookup by opcode needs no
    // bounds check.
    std::array<Simple, 256> table{};
    for (std::size_t op = 0; op < table.size(); ++op) table[op] = simple_signature(static_cast<std::uint8_t>(op));
    return table;
}();

// Loads 0x28–0x35 and stores 0x36–0x3E: the value type and the natural alignment as a power of two.
struct MemoryAccess {
    WasmType type;
    std::uint32_t natural;
};

// Indexed by opcode minus 0x28: 14 loads, then 9 stores. The store 0x36 is entry 14, an I32 with
// natural alignment 2, meaning 4 bytes.
constexpr std::array<MemoryAccess, 23> kMemoryAccess = {{
    {I32, 2}, {I64, 3}, {F32, 2}, {F64, 3}, {I32, 0}, {I32, 0}, {I32, 1}, {I32, 1}, {I64, 0}, {I64, 0}, {I64, 1},
    {I64, 1}, {I64, 2}, {I64, 2}, {I32, 2}, {I64, 3}, {F32, 2}, {F64, 3}, {I32, 0}, {I32, 1}, {I64, 0}, {I64, 1},
    {I64, 2},
}};

// The operands of the innermost block are the slots from `height_` up to `size_`; what lies below
// belongs to outer blocks and must not be popped from here. `height_` and `unreachable_` mirror
// the last control frame, and `vals_` and `capacity_` mirror `buffer_`, so whoever changes the
// source must refresh the copy.
class Validator {
public:
    // The operand buffer keeps its old contents from an earlier body. That does no harm, as slots
    // at or above `size_` are written before they are read.
    Validator(Reader& r, const BodyContext& c, BodyScratch& s, WasmFunction& fn)
        : r_(r), m_(c.module), refs_(c.declared_refs), locals_(s.locals), buffer_(s.operands), ctrls_(s.controls),
          fn_(fn), vals_(buffer_.data()), capacity_(buffer_.size()) {}

    bool run();

private:
    // Reports the start of the current instruction, since the reader may already stand behind its
    // immediates. The result is passed straight on, so a check can end in `return fail(...)`.
    bool fail(std::string_view text) { return r_.fail_at(op_at_, text); }

    // The operand stack lives in the scratch buffer with its own size, so a push is a store and a compare.
    void push(WasmType t) {
        if (size_ == capacity_) grow();
        vals_[size_++] = t;
        if (size_ > max_stack_) max_stack_ = size_;
    }
    // Kept out of line so that `push` stays small. Resizing may move the storage, hence `vals_` is
    // fetched again; the capacity goes from 0 to 256, then doubles.
    [[gnu::noinline]] void grow() {
        buffer_.resize(std::max<std::size_t>(256, capacity_ * 2));
        vals_ = buffer_.data();
        capacity_ = buffer_.size();
    }
    void push(std::span<const WasmType> ts) {
        for (WasmType t : ts) push(t);
    }
    // Takes an operand whose type the caller inspects itself. After an unconditional jump an
    // exhausted block still yields one, reported as `kNone`, and `size_` stays put.
    bool pop_any(WasmType& out) {
        if (size_ == height_) {
            if (unreachable_) {
                out = kNone;
                return true;
            }
            return fail("type mismatch: the stack is empty where an operand is needed");
        }
        out = vals_[--size_];
        return true;
    }
    // A wildcard on either side matches. Values pushed after an unconditional jump are still
    // compared; only when the block has none left does `unreachable_` supply the missing operand.
    bool pop(WasmType expect) {
        if (size_ > height_) {
            const WasmType actual = vals_[--size_];
            if (actual == expect || actual == kNone || expect == kNone) return true;
            return fail("type mismatch");
        }
        if (unreachable_) return true;
        return fail("type mismatch: the stack is empty where an operand is needed");
    }
    // Goes from last to first because the last type is on top: for parameters {I32, I64} the I64
    // is popped before the I32.
    bool pop(std::span<const WasmType> ts) {
        for (std::size_t i = ts.size(); i > 0; --i)
            if (!pop(ts[i - 1])) return false;
        return true;
    }
    // Code behind an unconditional jump starts with an empty block stack. The flag goes into the
    // frame as well as the copy, because closing a nested block reloads the copy from the frame.
    void set_unreachable() {
        size_ = height_;
        ctrls_.back().unreachable = true;
        unreachable_ = true;
    }
    // The innermost frame's height and reachability, copied out of the control stack for the operand checks.
    void top_changed() {
        // The control stack is empty once the function's own frame has been popped by the final
        // `end`.
        height_ = ctrls_.empty() ? 0 : ctrls_.back().height;
        unreachable_ = !ctrls_.empty() && ctrls_.back().unreachable;
    }
    // The caller has already popped the block's parameters. The height is taken before they are
    // pushed again, so they count as the new block's operands: with 3 values below and 2
    // parameters, `height` is 3 and `size_` becomes 5.
    bool push_ctrl(std::uint8_t opcode, std::span<const WasmType> in, std::span<const WasmType> out) {
        if (ctrls_.size() >= kWasmMaxBlockDepth) return fail("blocks nested too deeply");
        ControlFrame f;
        f.start_types = in;
        f.end_types = out;
        f.height = static_cast<std::uint32_t>(size_);
        f.opcode = opcode;
        // Only `block` and `if` get a position record of their own. Its two zeros are filled in at
        // `else` and `end`, so a zero `else_pos` remains where there is no `else`.
        if (opcode == 0x02 || opcode == 0x04) {
            f.block = static_cast<std::uint32_t>(fn_.blocks.size());
            fn_.blocks.push_back({static_cast<std::uint32_t>(op_at_), 0, 0});
        }
        ctrls_.push_back(f);
        top_changed();
        // The count includes the function's own frame, so a body without blocks has a depth of 1.
        if (ctrls_.size() > max_depth_) max_depth_ = ctrls_.size();
        push(in);
        return true;
    }
    bool pop_ctrl(ControlFrame& out) {
        const ControlFrame& f = ctrls_.back();
        if (!pop(f.end_types)) return false;
        // The results must be all that is left. Surplus values fail even in unreachable code,
        // where missing ones are tolerated.
        if (size_ != f.height) return fail("type mismatch: values remain on the stack at the end of a block");
        // `f` refers into the control stack, so it is copied before `pop_back` ends its life.
        out = f;
        ctrls_.pop_back();
        top_changed();
        return true;
    }
    // A branch to a loop goes back to its start and so must supply its parameters; a branch to
    // anything else goes to the end and must supply the results.
    static std::span<const WasmType> label_types(const ControlFrame& f) {
        return f.opcode == 0x03 ? f.start_types : f.end_types;
    }
    // Depth 0 names the innermost block. The outermost frame, the function itself, is a valid
    // target too, which makes such a branch act like a return.
    bool label(std::uint32_t& depth) {
        if (!r_.u32(depth)) return false;
        if (depth >= ctrls_.size()) return fail("unknown label");
        return true;
    }
    // Needs a depth that `label` has accepted. With 3 frames open, depth 0 is entry 2 and depth 2
    // is entry 0, the function.
    const ControlFrame& frame_at(std::uint32_t depth) const { return ctrls_[ctrls_.size() - 1 - depth]; }

    bool block_type(std::span<const WasmType>& in, std::span<const WasmType>& out);
    bool memory_index_zero();
    bool need_memory();
    bool table_index(std::uint32_t& index);
    bool memarg(std::uint32_t natural);
    bool prefixed();
    // The most frequent instructions, checked inline by the loop; false when `op` is none of them.
    bool common(std::uint8_t op, bool& ok);
    void fast_run();
    bool instruction(std::uint8_t op, bool& done);

    Reader& r_;
    const WasmModule& m_;
    const std::vector<bool>& refs_;
    std::vector<WasmType>& locals_;
    std::vector<WasmType>& buffer_;
    std::vector<ControlFrame>& ctrls_;
    WasmFunction& fn_;
    WasmType* vals_;
    std::size_t capacity_;
    std::size_t size_ = 0;
    std::size_t height_ = 0;
    bool unreachable_ = false;
    // Byte position of the current opcode, used for errors and for the recorded block positions;
    // `run` sets it before it reads an opcode.
    std::size_t op_at_ = 0;
    std::size_t max_stack_ = 0;
    std::size_t max_depth_ = 0;
};

// A block type is the byte 0x40 for none, one value type as the sole result, or an index into the
// module's types. The first byte is only peeked at, because in the index form it is already part
// of the number.
bool Validator::block_type(std::span<const WasmType>& in, std::span<const WasmType>& out) {
    std::uint8_t b = 0;
    if (!r_.peek(b)) return false;
    if (b == 0x40) {
        in = out = {};
        return r_.skip(1);
    }
    // Tested ahead of the value types so that a vector type gets a message of its own.
    if (b == 0x7B) return fail("SIMD (the v128 type) is not supported");
    if (is_value_type_byte(b)) {
        in = {};
        out = single_type(static_cast<WasmType>(b));
        return r_.skip(1);
    }
    // A signed 33-bit number holds any unsigned 32-bit index as a non-negative value, while the
    // negative ones are left to the short forms above.
    std::int64_t index = 0;
    if (!r_.s33(index)) return false;
    if (index < 0) return fail("malformed block type");
    if (static_cast<std::uint64_t>(index) >= m_.types.size()) return fail("unknown type");
    // The spans taken from here point into the module, so its type list must not change while a
    // body is being checked.
    const WasmFuncType& t = m_.types[static_cast<std::size_t>(index)];
    in = t.params;
    out = t.results;
    return true;
}

// Reads the memory index as a plain byte that must be zero. An instruction with two memory
// operands calls this twice.
bool Validator::memory_index_zero() {
    std::uint8_t b = 0;
    if (!r_.byte(b)) return false;
    if (b != 0) return fail("zero byte expected (a single memory only)");
    return need_memory();
}

bool Validator::need_memory() {
    if (m_.memories.empty()) return fail("unknown memory 0");
    return true;
}

bool Validator::table_index(std::uint32_t& index) {
    if (!r_.u32(index)) return false;
    if (index >= m_.tables.size()) return fail("unknown table");
    return true;
}

// `align` is an exponent like `natural`: a 16-bit load has natural 1, so 1 (2 bytes) or 0 passes
// and 2 (4 bytes) fails. The offset is read to move past it; whether an address fits can only be
// known at run time.
bool Validator::memarg(std::uint32_t natural) {
    std::uint32_t align = 0;
    std::uint32_t offset = 0;
    if (!r_.u32(align) || !r_.u32(offset)) return false;
    if (!need_memory()) return false;
    if (align > natural) return fail("alignment must not be larger than natural");
    return true;
}

// Instructions behind the 0xFC prefix, whose second opcode is a variable-length number and not a
// byte.
bool Validator::prefixed() {
    std::uint32_t sub = 0;
    if (!r_.u32(sub)) return false;
    if (sub <= 7) {
        // In the saturating conversions bit 1 selects the operand and values from 4 up give I64: 6
        // takes F64 to I64, 1 takes F32 to I32.
        const WasmType in = (sub & 2) != 0 ? F64 : F32;
        const WasmType out = sub >= 4 ? I64 : I32;
        if (!pop(in)) return false;
        push(out);
        return true;
    }
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    switch (sub) {
        case 8:  // memory.init
            if (!r_.u32(x)) return false;
            // Data segments follow the code in the binary format, so a segment index can only be
            // checked against the count announced ahead of it.
            if (!m_.data_count) return fail("data count section required");
            if (x >= *m_.data_count) return fail("unknown data segment");
            if (!memory_index_zero()) return false;
            return pop(I32) && pop(I32) && pop(I32);
        case 9:  // data.drop
            if (!r_.u32(x)) return false;
            if (!m_.data_count) return fail("data count section required");
            if (x >= *m_.data_count) return fail("unknown data segment");
            return true;
        case 10:  // memory.copy
            if (!memory_index_zero() || !memory_index_zero()) return false;
            return pop(I32) && pop(I32) && pop(I32);
        case 11:  // memory.fill
            if (!memory_index_zero()) return false;
            return pop(I32) && pop(I32) && pop(I32);
        case 12:  // table.init
            if (!r_.u32(x)) return false;
            if (x >= m_.elements.size()) return fail("unknown elem segment");
            // The segment index is encoded before the table index, and `bulk_op` reads them in the
            // same order.
            if (!table_index(y)) return false;
            if (m_.tables[y].elem != m_.elements[x].type) return fail("type mismatch");
            return pop(I32) && pop(I32) && pop(I32);
        case 13:  // elem.drop
            if (!r_.u32(x)) return false;
            if (x >= m_.elements.size()) return fail("unknown elem segment");
            return true;
        case 14:  // table.copy
            // Destination table first, then source; their element types must agree.
            if (!table_index(x) || !table_index(y)) return false;
            if (m_.tables[x].elem != m_.tables[y].elem) return fail("type mismatch");
            return pop(I32) && pop(I32) && pop(I32);
        case 15:  // table.grow
            if (!table_index(x)) return false;
            // The count is on top, with the value for the new slots beneath it.
            if (!pop(I32) || !pop(m_.tables[x].elem)) return false;
            push(I32);
            return true;
        case 16:  // table.size
            if (!table_index(x)) return false;
            push(I32);
            return true;
        case 17:  // table.fill
            if (!table_index(x)) return false;
            return pop(I32) && pop(m_.tables[x].elem) && pop(I32);
        default:
            return fail("illegal opcode");
    }
}

// The return value tells whether the opcode was handled, `ok` whether it passed. A result may be
// pushed after a failed pop, which has no effect because `run` stops on a false `ok`.
inline bool Validator::common(std::uint8_t op, bool& ok) {
    const Simple& s = kSimple[op];
    if (s.result != kNone) {
        ok = pop(s.b) && (s.a == kNone || pop(s.a));
        push(s.result);
        return true;
    }
    std::uint32_t x = 0;
    switch (op) {
        case 0x20:  // local.get
        case 0x21:  // local.set
        case 0x22:  // local.tee
            // Sets `ok` to false and returns true in one step: the opcode was handled, and it
            // failed.
            if (!r_.u32(x)) return !(ok = false);
            if (x >= locals_.size()) return !(ok = fail("unknown local"));
            if (op == 0x20) {
                push(locals_[x]);
            } else {
                ok = pop(locals_[x]);
                // Pushing the local's own type back turns a wildcard into a definite type for what
                // follows.
                if (op == 0x22) push(locals_[x]);
            }
            return true;
        case 0x41: {  // i32.const
            std::int32_t v = 0;
            ok = r_.s32(v);
            push(I32);
            return true;
        }
        default:
            return false;
    }
}

// The bulk of a body is arithmetic on locals and constants. Those instructions are checked here on local copies
// of the read position and the stack size, which stay in registers; the first instruction that is anything else,
// or that would fail, stops the run with nothing of it consumed, and the general path takes it from there.
void Validator::fast_run() {
    const std::uint8_t* const data = r_.data();
    const std::size_t end = r_.end();
    const WasmType* const locals = locals_.data();
    const std::size_t local_count = locals_.size();
    // Stays valid for the whole loop because nothing here grows the buffer; a push that finds no
    // room leaves the loop, and the general path does the growing.
    WasmType* const vals = vals_;
    const std::size_t height = height_;
    const std::size_t room = capacity_;
    std::size_t pos = r_.pos();
    std::size_t n = size_;
    std::size_t most = max_stack_;
    // Asks for two bytes so that a one-byte immediate can be read without another test. The last
    // byte of the body is therefore left to the general path.
    while (pos + 1 < end) {
        const std::uint8_t op = data[pos];
        const Simple& s = kSimple[op];
        if (s.result != kNone) {
            if (s.a == kNone) {
                // Only an exact match goes on. Wildcards and missing operands in unreachable code
                // stop the loop as well, and `pop` then decides whether they are allowed.
                if (n <= height || vals[n - 1] != s.b) break;
            } else {
                if (n < height + 2 || vals[n - 1] != s.b || vals[n - 2] != s.a) break;
                --n;
            }
            // The result overwrites the first operand's slot: I32, I32 with `n` 2 becomes one
            // result with `n` 1. The stack never gets higher here, so the peak update can be
            // skipped.
            vals[n - 1] = s.result;
            pos += 1;
            continue;
        }
        const std::uint8_t x = data[pos + 1];
        if (x >= 0x80) break;  // a longer number: the reader's own decoding
        if (op == 0x41) {  // i32.const
            if (n == room) break;
            vals[n++] = I32;
        } else if (op >= 0x20 && op <= 0x22) {  // local.get, local.set, local.tee
            if (x >= local_count) break;
            const WasmType t = locals[x];
            if (op == 0x20) {
                if (n == room) break;
                vals[n++] = t;
            } else {
                if (n <= height || vals[n - 1] != t) break;
                // For `local.tee` the top already has the local's type, so nothing changes.
                if (op == 0x21) --n;
            }
        } else {
            break;
        }
        if (n > most) most = n;
        pos += 2;
    }
    // The exits from the loop come before `pos` moves, so the reader is set to the opcode of the
    // first instruction not yet checked.
    r_.seek(pos);
    size_ = n;
    max_stack_ = most;
}

// Handles what `common` declined. False means failure; `done` is set only by the `end` that closes
// the function.
bool Validator::instruction(std::uint8_t op, bool& done) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    WasmType t = kNone;
    std::span<const WasmType> in;
    std::span<const WasmType> out;
    if (op >= 0x28 && op <= 0x3E) {
        const MemoryAccess& a = kMemoryAccess[static_cast<std::size_t>(op - 0x28)];
        if (!memarg(a.natural)) return false;
        if (op <= 0x35) {
            if (!pop(I32)) return false;
            push(a.type);
            return true;
        }
        // A store has its value on top of the address, so the value is popped first.
        return pop(a.type) && pop(I32);
    }
    switch (op) {
        case 0x00:  // unreachable
            set_unreachable();
            return true;
        case 0x01:  // nop
            return true;
        case 0x02:  // block
        case 0x03:  // loop
        case 0x04:  // if
            if (!block_type(in, out)) return false;
            // The condition lies above the block's parameters and has to go first.
            if (op == 0x04 && !pop(I32)) return false;
            if (!pop(in)) return false;
            return push_ctrl(op, in, out);
        case 0x05: {  // else
            // There is a frame to look at, since `run` stops as soon as the control stack is
            // empty. An `else` frame has opcode 0x05, so a second `else` is refused here.
            if (ctrls_.back().opcode != 0x04) return fail("`else` without a matching `if`");
            ControlFrame f;
            if (!pop_ctrl(f)) return false;
            fn_.blocks[f.block].else_pos = static_cast<std::uint32_t>(op_at_);
            if (!push_ctrl(0x05, f.start_types, f.end_types)) return false;
            // `push_ctrl` makes no record for an `else`; it takes over that of the `if`, so that
            // `end` completes the same entry.
            ctrls_.back().block = f.block;
            return true;
        }
        case 0x0B: {  // end
            ControlFrame f;
            if (!pop_ctrl(f)) return false;
            // Opcode 0x04 at this point means no `else` was seen. A false condition then skips the
            // block with its parameters untouched, so they must equal its results.
            if (f.opcode == 0x04 && !std::ranges::equal(f.start_types, f.end_types))
                return fail("type mismatch: an `if` without `else` must leave its parameters as its results");
            if (f.opcode == 0x02 || f.opcode == 0x04 || f.opcode == 0x05)
                fn_.blocks[f.block].end = static_cast<std::uint32_t>(op_at_);
            // The function's results were checked by `pop_ctrl`, and there is no outer block to
            // push them to.
            if (ctrls_.empty()) {
                done = true;
                return true;
            }
            push(f.end_types);
            return true;
        }
        case 0x0C:  // br
            if (!label(x) || !pop(label_types(frame_at(x)))) return false;
            set_unreachable();
            return true;
        case 0x0D: {  // br_if
            if (!label(x) || !pop(I32)) return false;
            const auto types = label_types(frame_at(x));
            if (!pop(types)) return false;
            // The branch may not be taken, so the operands go back for the next instruction.
            push(types);
            return true;
        }
        case 0x0E: {  // br_table
            std::uint32_t n = 0;
            if (!r_.count(n)) return false;
            const std::size_t targets = r_.pos();
            // The default label follows the others, and each must agree with it: skip ahead, then come back.
            for (std::uint32_t i = 0; i < n; ++i)
                if (!r_.u32(x)) return false;
            std::uint32_t m = 0;
            if (!label(m) || !pop(I32)) return false;
            const std::size_t after = r_.pos();
            const auto default_types = label_types(frame_at(m));
            r_.seek(targets);
            for (std::uint32_t i = 0; i < n; ++i) {
                if (!label(x)) return false;
                const auto types = label_types(frame_at(x));
                // The default label sets the number of values: if it takes one, a target that
                // takes none or two is refused.
                if (types.size() != default_types.size())
                    return fail("type mismatch: br_table targets of different arity");
                if (!pop(types)) return false;
                push(types);
            }
            // Continues behind the default label; otherwise the next opcode would be read from
            // within the label list.
            r_.seek(after);
            if (!pop(default_types)) return false;
            set_unreachable();
            return true;
        }
        case 0x0F:  // return
            // The first frame is the function itself, so its end types are the function's results,
            // however deep the nesting.
            if (!pop(ctrls_.front().end_types)) return false;
            set_unreachable();
            return true;
        case 0x10:  // call
            if (!r_.u32(x)) return false;
            if (x >= m_.func_types.size()) return fail("unknown function");
            if (!pop(m_.func_type(x).params)) return false;
            push(m_.func_type(x).results);
            return true;
        case 0x11: {  // call_indirect
            if (!r_.u32(x)) return false;
            if (!r_.u32(y)) return false;
            if (y >= m_.tables.size()) return fail("unknown table");
            if (x >= m_.types.size()) return fail("unknown type");
            if (m_.tables[y].elem != WasmType::funcref) return fail("type mismatch: call_indirect needs a funcref table");
            // This is the table slot to call, which lies above the arguments.
            if (!pop(I32)) return false;
            const WasmFuncType& ft = m_.types[x];
            if (!pop(ft.params)) return false;
            push(ft.results);
            return true;
        }
        case 0x1A:  // drop
            return pop_any(t);
        case 0x1B: {  // select
            WasmType a = kNone;
            WasmType b = kNone;
            if (!pop(I32) || !pop_any(b) || !pop_any(a)) return false;
            if ((a != kNone && !is_num_type(a)) || (b != kNone && !is_num_type(b)))
                return fail("type mismatch: select without a type needs numeric operands");
            if (a != kNone && b != kNone && a != b) return fail("type mismatch");
            // With one operand open, the other gives the result type; with both open the result
            // stays a wildcard.
            push(a != kNone ? a : b);
            return true;
        }
        case 0x1C: {  // select with a type
            std::uint32_t n = 0;
            if (!r_.u32(n)) return false;
            if (n != 1) return fail("invalid result arity");
            if (!r_.value_type(t)) return false;
            if (!pop(I32) || !pop(WasmType{t}) || !pop(WasmType{t})) return false;
            push(t);
            return true;
        }
        case 0x23:  // global.get
            if (!r_.u32(x)) return false;
            if (x >= m_.global_types.size()) return fail("unknown global");
            push(m_.global_types[x].type);
            return true;
        case 0x24:  // global.set
            if (!r_.u32(x)) return false;
            if (x >= m_.global_types.size()) return fail("unknown global");
            if (!m_.global_types[x].is_mutable) return fail("global is immutable");
            return pop(m_.global_types[x].type);
        case 0x25:  // table.get
            if (!table_index(x) || !pop(I32)) return false;
            push(m_.tables[x].elem);
            return true;
        case 0x26:  // table.set
            if (!table_index(x)) return false;
            return pop(m_.tables[x].elem) && pop(I32);
        case 0x3F:  // memory.size
            if (!memory_index_zero()) return false;
            push(I32);
            return true;
        case 0x40:  // memory.grow
            if (!memory_index_zero() || !pop(I32)) return false;
            push(I32);
            return true;
        case 0x42: {
            std::int64_t v = 0;
            if (!r_.s64(v)) return false;
            push(I64);
            return true;
        }
        // The bytes of a float constant are not decoded, since any bit pattern is a valid value.
        case 0x43:
            if (!r_.skip(4)) return false;
            push(F32);
            return true;
        case 0x44:
            if (!r_.skip(8)) return false;
            push(F64);
            return true;
        case 0xD0:  // ref.null
            if (!r_.ref_type(t)) return false;
            push(t);
            return true;
        case 0xD1:  // ref.is_null
            if (!pop_any(t)) return false;
            if (t != kNone && !is_ref_type(t)) return fail("type mismatch: ref.is_null needs a reference");
            push(I32);
            return true;
        case 0xD2:  // ref.func
            if (!r_.u32(x)) return false;
            if (x >= m_.func_types.size()) return fail("unknown function");
            // `refs_` is indexed by function number without a check of its own, so it needs an
            // entry per function and the range test has to come first.
            if (!refs_[x]) return fail("undeclared function reference");
            push(WasmType::funcref);
            return true;
        case 0xFC:
            return prefixed();
        case 0xFD:
            return fail("SIMD instructions are not supported");
        case 0xFE:
            return fail("threads (atomic instructions) are not supported");
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x18:
        case 0x19:
        case 0x1F:
            return fail("exception handling is not supported");
        default:
            return fail("illegal opcode");
    }
}

// Needs a valid `type_index` in `fn_`. The locals must be complete before the first instruction,
// as `fast_run` takes a pointer to them and their count.
bool Validator::run() {
    // Parameters first, then the declared locals, expanded for the checks and kept as runs in the result.
    const WasmFuncType& type = m_.types[fn_.type_index];
    locals_.assign(type.params.begin(), type.params.end());
    fn_.locals.clear();
    fn_.blocks.clear();
    std::uint32_t runs = 0;
    if (!r_.count(runs, 2)) return false;
    // Summed in 64 bits so that huge runs cannot wrap around, and compared with the limit before
    // anything is inserted, so an oversized count never allocates.
    std::uint64_t declared = 0;
    for (std::uint32_t i = 0; i < runs; ++i) {
        std::uint32_t n = 0;
        const std::size_t at = r_.pos();
        if (!r_.u32(n)) return false;
        declared += n;
        if (declared > kWasmMaxLocals) return r_.fail_at(at, "too many locals");
        WasmType t = kNone;
        if (!r_.value_type(t)) return false;
        // An empty run still has its type byte read and checked, but leaves no entry.
        if (n == 0) continue;
        fn_.locals.push_back({n, t});
        locals_.insert(locals_.end(), n, t);
    }
    // Counts the declared locals without the parameters: one I32 parameter and a run of 2 I64 give
    // a count of 2, while `locals_` has 3 entries.
    fn_.local_count = static_cast<std::uint32_t>(declared);
    fn_.code_begin = static_cast<std::uint32_t>(r_.pos());

    size_ = 0;
    ctrls_.clear();
    op_at_ = r_.pos();
    // Opcode 0 makes a branch to this frame use the function's results. The parameters are locals,
    // not operands, so the stack starts empty.
    if (!push_ctrl(0, {}, type.results)) return false;
    bool done = false;
    while (!done) {
        fast_run();
        // Taken after `fast_run`, which moves the reader, so that errors point at the right
        // instruction.
        op_at_ = r_.pos();
        std::uint8_t op = 0;
        if (r_.at_end()) return r_.fail_at(op_at_, "unexpected end of the function body (no final `end`)");
        if (!r_.byte(op)) return false;
        bool ok = true;
        if (common(op, ok)) {
            if (!ok) return false;
            continue;
        }
        if (!instruction(op, done)) return false;
    }
    // The final `end` must also be the last byte of the body.
    if (!r_.at_end()) return r_.fail("section size mismatch: bytes after the function body's final `end`");
    fn_.code_end = static_cast<std::uint32_t>(r_.pos());
    fn_.max_stack = static_cast<std::uint32_t>(max_stack_);
    fn_.max_depth = static_cast<std::uint32_t>(max_depth_);
    return true;
}

}  // namespace

// Nothing in `scratch` has to be prepared, as old contents are reset or overwritten. When the
// result is false, `fn` may be filled in only partly.
bool validate_body(Reader& r, const BodyContext& context, BodyScratch& scratch, WasmFunction& fn) {
    Validator v(r, context, scratch, fn);
    return v.run();
}

}  // namespace zelto::wasm
