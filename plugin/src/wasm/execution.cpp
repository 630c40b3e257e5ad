/*
 * Interprets the functions of a decoded module one opcode at a time, on a single stack of 64-bit
 * slots that holds arguments, locals and operands of all active calls. Frames record where each
 * call's locals begin and where its caller goes on; labels record the open blocks that branches
 * may target. run() continues until the entry function returns, a trap occurs, fuel runs out or a
 * host function is called. After a shortage of fuel run() can be called again, while a host call
 * first needs resume() with its results; a finished or trapped execution can't go on. The loop
 * checks neither operand types nor stack depth per instruction and relies on the module having
 * passed validation.
 */
#include "zelto/plugin/wasm/execution.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "wasm/bulk.hpp"
#include "wasm/immediates.hpp"
#include "wasm/numeric.hpp"

namespace zelto {
namespace {

using wasm::read_s64;
using wasm::read_u32;
using wasm::skip_leb;

// A block type's counts of parameters and results.
void block_arity(const WasmModule& m, const std::uint8_t* code, std::uint32_t& pc, std::uint32_t& params,
                 std::uint32_t& results) {
    // On return `pc` stands at the first instruction inside the block. The two short forms are one
    // byte long; otherwise the block type is an index into the module's types.
    const std::uint8_t b = code[pc];
    if (b == 0x40) {
        ++pc;
        params = results = 0;
        return;
    }
    if (b == 0x7F || b == 0x7E || b == 0x7D || b == 0x7C || b == 0x70 || b == 0x6F) {
        ++pc;
        params = 0;
        results = 1;
        return;
    }
    // The index is encoded as a signed number, so it can't be confused with the one-byte forms,
    // which read as negative. It must be decoded signed: index 64 takes two bytes for that reason.
    const WasmFuncType& t = m.types[static_cast<std::size_t>(read_s64(code, pc))];
    params = static_cast<std::uint32_t>(t.params.size());
    results = static_cast<std::uint32_t>(t.results.size());
}

// Load and store widths, 0x28–0x3E.
constexpr std::uint8_t kAccessBytes[23] = {4, 8, 4, 8, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4, 4, 8, 4, 8, 1, 2, 1, 2, 4};

// The bytes go into the low end of a zeroed word, and the sign-extending opcodes then widen them.
// For a byte 0xFF, 0x2C gives 0x00000000FFFFFFFF, because an i32 keeps its upper half zero in the
// slot, while 0x30 gives all ones as an i64. The caller has checked the bounds.
std::uint64_t load(std::uint8_t op, const std::uint8_t* p) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, p, kAccessBytes[op - 0x28]);
    switch (op) {
        case 0x2C: return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(raw)));
        case 0x2E: return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(raw)));
        case 0x30: return static_cast<std::uint64_t>(static_cast<std::int8_t>(raw));
        case 0x32: return static_cast<std::uint64_t>(static_cast<std::int16_t>(raw));
        case 0x34: return static_cast<std::uint64_t>(static_cast<std::int32_t>(raw));
        default: return raw;  // little-endian hosts: the zero-extended bytes are the value
    }
}

// What memory.grow leaves on the stack when it can't grow: -1 as an i32.
constexpr std::uint32_t kGrowFailed = 0xFFFF'FFFFu;

// The number of slots to zero on entry, which is also the fuel charged for the call. An imported
// function has no frame here, so it costs nothing.
std::uint32_t locals_of(const WasmModule& m, std::uint32_t func) {
    return func < m.imported_funcs ? 0 : m.functions[func - m.imported_funcs].local_count;
}

}  // namespace

WasmExecution::WasmExecution(WasmInstance& instance, std::uint32_t func, std::span<const WasmValue> args)
    : instance_(instance), entry_(func) {
    // Room for the arguments at least; enter() enlarges the stack to what a function needs. The
    // argument count is compared with the signature only when run() starts.
    stack_.resize(std::max<std::size_t>(args.size(), 64));
    for (const WasmValue& v : args) stack_[sp_++] = v.bits;
}

WasmOutcome WasmExecution::trap(WasmTrapCode code) {
    // Ends the execution for good: later run() and resume() calls are refused. Frames and stack
    // are left as they were.
    state_ = State::done;
    return WasmError{code, std::string(wasm_trap_text(code))};
}

