/*
 * Turns the bytes of a WebAssembly binary into a WasmModule, or into an error message with the
 * byte offset where decoding stopped. A Decoder walks the sections once in their fixed order,
 * narrowing its Reader to one section, and later to one function body, at a time. Each section
 * checks its indices against what earlier sections stored, so the order matters: types before
 * functions, and functions before exports, elements and code. Function bodies are checked during
 * the same pass by validate_body, which receives the module so far and the set of functions that
 * may be referenced. A failure sets the reader's error and returns false up through each caller,
 * and the half-built module is then dropped.
 */
#include "zelto/plugin/wasm/decode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "wasm/body.hpp"
#include "wasm/reader.hpp"

namespace zelto {

const WasmExport* WasmModule::find_export(std::string_view name) const {
    // A linear search by exact name. The decoder refuses duplicate export names, so the first
    // match is the only one. The pointer aims into `exports` and lasts no longer than that vector
    // stays unchanged; null means no such export.
    for (const WasmExport& e : exports)
        if (e.name == name) return &e;
    return nullptr;
}

const WasmBlock* WasmFunction::block_at(std::uint32_t pos) const {
    // A binary search, so `blocks` must be sorted by `start`. lower_bound gives the first block
    // starting at or after `pos`, which may be a later one: with starts 10 and 30, asking for 20
    // lands on 30, and the equality test turns that into null.
    const auto it = std::lower_bound(blocks.begin(), blocks.end(), pos,
                                     [](const WasmBlock& b, std::uint32_t p) { return b.start < p; });
    return it != blocks.end() && it->start == pos ? &*it : nullptr;
}

namespace {

using wasm::Reader;

// At 64 KiB a page this is the whole 32-bit address space. It bounds memories only; table limits
// are not held to it.
constexpr std::uint32_t kMaxPages = 65'536;

// Where each known section may stand; custom sections (0) stand anywhere.
int section_rank(std::uint8_t id) {
    // Ids don't follow the order of appearance: data count is 12 but must come before code, 10,
    // because bodies are checked against it. Ranks 11 and 12 put that right. No id gets rank 6;
    // the standard's place for the tag section, between memory and global, is refused before ranks
    // are looked at.
    switch (id) {
        case 1: return 1;    // type
        case 2: return 2;    // import
        case 3: return 3;    // function
        case 4: return 4;    // table
        case 5: return 5;    // memory
        case 6: return 7;    // global
        case 7: return 8;    // export
        case 8: return 9;    // start
        case 9: return 10;   // element
        case 12: return 11;  // data count
        case 10: return 12;  // code
        case 11: return 13;  // data
        default: return 0;
    }
}

// Holds the state of one decoding pass. It is used once: run(), then take() after a success, or
// reader() for the error after a failure. The reader only views the caller's bytes, so they must
// outlive the decoder.
class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> bytes) : r_(bytes) {}

    bool run();
    WasmModule take() { return std::move(m_); }
    const Reader& reader() const { return r_; }

private:
    bool section(std::uint8_t id);
    bool type_section();
    bool import_section();
    bool function_section();
    bool table_section();
    bool memory_section();
    bool global_section();
    bool export_section();
    bool start_section();
    bool element_section();
    bool code_section();
    bool data_section();

    bool limits(WasmLimits& out, bool memory);
    bool table_type(WasmTableType& out);
    bool global_type(WasmGlobalType& out);
    bool const_expr(WasmType expect, WasmConstExpr& out);
    bool func_index(std::uint32_t& out);
    // Marks a function as one whose reference may be taken inside a body. Exports, element
    // segments and constant expressions count as such mentions. `func` must already be a checked
    // index, since the vector grows to the number of functions and is then written without a
    // further test.
    void declare_ref(std::uint32_t func) {
        if (refs_.size() < m_.func_types.size()) refs_.resize(m_.func_types.size(), false);
        refs_[func] = true;
    }

    Reader r_;
    WasmModule m_;
    // Indexed by function, imports first. It stays empty until something is declared, so
    // code_section brings it to full size before bodies read it.
    std::vector<bool> refs_;
    // Kept apart from the size of `func_types`, which also counts imports, so that the code
    // section can be matched against it.
    std::uint32_t declared_funcs_ = 0;  // entries of the function section
    bool saw_code_ = false;
};

