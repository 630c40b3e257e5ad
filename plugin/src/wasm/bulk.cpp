/*
 * Executes the bulk memory and table instructions on a stack of 64-bit slots, moving `pc` and `sp`
 * in place. Copies, fills and inits check the whole range first, then charge one unit of fuel per
 * byte or slot, and only then write, so a refused one leaves its target unchanged. Segment and
 * table indices are used as they come, which relies on the body having been validated.
 */
#include "wasm/bulk.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "wasm/immediates.hpp"

namespace zelto::wasm {

// `pc` must stand on the first immediate. On a result other than `done`, `sp` is unchanged but
// `pc` may have moved.
BulkResult bulk_op(WasmInstance& instance, std::uint32_t sub, const std::uint8_t* code, std::uint32_t& pc,
                   std::uint64_t* st, std::uint32_t& sp, std::uint64_t& fuel) {
    // Takes all or nothing: with 10 units left, a charge of 12 fails and leaves the 10.
    auto charge = [&](std::uint64_t n) {
        if (fuel < n) return false;
        fuel -= n;
        return true;
    };
    switch (sub) {
        case 9: instance.drop_data(read_u32(code, pc)); return BulkResult::done;
        case 13: instance.drop_element(read_u32(code, pc)); return BulkResult::done;
        case 16: st[sp++] = instance.tables()[read_u32(code, pc)].size(); return BulkResult::done;
        case 15: {  // table.grow: value, n; a refused growth answers -1
            const std::uint32_t ti = read_u32(code, pc);
            auto& t = instance.tables()[ti];
            const std::uint64_t old = t.size();
            // The operand is the low 32 bits of its slot; widened to 64, it can be added to the
            // old size without wrapping.
            const std::uint64_t n = static_cast<std::uint32_t>(st[sp - 1]);
            std::uint64_t result = 0xFFFF'FFFFu;
            // A growth beyond the limit is answered with -1 and costs no fuel.
            if (old + n <= instance.max_table_size(ti)) {
                if (!charge(n)) return BulkResult::out_of_fuel;
                try {
                    t.resize(old + n, st[sp - 2]);
                    // Reached only if the resize succeeded. When memory runs out, the -1 stands
                    // and the fuel stays spent.
                    result = old;
                } catch (const std::bad_alloc&) {
                }
            }
            --sp;
            st[sp - 1] = result;
            return BulkResult::done;
        }
        default: break;
    }
    // The rest take a destination, a source or value, and a count.
    const std::uint64_t n = static_cast<std::uint32_t>(st[sp - 1]);
    const std::uint64_t s = static_cast<std::uint32_t>(st[sp - 2]);
    const std::uint64_t d = static_cast<std::uint32_t>(st[sp - 3]);
    std::vector<std::uint8_t>& memory = instance.memory();
    std::uint8_t* mem = memory.data();
    // The end may equal the size, so a count of 0 at the very end passes. The 64-bit sum keeps
    // 0xFFFFFFFF + 2 from wrapping to a small number.
    auto in_memory = [&](std::uint64_t at) { return at + n <= memory.size(); };
    switch (sub) {
        case 8: {  // memory.init
            const std::uint32_t seg = read_u32(code, pc);
            // Steps over the memory index byte.
            ++pc;
            if (s + n > instance.data_size(seg) || !in_memory(d)) return BulkResult::memory_out_of_bounds;
            if (!charge(n)) return BulkResult::out_of_fuel;
            if (n != 0) std::memcpy(mem + d, instance.data_bytes(seg) + s, n);
            break;
        }
        case 10:  // memory.copy
            pc += 2;
            if (!in_memory(s) || !in_memory(d)) return BulkResult::memory_out_of_bounds;
            if (!charge(n)) return BulkResult::out_of_fuel;
            // The ranges may overlap, which `memmove` allows and `memcpy` does not.
            if (n != 0) std::memmove(mem + d, mem + s, n);
            break;
        case 11:  // memory.fill
            ++pc;
            if (!in_memory(d)) return BulkResult::memory_out_of_bounds;
            if (!charge(n)) return BulkResult::out_of_fuel;
            if (n != 0) std::memset(mem + d, static_cast<std::uint8_t>(s), n);
            // Only the low byte counts: 0x1FF writes 0xFF.
            break;
        case 12: {  // table.init
            const std::uint32_t seg = read_u32(code, pc);
            auto& t = instance.tables()[read_u32(code, pc)];
            const auto& e = instance.element(seg);
            if (s + n > e.size() || d + n > t.size()) return BulkResult::table_out_of_bounds;
            if (!charge(n)) return BulkResult::out_of_fuel;
            std::copy_n(e.begin() + static_cast<std::ptrdiff_t>(s), n, t.begin() + static_cast<std::ptrdiff_t>(d));
            break;
        }
        case 14: {  // table.copy
            auto& dt = instance.tables()[read_u32(code, pc)];
            auto& srt = instance.tables()[read_u32(code, pc)];
            if (s + n > srt.size() || d + n > dt.size()) return BulkResult::table_out_of_bounds;
            if (!charge(n)) return BulkResult::out_of_fuel;
            // Both operands may name the same table, so overlap is possible here too.
            if (n != 0) std::memmove(dt.data() + d, srt.data() + s, n * sizeof(std::uint64_t));
            break;
        }
        default: {  // table.fill: destination, value, count
            auto& t = instance.tables()[read_u32(code, pc)];
            if (d + n > t.size()) return BulkResult::table_out_of_bounds;
            if (!charge(n)) return BulkResult::out_of_fuel;
            // Takes the full slot, because `s` has been cut to 32 bits and a table entry has 64.
            std::fill_n(t.begin() + static_cast<std::ptrdiff_t>(d), n, st[sp - 2]);
            break;
        }
    }
    sp -= 3;
    return BulkResult::done;
}

}  // namespace zelto::wasm