WasmOutcome WasmExecution::finish() {
    state_ = State::done;
    const auto& types = instance_.module().func_type(entry_).results;
    WasmFinished out;
    // The results are the topmost slots, first result lowest. With two results and sp_ at 2 they
    // are slots 0 and 1.
    const std::uint32_t base = sp_ - static_cast<std::uint32_t>(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) out.values.push_back({types[i], stack_[base + i]});
    return out;
}

// Hands in the answer to the pending host call. On a wrong state, count or type it returns false
// before touching anything, so the execution stays suspended and the call can be answered again.
// Results land where the arguments were, and the next run() goes on after the call instruction.
bool WasmExecution::resume(std::span<const WasmValue> results) {
    if (state_ != State::suspended) return false;
    const auto& types = instance_.module().func_type(pending_import_).results;
    if (types.size() != results.size()) return false;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (results[i].type != types[i]) return false;
    // The validator counted the results among the caller's operands, so the stack has room.
    if (stack_.size() < sp_ + results.size()) stack_.resize(sp_ + results.size());
    for (const WasmValue& v : results) stack_[sp_++] = v.bits;
    state_ = State::ready;
    return true;
}

// Calls `func` with its arguments on the stack, `pc` being where the caller goes on. A host function suspends;
// the module's own gets a frame and its locals. Anything but `WasmFinished` is handed back to the caller.
WasmOutcome WasmExecution::enter(std::uint32_t func, std::uint32_t& pc) {
    const WasmModule& m = instance_.module();
    const WasmFuncType& type = m.func_type(func);
    const auto params = static_cast<std::uint32_t>(type.params.size());
    if (func < m.imported_funcs) {
        WasmHostCall call{func, {}};
        // The arguments leave the stack now, so the results that resume() pushes take their place.
        // They are copied in order, the first parameter from the lowest slot.
        sp_ -= params;
        for (std::uint32_t i = 0; i < params; ++i) call.args.push_back({type.params[i], stack_[sp_ + i]});
        pending_import_ = func;
        // `pc` is already past the call instruction. Saving it here means the call isn't repeated
        // after resume().
        pc_ = pc;
        state_ = State::suspended;
        return call;
    }
    const WasmInstance& inst = instance_;
    // Bounds nested calls of the module's own functions; host calls have returned above and don't
    // count.
    if (frames_.size() >= inst.limits().max_call_depth) return trap(WasmTrapCode::stack_overflow);
    const WasmFunction& fn = m.functions[func - m.imported_funcs];
    const std::uint32_t base = sp_ - params;
    // The arguments already on the stack become the first locals, so the frame starts at `base`,
    // below them. With base 10, 2 parameters, 3 locals and a max_stack of 5, slots 10 to 19 are
    // used and need is 20. Reserving the deepest operand stack here is what lets PUSH go without a
    // bounds test.
    const std::uint64_t need = std::uint64_t{base} + params + fn.local_count + fn.max_stack;
    if (need > inst.limits().max_stack_slots) return trap(WasmTrapCode::stack_overflow);
    if (need > stack_.size()) {
        try {
            // At least doubling keeps repeated deep calls from reallocating each time. The cap
            // can't cut below `need`, which was just held to the same limit. Pointers into the
            // stack are invalid afterwards.
            stack_.resize(std::min<std::uint64_t>(std::max<std::uint64_t>(need, stack_.size() * 2),
                                                  inst.limits().max_stack_slots));
        } catch (const std::bad_alloc&) {
            return trap(WasmTrapCode::out_of_system_memory);
        }
    }
    try {
        // The current number of labels is stored as the frame's base, so branches and `end` can
        // tell this function's blocks from its callers'.
        frames_.push_back({func, pc, base, static_cast<std::uint32_t>(labels_.size())});
    } catch (const std::bad_alloc&) {
        return trap(WasmTrapCode::out_of_system_memory);
    }
    // Locals must start as zero, and these slots may hold leftovers of earlier operands.
    // Parameters lie below sp_ and are kept.
    std::fill_n(stack_.data() + sp_, fn.local_count, 0);
    sp_ += fn.local_count;
    pc = fn.code_begin;
    return WasmFinished{};
}