bool Decoder::run() {
    std::uint32_t magic = 0;
    // An input shorter than four bytes gets the same message as a wrong header. The constant is
    // the bytes 00 61 73 6D read as a little-endian number.
    if (r_.remaining() < 4 || !r_.fixed32(magic) || magic != 0x6D736100) return r_.fail_at(0, "magic header not detected");
    std::uint32_t version = 0;
    if (r_.remaining() < 4) return r_.fail("unexpected end: no version after the magic header");
    if (!r_.fixed32(version)) return false;
    if (version != 1) return r_.fail_at(4, "unknown binary version");
    // Positions in the module, such as a data segment's `begin`, are stored in 32 bits. Past this
    // size the casts that store them would cut off high bits.
    if (r_.end() > std::numeric_limits<std::uint32_t>::max()) return r_.fail("the module is larger than 4 GiB");

    int last_rank = 0;
    while (!r_.at_end()) {
        const std::size_t at = r_.pos();
        std::uint8_t id = 0;
        if (!r_.byte(id)) return false;
        if (id == 13) return r_.fail_at(at, "exception handling (the tag section) is not supported");
        if (id > 12) return r_.fail_at(at, "malformed section id");
        std::uint32_t size = 0;
        if (!r_.u32(size)) return false;
        // Checked before section_end is formed, so the new limit can't lie beyond the input.
        if (size > r_.remaining()) return r_.fail_at(at, "unexpected end: the section is longer than the bytes that remain");
        const std::size_t section_end = r_.pos() + size;
        if (id != 0) {
            const int rank = section_rank(id);
            // Strictly greater, so one comparison refuses both a repeat and a step back. After
            // code (rank 12) a second code section fails, and so does an export section (rank 8).
            // Custom sections skip this and don't disturb last_rank.
            if (rank <= last_rank) return r_.fail_at(at, "unexpected section: out of order or repeated");
            last_rank = rank;
        }
        // Within the section, at_end and remaining refer to the section's own end, so no parser
        // below can read into the next one. The old end is put back only once the section has been
        // used up exactly; leftover bytes are an error.
        const std::size_t outer = r_.limit_to(section_end);
        if (!section(id)) return false;
        if (!r_.at_end()) return r_.fail("section size mismatch");
        r_.set_end(outer);
    }
    // Both checks catch a section that is absent altogether. With three declared functions and no
    // code section, code_section never runs, and this is where 3 differs from 0.
    if (declared_funcs_ != m_.functions.size() || (declared_funcs_ > 0 && !saw_code_))
        return r_.fail("function and code section have inconsistent lengths");
    // The same holds for a data count without a data section: data_section compares the two only
    // if it is there.
    if (m_.data_count && *m_.data_count != m_.datas.size())
        return r_.fail("data count and data section have inconsistent lengths");
    return true;
}

bool Decoder::section(std::uint8_t id) {
    switch (id) {
        case 0: {
            // The name must be well formed even though it is dropped; the payload after it is
            // skipped unread.
            std::string name;
            if (!r_.name(name)) return false;
            return r_.skip(r_.remaining());
        }
        case 1: return type_section();
        case 2: return import_section();
        case 3: return function_section();
        case 4: return table_section();
        case 5: return memory_section();
        case 6: return global_section();
        case 7: return export_section();
        case 8: return start_section();
        case 9: return element_section();
        case 10: return code_section();
        case 11: return data_section();
        case 12: {
            std::uint32_t n = 0;
            if (!r_.u32(n)) return false;
            // Kept as an optional, so that a stated count of zero differs from no section at all.
            // It is set before bodies are validated and before the segments themselves are known.
            m_.data_count = n;
            return true;
        }
        default: return r_.fail("malformed section id");
    }
}

bool Decoder::type_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 3)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t form = 0;
        const std::size_t at = r_.pos();
        if (!r_.byte(form)) return false;
        if (form != 0x60) return r_.fail_at(at, "malformed function type");
        WasmFuncType t;
        // The two lists have the same encoding and stand in this order, so one loop reads both.
        for (auto* list : {&t.params, &t.results}) {
            std::uint32_t k = 0;
            if (!r_.count(k)) return false;
            list->resize(k);
            for (WasmType& v : *list)
                if (!r_.value_type(v)) return false;
        }
        m_.types.push_back(std::move(t));
    }
    return true;
}

// Reads a size range for a table or a memory. `memory` selects the memory-only refusals and the
// page cap. Flag 0 means a minimum alone, flag 1 a minimum and a maximum; errors in the values are
// reported at the flags byte.
bool Decoder::limits(WasmLimits& out, bool memory) {
    const std::size_t at = r_.pos();
    std::uint8_t flags = 0;
    if (!r_.byte(flags)) return false;
    if (memory && (flags == 2 || flags == 3)) return r_.fail_at(at, "shared memories (threads) are not supported");
    if (memory && flags >= 4 && flags <= 7) return r_.fail_at(at, "64-bit memories are not supported");
    if (flags > 1) return r_.fail_at(at, "malformed limits flags");
    if (!r_.u32(out.min)) return false;
    // Clears whatever `out` held before, so that a missing maximum always reads as unbounded.
    out.max.reset();
    if (flags == 1) {
        std::uint32_t max = 0;
        if (!r_.u32(max)) return false;
        out.max = max;
    }
    if (memory && (out.min > kMaxPages || (out.max && *out.max > kMaxPages)))
        return r_.fail_at(at, "memory size must be at most 65536 pages (4GiB)");
    // Equal values are allowed and make a fixed size. A minimum of 3 with a maximum of 2 is
    // refused for tables and memories alike.
    if (out.max && out.min > *out.max) return r_.fail_at(at, "size minimum must not be greater than maximum");
    return true;
}

bool Decoder::table_type(WasmTableType& out) { return r_.ref_type(out.elem) && limits(out.limits, false); }

bool Decoder::global_type(WasmGlobalType& out) {
    if (!r_.value_type(out.type)) return false;
    const std::size_t at = r_.pos();
    std::uint8_t mut = 0;
    if (!r_.byte(mut)) return false;
    if (mut > 1) return r_.fail_at(at, "malformed mutability");
    out.is_mutable = mut == 1;
    return true;
}

bool Decoder::func_index(std::uint32_t& out) {
    if (!r_.u32(out)) return false;
    // func_types already covers imports and the function section here, so an index may name a
    // function whose body has not been read yet.
    if (out >= m_.func_types.size()) return r_.fail("unknown function");
    return true;
}

// Each import goes both into `imports` and into the index space of its kind. As this section
// precedes the module's own definitions, imported items take the lowest indices, and the
// imported_* counts mark where the module's own begin. With two imported functions, index 2 is the
// first function that has a body.
bool Decoder::import_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 4)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        WasmImport imp;
        if (!r_.name(imp.module) || !r_.name(imp.name)) return false;
        const std::size_t at = r_.pos();
        std::uint8_t kind = 0;
        if (!r_.byte(kind)) return false;
        switch (kind) {
            case 0:
                imp.kind = WasmExternKind::func;
                if (!r_.u32(imp.type_index)) return false;
                if (imp.type_index >= m_.types.size()) return r_.fail("unknown type");
                m_.func_types.push_back(imp.type_index);
                ++m_.imported_funcs;
                break;
            case 1:
                imp.kind = WasmExternKind::table;
                if (!table_type(imp.table)) return false;
                m_.tables.push_back(imp.table);
                ++m_.imported_tables;
                break;
            case 2:
                imp.kind = WasmExternKind::memory;
                if (!limits(imp.memory, true)) return false;
                // The test counts imported and own memories together, since both go into
                // `memories`; memory_section repeats it, so an import and a definition can't both
                // be present.
                if (!m_.memories.empty()) return r_.fail_at(at, "multiple memories are not supported");
                m_.memories.push_back(imp.memory);
                ++m_.imported_memories;
                break;
            case 3:
                imp.kind = WasmExternKind::global;
                if (!global_type(imp.global)) return false;
                m_.global_types.push_back(imp.global);
                ++m_.imported_globals;
                break;
            case 4: return r_.fail_at(at, "exception handling (tag imports) is not supported");
            default: return r_.fail_at(at, "malformed import kind");
        }
        m_.imports.push_back(std::move(imp));
    }
    return true;
}