// Starts or continues the execution and lowers `fuel` by what was spent. Calling it in the wrong
// state returns an error with code `none` and changes nothing.
WasmOutcome WasmExecution::run(std::uint64_t& fuel) {
    if (state_ == State::suspended) return WasmError{WasmTrapCode::none, "the execution waits for a host call's results"};
    if (state_ == State::done) return WasmError{WasmTrapCode::none, "the execution has ended"};
    const WasmModule& m = instance_.module();
    const std::uint8_t* code = m.bytes.data();
    std::uint32_t pc = pc_;
    if (!started_) {
        if (entry_ >= m.func_types.size() || sp_ != m.func_type(entry_).params.size()) {
            state_ = State::done;
            return WasmError{WasmTrapCode::none, "the arguments don't match the function's parameters"};
        }
        // Nothing has been entered or spent yet, so a later run() with more fuel comes back to
        // this same test. started_ is set only after the charge, which is then made once.
        if (fuel < locals_of(m, entry_)) return WasmOutOfFuel{};
        fuel -= locals_of(m, entry_);
        started_ = true;
        WasmOutcome o = enter(entry_, pc);
        if (!std::holds_alternative<WasmFinished>(o)) return o;
    }
    if (frames_.empty()) return finish();  // the entry was a host function, now answered

    // Local copies of what the loop uses most. They go stale when the stack, the frames or the
    // memory reallocate and must be fetched again there; since run() takes them afresh, the host
    // may change memory between runs.
    std::uint64_t* st = stack_.data();
    std::uint32_t sp = sp_;
    const Frame* fr = &frames_.back();
    const WasmFunction* fn = &m.functions[fr->func - m.imported_funcs];
    std::vector<std::uint8_t>& memory = instance_.memory();
    std::uint8_t* mem = memory.data();
    std::uint64_t mem_size = memory.size();
    std::uint64_t left = fuel;
    std::uint32_t op_pc = pc;
    // Read once, as a bound on open blocks rather than on slots.
    const std::size_t max_labels = instance_.limits().max_stack_slots;

    // Leaves the loop with the registers written back; `at` is where the execution would go on.
    auto save = [&](std::uint32_t at) {
        pc_ = at;
        sp_ = sp;
        fuel = left;
    };
    auto do_trap = [&](WasmTrapCode c) {
        save(op_pc);
        return trap(c);
    };
    auto out_of_fuel = [&]() -> WasmOutcome {
        // Saves the start of the instruction, not `pc`, so the next run executes it again from its
        // opcode. Any case that gets here must therefore have left its operands on the stack or
        // put them back.
        save(op_pc);
        return WasmOutOfFuel{};
    };
    auto charge = [&](std::uint64_t n) {
        if (left < n) return false;
        left -= n;
        return true;
    };
    // A call; false when it handed something back (a host call, a trap) in `out`. `popped` operands of the
    // instruction go back on the stack when it must run again.
    auto call = [&](std::uint32_t func, WasmOutcome& out, std::uint32_t popped = 0) {
        // Zeroing the callee's locals is paid for like any other work, one fuel each.
        if (!charge(locals_of(m, func))) {
            sp += popped;
            out = out_of_fuel();
            return false;
        }
        // enter() works on the members, so the registers must be stored first. For a host call,
        // `pc_` then already points past the instruction.
        save(pc);
        out = enter(func, pc);
        if (!std::holds_alternative<WasmFinished>(out)) {
            // A trap reports the call instruction itself, as do_trap does, not the one after it.
            if (std::holds_alternative<WasmError>(out)) pc_ = op_pc;
            return false;
        }
        // enter() may have moved the stack and the frame vector, so every cached pointer is taken
        // again. `pc` was set through the reference to the callee's first instruction.
        st = stack_.data();
        sp = sp_;
        fr = &frames_.back();
        fn = &m.functions[fr->func - m.imported_funcs];
        return true;
    };
    // Returns from the current function; false when it was the entry.
    auto do_return = [&]() {
        // Results slide down over the locals and whatever operands remain. With locals at slot 10,
        // one result and sp at 15, slot 14 moves to slot 10 and sp becomes 11. The ranges can
        // overlap, hence memmove.
        const auto arity = static_cast<std::uint32_t>(m.func_type(fr->func).results.size());
        if (sp - arity != fr->locals) std::memmove(st + fr->locals, st + sp - arity, arity * sizeof(std::uint64_t));
        sp = fr->locals + arity;
        // A return from inside nested blocks leaves their labels open; this drops them all at
        // once.
        labels_.resize(fr->label_base);
        pc = fr->return_pc;
        frames_.pop_back();
        if (frames_.empty()) return false;
        fr = &frames_.back();
        fn = &m.functions[fr->func - m.imported_funcs];
        return true;
    };
    // A branch to label `depth`; false when it returned from the entry.
    auto branch = [&](std::uint32_t depth) {
        // `n` is the number of blocks open in this function. A depth equal to it names the
        // function body itself, so the branch is a return.
        const std::size_t n = labels_.size() - fr->label_base;
        if (depth == n) return do_return();
        const Label l = labels_[labels_.size() - 1 - depth];
        // Keeps the top `arity` values and discards the operands under them down to the block's
        // height.
        if (sp - l.arity != l.height) std::memmove(st + l.height, st + sp - l.arity, l.arity * sizeof(std::uint64_t));
        sp = l.height + l.arity;
        // The target label goes too. For a block, `cont` lies past its `end`; for a loop it is the
        // loop opcode, which pushes the label anew when it runs again.
        labels_.resize(labels_.size() - 1 - depth);
        pc = l.cont;
        return true;
    };
    // Address and offset are each below 2^32, so the 64-bit sum can't wrap. In one page of 65536
    // bytes a 4-byte access at 65532 passes and one at 65533 fails.
    auto in_memory = [&](std::uint64_t at, std::uint64_t n) { return at + n <= mem_size; };
    auto finished = [&]() {
        save(pc);
        return finish();
    };

#define POP() st[--sp]
#define PUSH(v) (st[sp++] = (v))
    for (;;) {
        op_pc = pc;
        // Tested before the opcode is read, so at zero fuel the execution stops between
        // instructions with nothing half done.
        if (left == 0) return out_of_fuel();
        --left;
        const std::uint8_t op = code[pc++];
        if (op >= 0x45 && op <= 0xC4) {
            const WasmTrapCode c = wasm::numeric_op(op, st, sp);
            if (c != WasmTrapCode::none) return do_trap(c);
            continue;
        }
        if (op >= 0x28 && op <= 0x3E) {
            read_u32(code, pc);  // alignment: a hint only
            const std::uint64_t offset = read_u32(code, pc);
            const std::uint32_t width = kAccessBytes[op - 0x28];
            if (op <= 0x35) {
                const std::uint64_t at = static_cast<std::uint32_t>(st[sp - 1]) + offset;
                if (!in_memory(at, width)) return do_trap(WasmTrapCode::memory_out_of_bounds);
                st[sp - 1] = load(op, mem + at);
            } else {
                // A store has the value on top and the address beneath it. Only the low `width`
                // bytes are written, which is how the narrow stores wrap their value.
                const std::uint64_t v = POP();
                const std::uint64_t at = static_cast<std::uint32_t>(POP()) + offset;
                if (!in_memory(at, width)) return do_trap(WasmTrapCode::memory_out_of_bounds);
                std::memcpy(mem + at, &v, width);
            }
            continue;
        }
        switch (op) {
            case 0x00: return do_trap(WasmTrapCode::unreachable);
            case 0x01: break;
            case 0x02:
            case 0x03:
            case 0x04: {
                // Open blocks across all frames share the value stack's bound.
                if (labels_.size() >= max_labels) return do_trap(WasmTrapCode::stack_overflow);
                std::uint32_t params = 0;
                std::uint32_t results = 0;
                block_arity(m, code, pc, params, results);
                // A loop's label takes the parameters, not the results, since a branch to it
                // starts another round. It leads back to the opcode itself and so needs no look-up
                // of the block's end.
                if (op == 0x03) {
                    labels_.push_back({op_pc, sp - params, params});
                    break;
                }
                const WasmBlock* b = fn->block_at(op_pc);
                // The condition lies above the block's parameters and must be popped before the
                // height is worked out. When it is zero and there is no `else`, the whole block is
                // skipped without opening a label, and the parameters stay as its results.
                if (op == 0x04 && static_cast<std::uint32_t>(POP()) == 0) {
                    if (b->else_pos == 0) {
                        pc = b->end + 1;
                        break;
                    }
                    pc = b->else_pos + 1;
                }
                labels_.push_back({b->end + 1, sp - params, results});
                break;
            }
            case 0x05: {  // the end of the `then` arm
                // Reached only by running off the end of the `then` arm, because a false condition
                // jumps past this opcode. The label's target skips the `else` arm and its `end`.
                pc = labels_.back().cont;
                labels_.pop_back();
                break;
            }
            case 0x0B:
                // The same opcode ends blocks and functions. With none of this function's labels
                // open, it ends the body.
                if (labels_.size() > fr->label_base) {
                    labels_.pop_back();
                    break;
                }
                if (!do_return()) return finished();
                break;
            case 0x0C:
                if (!branch(read_u32(code, pc))) return finished();
                break;
            case 0x0D: {
                // The depth is read before the condition is tested, so that `pc` is past the
                // immediate when the branch isn't taken.
                const std::uint32_t depth = read_u32(code, pc);
                if (static_cast<std::uint32_t>(POP()) != 0 && !branch(depth)) return finished();
                break;
            }
            case 0x0E: {
                const std::uint32_t n = read_u32(code, pc);
                const std::uint32_t i = static_cast<std::uint32_t>(POP());
                // The entry after the `n` listed targets is the default, and any index from `n` up
                // leads to it: with n 3 and index 7, three entries are skipped and the fourth is
                // read.
                const std::uint32_t skip = std::min(i, n);
                // Reaching a far target reads the entries before it: one more fuel for every 16.
                if (!charge(skip / 16)) {
                    // Puts the popped index back for the repeat.
                    ++sp;
                    return out_of_fuel();
                }
                for (std::uint32_t k = 0; k < skip; ++k) skip_leb(code, pc);
                if (!branch(read_u32(code, pc))) return finished();
                break;
            }
            case 0x0F:
                if (!do_return()) return finished();
                break;
            case 0x10: {
                WasmOutcome out;
                if (!call(read_u32(code, pc), out)) return out;
                break;
            }
            case 0x11: {
                const std::uint32_t type = read_u32(code, pc);
                const std::uint32_t table = read_u32(code, pc);
                // The index stays on the stack during the checks.
                const std::uint32_t i = static_cast<std::uint32_t>(st[sp - 1]);
                const auto& t = instance_.tables()[table];
                if (i >= t.size()) return do_trap(WasmTrapCode::table_out_of_bounds);
                const std::uint64_t ref = t[i];
                // A table slot holds the function index plus one, so zero can stand for null and
                // function 0 is stored as 1.
                if (ref == 0) return do_trap(WasmTrapCode::indirect_call_to_null);
                const auto func = static_cast<std::uint32_t>(ref - 1);
                // Signatures are compared by the instance's type ids rather than by their
                // positions in the type section.
                if (instance_.type_id(m.func_types[func]) != instance_.type_id(type))
                    return do_trap(WasmTrapCode::bad_signature);
                --sp;
                WasmOutcome out;
                // One operand, the table index, has been popped; call() restores it if the fuel
                // for the callee's locals is lacking.
                if (!call(func, out, 1)) return out;
                break;
            }
            case 0x1A: --sp; break;
            case 0x1C:
                read_u32(code, pc);  // one type: its count, then a value type byte
                ++pc;
                [[fallthrough]];
            case 0x1B: {
                const std::uint32_t c = static_cast<std::uint32_t>(POP());
                const std::uint64_t b = POP();
                // The first value is already in place below, so only a zero condition needs a
                // write.
                if (c == 0) st[sp - 1] = b;
                break;
            }
            case 0x20: PUSH(st[fr->locals + read_u32(code, pc)]); break;
            case 0x21: st[fr->locals + read_u32(code, pc)] = POP(); break;
            case 0x22: st[fr->locals + read_u32(code, pc)] = st[sp - 1]; break;
            case 0x23: PUSH(instance_.globals()[read_u32(code, pc)]); break;
            case 0x24: instance_.globals()[read_u32(code, pc)] = POP(); break;
            case 0x25: {
                const auto& t = instance_.tables()[read_u32(code, pc)];
                const std::uint32_t i = static_cast<std::uint32_t>(st[sp - 1]);
                if (i >= t.size()) return do_trap(WasmTrapCode::table_out_of_bounds);
                st[sp - 1] = t[i];
                break;
            }
            case 0x26: {
                auto& t = instance_.tables()[read_u32(code, pc)];
                // The index lies under the value. Both are popped together after the bounds check.
                const std::uint32_t i = static_cast<std::uint32_t>(st[sp - 2]);
                if (i >= t.size()) return do_trap(WasmTrapCode::table_out_of_bounds);
                t[i] = st[sp - 1];
                sp -= 2;
                break;
            }
            case 0x3F:
                ++pc;
                PUSH(mem_size / kWasmPageBytes);
                break;
            case 0x40: {
                ++pc;
                const std::uint32_t delta = static_cast<std::uint32_t>(st[sp - 1]);
                const std::uint64_t pages = mem_size / kWasmPageBytes;
                // The sum is 64 bits wide and can't wrap for a large delta. A refusal isn't a
                // trap: the program receives -1 and goes on.
                if (pages + delta > instance_.max_pages()) {
                    st[sp - 1] = kGrowFailed;
                    break;
                }
                // The new pages are zeroed: that work is paid for first.
                if (!charge(std::uint64_t{delta} * kWasmPageBytes)) return out_of_fuel();
                try {
                    // If the allocation fails, the vector keeps its old contents and the cached
                    // pointer stays valid, but the fuel charged for the pages isn't returned.
                    memory.resize((pages + delta) * kWasmPageBytes);
                } catch (const std::bad_alloc&) {
                    st[sp - 1] = kGrowFailed;
                    break;
                }
                // Growing may have moved the memory, and later accesses are checked against the
                // new size. The value pushed is the old page count: growing by 2 from 1 page gives
                // 1 and costs 131072 fuel.
                mem = memory.data();
                mem_size = memory.size();
                st[sp - 1] = static_cast<std::uint32_t>(pages);
                break;
            }
            // The cast clears the sign bits above the low 32, in keeping with how i32 values lie
            // in a slot.
            case 0x41: PUSH(static_cast<std::uint32_t>(read_s64(code, pc))); break;
            case 0x42: PUSH(read_s64(code, pc)); break;
            case 0x43: {
                std::uint32_t bits = 0;
                std::memcpy(&bits, code + pc, 4);
                pc += 4;
                PUSH(bits);
                break;
            }
            case 0x44: {
                std::uint64_t bits = 0;
                std::memcpy(&bits, code + pc, 8);
                pc += 8;
                PUSH(bits);
                break;
            }
            case 0xD0:
                ++pc;
                PUSH(0);
                break;
            case 0xD1: st[sp - 1] = st[sp - 1] == 0 ? 1 : 0; break;
            // The same plus-one form that table slots use, so references move between stack and
            // tables unchanged.
            case 0xD2: PUSH(std::uint64_t{read_u32(code, pc)} + 1); break;
            case 0xFC: {
                const std::uint32_t sub = read_u32(code, pc);
                if (sub <= 7) {
                    // These conversions replace the top slot in place and can't trap.
                    wasm::saturating_op(sub, st[sp - 1]);
                    break;
                }
                // Gets `pc`, `sp` and `left` by reference and moves them on when done. As the
                // stack is untouched otherwise, running out of fuel here can simply repeat the
                // instruction.
                switch (wasm::bulk_op(instance_, sub, code, pc, st, sp, left)) {
                    case wasm::BulkResult::done: break;
                    case wasm::BulkResult::out_of_fuel: return out_of_fuel();
                    case wasm::BulkResult::memory_out_of_bounds: return do_trap(WasmTrapCode::memory_out_of_bounds);
                    case wasm::BulkResult::table_out_of_bounds: return do_trap(WasmTrapCode::table_out_of_bounds);
                }
                break;
            }
            default: return do_trap(WasmTrapCode::unreachable);  // the validator lets no other opcode through
        }
    }
#undef POP
#undef PUSH
}

}  // namespace zelto