bool Decoder::function_section() {
    std::uint32_t n = 0;
    if (!r_.count(n)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t t = 0;
        if (!r_.u32(t)) return false;
        if (t >= m_.types.size()) return r_.fail("unknown type");
        // Only the signature is known at this point. Bodies come later in the same order and are
        // paired with these entries by position.
        m_.func_types.push_back(t);
    }
    declared_funcs_ = n;
    return true;
}

bool Decoder::table_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 3)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        WasmTableType t;
        if (!table_type(t)) return false;
        m_.tables.push_back(t);
    }
    return true;
}

bool Decoder::memory_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 2)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = r_.pos();
        WasmLimits l;
        if (!limits(l, true)) return false;
        if (!m_.memories.empty()) return r_.fail_at(at, "multiple memories are not supported");
        m_.memories.push_back(l);
    }
    return true;
}

// One instruction and `end`. Globals read here must be imported and immutable: the module's own globals are
// not yet set when these run.
bool Decoder::const_expr(WasmType expect, WasmConstExpr& out) {
    // Remembered for errors about the instruction itself, as the reader has moved past its
    // immediates by the time the type is compared.
    const std::size_t at = r_.pos();
    std::uint8_t op = 0;
    if (!r_.byte(op)) return false;
    switch (op) {
        case 0x41: {
            std::int32_t v = 0;
            if (!r_.s32(v)) return false;
            // Values are kept as raw bits in 64-bit form. Going through uint32_t leaves the upper
            // half zero, so -1 becomes 0x00000000FFFFFFFF rather than all ones. Floats are
            // likewise kept as their bit patterns.
            out = {WasmConstOp::i32_const, WasmType::i32, static_cast<std::uint32_t>(v)};
            break;
        }
        case 0x42: {
            std::int64_t v = 0;
            if (!r_.s64(v)) return false;
            out = {WasmConstOp::i64_const, WasmType::i64, static_cast<std::uint64_t>(v)};
            break;
        }
        case 0x43: {
            std::uint32_t v = 0;
            if (!r_.fixed32(v)) return false;
            out = {WasmConstOp::f32_const, WasmType::f32, v};
            break;
        }
        case 0x44: {
            std::uint64_t v = 0;
            if (!r_.fixed64(v)) return false;
            out = {WasmConstOp::f64_const, WasmType::f64, v};
            break;
        }
        case 0xD0: {
            WasmType t = WasmType::funcref;
            if (!r_.ref_type(t)) return false;
            out = {WasmConstOp::ref_null, t, 0};
            break;
        }
        case 0xD2: {
            std::uint32_t f = 0;
            if (!func_index(f)) return false;
            // A reference in an initializer also permits bodies to take a reference to the same
            // function.
            declare_ref(f);
            out = {WasmConstOp::ref_func, WasmType::funcref, f};
            break;
        }
        case 0x23: {
            std::uint32_t g = 0;
            if (!r_.u32(g)) return false;
            if (g >= m_.imported_globals) return r_.fail_at(at, "unknown global: a constant expression reads only imported globals");
            if (m_.global_types[g].is_mutable) return r_.fail_at(at, "constant expression required: the global is mutable");
            out = {WasmConstOp::global_get, m_.global_types[g].type, g};
            break;
        }
        default:
            return r_.fail_at(at, "constant expression required");
    }
    const std::size_t end_at = r_.pos();
    std::uint8_t end = 0;
    if (!r_.byte(end)) return false;
    if (end != 0x0B) return r_.fail_at(end_at, "constant expression required: one instruction before `end`");
    // The type was set by the instruction: for a global it is the declared type of that global,
    // for a null reference the type named in its immediate.
    if (out.type != expect) return r_.fail_at(at, "type mismatch in a constant expression");
    return true;
}

bool Decoder::global_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 4)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        WasmGlobal g;
        if (!global_type(g.type) || !const_expr(g.type.type, g.init)) return false;
        m_.globals.push_back(g);
    }
    // The module's own globals join the index space after the loop, so while initializers are read
    // global_types holds imported entries alone. Exports and bodies see both, imported first.
    for (const WasmGlobal& g : m_.globals) m_.global_types.push_back(g.type);
    return true;
}

bool Decoder::export_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 3)) return false;
    std::unordered_set<std::string> names;
    for (std::uint32_t i = 0; i < n; ++i) {
        WasmExport e;
        const std::size_t at = r_.pos();
        if (!r_.name(e.name)) return false;
        const std::size_t kind_at = r_.pos();
        std::uint8_t kind = 0;
        if (!r_.byte(kind) || !r_.u32(e.index)) return false;
        switch (kind) {
            case 0:
                if (e.index >= m_.func_types.size()) return r_.fail_at(kind_at, "unknown function");
                // An exported function may be referenced from a body. The start section makes no
                // such declaration.
                declare_ref(e.index);
                break;
            case 1:
                if (e.index >= m_.tables.size()) return r_.fail_at(kind_at, "unknown table");
                break;
            case 2:
                if (e.index >= m_.memories.size()) return r_.fail_at(kind_at, "unknown memory");
                break;
            case 3:
                if (e.index >= m_.global_types.size()) return r_.fail_at(kind_at, "unknown global");
                break;
            case 4: return r_.fail_at(kind_at, "exception handling (tag exports) is not supported");
            default: return r_.fail_at(kind_at, "malformed export kind");
        }
        // Kinds 0 to 3 are cast directly, which relies on WasmExternKind using the binary format's
        // numbers: function, table, memory, global.
        e.kind = static_cast<WasmExternKind>(kind);
        // Uniqueness spans all kinds: a function and a memory can't share a name.
        if (!names.insert(e.name).second) return r_.fail_at(at, "duplicate export name");
        m_.exports.push_back(std::move(e));
    }
    return true;
}

bool Decoder::start_section() {
    std::uint32_t f = 0;
    if (!func_index(f)) return false;
    // func_index has just checked `f`, which makes this lookup valid for imported functions as
    // well.
    const WasmFuncType& t = m_.func_type(f);
    if (!t.params.empty() || !t.results.empty()) return r_.fail("start function must take and return nothing");
    m_.start = f;
    return true;
}

bool Decoder::element_section() {
    std::uint32_t n = 0;
    if (!r_.count(n, 2)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = r_.pos();
        std::uint32_t flags = 0;
        if (!r_.u32(flags)) return false;
        if (flags > 7) return r_.fail_at(at, "malformed elements segment kind");
        WasmElement e;
        // The low three flag bits are independent. Bit 0 clear means active; with bit 0 set, bit 1
        // separates declarative from passive. In an active segment bit 1 announces a table index
        // instead. Bit 2 says the items are expressions, not plain function indices. So 3 is
        // declarative with indices, 5 passive with expressions, and 6 active with a table index
        // and expressions.
        const bool passive_or_declared = (flags & 1) != 0;
        const bool explicit_table = (flags & 2) != 0;
        const bool exprs = (flags & 4) != 0;
        if (!passive_or_declared) {
            e.mode = WasmSegmentMode::active;
            // Without the explicit form `table` keeps its initial value. The index is only read
            // here and is checked once the items are in.
            if (explicit_table && !r_.u32(e.table)) return false;
            if (!const_expr(WasmType::i32, e.offset)) return false;
        } else {
            e.mode = explicit_table ? WasmSegmentMode::declarative : WasmSegmentMode::passive;
        }
        // Without an explicit table or kind, the old form: funcref.
        if (passive_or_declared || explicit_table) {
            const std::size_t kind_at = r_.pos();
            if (exprs) {
                if (!r_.ref_type(e.type)) return false;
            } else {
                std::uint8_t kind = 0;
                if (!r_.byte(kind)) return false;
                if (kind != 0) return r_.fail_at(kind_at, "malformed element kind");
                e.type = WasmType::funcref;
            }
        }
        std::uint32_t k = 0;
        if (!r_.count(k)) return false;
        for (std::uint32_t j = 0; j < k; ++j) {
            WasmConstExpr item;
            if (exprs) {
                if (!const_expr(e.type, item)) return false;
            } else {
                std::uint32_t f = 0;
                if (!func_index(f)) return false;
                declare_ref(f);
                // A plain index becomes the same ref_func expression that the other form would
                // give, so users of a segment have one kind of item to handle.
                item = {WasmConstOp::ref_func, WasmType::funcref, f};
            }
            e.items.push_back(item);
        }
        if (e.mode == WasmSegmentMode::active) {
            // Only active segments name a table. The comparison needs the segment's type, which
            // follows the table index and offset in the encoding.
            if (e.table >= m_.tables.size()) return r_.fail_at(at, "unknown table");
            if (m_.tables[e.table].elem != e.type) return r_.fail_at(at, "type mismatch: the segment's type differs from its table's");
        }
        m_.elements.push_back(std::move(e));
    }
    return true;
}

bool Decoder::code_section() {
    saw_code_ = true;
    std::uint32_t n = 0;
    const std::size_t at = r_.pos();
    if (!r_.count(n, 2)) return false;
    if (n != declared_funcs_) return r_.fail_at(at, "function and code section have inconsistent lengths");
    // The context below holds references to `refs_` and the module, so the vector is brought to
    // full size first; without this, a module that declared no references would leave it empty. No
    // function is added after this point.
    refs_.resize(m_.func_types.size(), false);
    // Shared by all bodies of the section, so its storage can serve one body after another.
    wasm::BodyScratch scratch;
    const wasm::BodyContext context{m_, refs_};
    m_.functions.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t size = 0;
        if (!r_.u32(size)) return false;
        if (size > r_.remaining()) return r_.fail("length out of bounds: a function body runs past its section");
        const std::size_t body_end = r_.pos() + size;
        const std::size_t outer = r_.limit_to(body_end);
        WasmFunction fn;
        // The type comes from the function section, shifted past the imports: with two imports,
        // body 0 takes func_types[2].
        fn.type_index = m_.func_types[m_.imported_funcs + i];
        if (!wasm::validate_body(r_, context, scratch, fn)) return false;
        r_.set_end(outer);
        m_.functions.push_back(std::move(fn));
    }
    return true;
}

bool Decoder::data_section() {
    std::uint32_t n = 0;
    const std::size_t at = r_.pos();
    if (!r_.count(n, 2)) return false;
    // Found here, a mismatch is reported at the segment count, before the segments are read.
    if (m_.data_count && *m_.data_count != n)
        return r_.fail_at(at, "data count and data section have inconsistent lengths");
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t seg_at = r_.pos();
        std::uint32_t flags = 0;
        if (!r_.u32(flags)) return false;
        if (flags > 2) return r_.fail_at(seg_at, "malformed data segment kind");
        WasmData d;
        // Flag 1 is passive; 0 and 2 are active, and only 2 carries a memory index. A passive
        // segment has no offset and can stand in a module without a memory.
        d.mode = flags == 1 ? WasmSegmentMode::passive : WasmSegmentMode::active;
        if (flags == 2 && !r_.u32(d.memory)) return false;
        if (d.mode == WasmSegmentMode::active) {
            if (d.memory >= m_.memories.size()) return r_.fail_at(seg_at, "unknown memory");
            if (!const_expr(WasmType::i32, d.offset)) return false;
        }
        std::uint32_t size = 0;
        if (!r_.count(size)) return false;
        // The segment records an offset into the module's bytes instead of copying its contents.
        // It therefore has meaning only together with WasmModule::bytes, which wasm_decode fills
        // with the same input. The reader still counts from the start of the module, also inside a
        // section.
        d.begin = static_cast<std::uint32_t>(r_.pos());
        d.size = size;
        if (!r_.skip(size)) return false;
        m_.datas.push_back(d);
    }
    return true;
}

}  // namespace

namespace {

// Returns a module whose `bytes` is still empty; both overloads below add it, and the stored
// offsets into code and data need it.
std::expected<WasmModule, std::string> decode_only(std::span<const std::uint8_t> bytes) {
    Decoder d(bytes);
    if (!d.run()) return std::unexpected(fmt::format("{} (at byte {})", d.reader().error(), d.reader().error_at()));
    return d.take();
}

}  // namespace

std::expected<WasmModule, std::string> wasm_decode(std::span<const std::uint8_t> bytes) {
    auto m = decode_only(bytes);
    // Copies the input, so the module doesn't depend on the caller's buffer after this returns.
    if (m) m->bytes.assign(bytes.begin(), bytes.end());
    return m;
}

std::expected<WasmModule, std::string> wasm_decode(std::vector<std::uint8_t>&& bytes) {
    auto m = decode_only(bytes);
    // Takes over the buffer without a copy. This must follow decoding, which reads through a span
    // over the same vector. On failure nothing is moved and the caller keeps its bytes.
    if (m) m->bytes = std::move(bytes);
    return m;
}

}  // namespace zelto
