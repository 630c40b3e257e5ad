#include "zelto/format/fig/kiwi_decode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "zelto/base/parallel_loop.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

using kiwi_detail::fail;

// Blocks of 256 KiB: the records of a layer and its neighbours share a few pages; a larger list
// takes a block of its own.
constexpr std::size_t kArenaBlock = std::size_t{256} << 10;

}  // namespace

void* KiwiArena::take(std::size_t size, std::size_t align) {
    std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(free_) % align) % align;
    if (!free_ || pad + size > room_) {
        const std::size_t block = std::max(size, kArenaBlock);
        blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[block]));
        reserved_ += block;
        // A list of its own block leaves the current block's room for what follows.
        if (block > kArenaBlock) return blocks_.back().get();
        free_ = blocks_.back().get();
        room_ = block;
        pad = 0;
    }
    std::byte* at = free_ + pad;
    free_ = at + size;
    room_ -= pad + size;
    return at;
}

void KiwiArena::adopt(KiwiArena&& other) {
    blocks_.reserve(blocks_.size() + other.blocks_.size());
    for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
    reserved_ += other.reserved_;
    other.blocks_.clear();
    other.free_ = nullptr;
    other.room_ = 0;
    other.reserved_ = 0;
}

const std::uint8_t* KiwiArena::copy(const std::uint8_t* bytes, std::size_t size) {
    void* at = take(size, 1);
    if (size) std::memcpy(at, bytes, size);
    return static_cast<const std::uint8_t*>(at);
}

std::expected<KiwiSchema, std::string> decode_kiwi_schema(std::span<const std::uint8_t> bytes) {
    KiwiCursor c{bytes, 0};
    auto count = c.varuint();
    if (!count) return fail(std::move(count.error()));
    if (*count > kKiwiSchemaMaxCount || *count > c.remaining()) return fail("schema: too many definitions");
    KiwiSchema schema;
    schema.definitions.reserve(*count);
    std::vector<std::int32_t> type_ids;
    for (std::uint32_t d = 0; d < *count; ++d) {
        KiwiDefinition def;
        auto name = c.string();
        if (!name) return fail(std::move(name.error()));
        def.name = std::move(*name);
        auto kind = c.byte();
        if (!kind) return fail(std::move(kind.error()));
        if (*kind > 2) return fail(fmt::format("schema: unknown definition kind {}", *kind));
        def.kind = static_cast<KiwiKind>(*kind);
        auto fields = c.varuint();
        if (!fields) return fail(std::move(fields.error()));
        if (*fields > kKiwiSchemaMaxCount || *fields > c.remaining()) return fail("schema: too many fields");
        def.fields.reserve(*fields);
        for (std::uint32_t f = 0; f < *fields; ++f) {
            KiwiField field;
            auto fname = c.string();
            if (!fname) return fail(std::move(fname.error()));
            field.name = std::move(*fname);
            auto type = c.varint();
            if (!type) return fail(std::move(type.error()));
            auto array = c.byte();
            if (!array) return fail(std::move(array.error()));
            auto value = c.varuint();
            if (!value) return fail(std::move(value.error()));
            field.is_array = (*array & 1) != 0;
            field.value = *value;
            type_ids.push_back(*type);
            def.fields.push_back(std::move(field));
        }
        schema.definitions.push_back(std::move(def));
    }
    std::size_t next = 0;
    for (auto& def : schema.definitions) {
        for (auto& field : def.fields) {
            const std::int32_t id = type_ids[next++];
            if (def.kind == KiwiKind::Enum) {
                // An enum value has no type, whatever id was written.
                field.is_array = false;
                continue;
            }
            if (id < 0) {
                auto builtin = kiwi_builtin_type(id);
                if (!builtin) return fail(fmt::format("schema: unknown type {}", id));
                field.type = *builtin;
            } else if (static_cast<std::uint32_t>(id) >= *count) {
                return fail(fmt::format("schema: field {} names missing definition {}", field.name, id));
            } else {
                field.type = KiwiType::definition(static_cast<std::uint32_t>(id));
            }
        }
    }
    return schema;
}

std::vector<std::vector<std::int32_t>> kiwi_field_places(const KiwiSchema& schema) {
    std::vector<std::vector<std::int32_t>> out(schema.definitions.size());
    for (std::size_t d = 0; d < schema.definitions.size(); ++d) {
        const auto& def = schema.definitions[d];
        const auto& fields = def.fields;
        // A struct's fields are read in their order, never looked up.
        if (fields.empty() || def.kind == KiwiKind::Struct) continue;
        std::uint64_t largest = 0;
        for (const auto& f : fields) largest = std::max<std::uint64_t>(largest, f.value);
        // A table at most a few times the field list: a schema can't make the reader large.
        if (largest >= 4 * fields.size() + 64) continue;
        auto& places = out[d];
        places.assign(largest + 1, -1);
        for (std::size_t i = fields.size(); i-- > 0;) places[fields[i].value] = static_cast<std::int32_t>(i);
    }
    return out;
}

namespace {

[[gnu::always_inline]] inline const KiwiField* field_of(const KiwiSchema& schema, const std::vector<std::vector<std::int32_t>>& field_places,
                          std::uint32_t index, std::uint64_t number) noexcept {
    const auto& fields = schema.definitions[index].fields;
    if (index < field_places.size() && !field_places[index].empty()) {
        const auto& places = field_places[index];
        if (number >= places.size() || places[number] < 0) return nullptr;
        return &fields[static_cast<std::size_t>(places[number])];
    }
    for (const auto& f : fields)
        if (f.value == number) return &f;
    return nullptr;
}

}  // namespace

const KiwiField* kiwi_field_of(const KiwiReader& r, std::uint32_t index, std::uint64_t number) noexcept {
    return field_of(r.schema, r.field_places, index, number);
}

namespace {

constexpr std::string_view kTooManyValues = "message: too many values";

// A reader's position and budgets over its tables. The walk's steps say only whether they went on;
// the first failure's text is kept here (a text carried back through every step, with the cursor's
// general reads, cost the checking walk a quarter of its instructions).
struct Walk {
    const KiwiSchema& schema;
    const std::vector<std::vector<std::int32_t>>& field_places;
    std::vector<std::uint32_t>& message_sizes;
    std::vector<KiwiListMarks>& lists;
    KiwiArena* arena;
    KiwiCursor cursor;
    std::uint64_t budget;
    std::uint64_t scalar_budget;
    std::size_t next_message;
    std::size_t next_list = 0;
    std::size_t check_piece = kKiwiCheckPiece;
    std::string error;

    explicit Walk(KiwiReader& r)
        : schema(r.schema), field_places(r.field_places), message_sizes(r.message_sizes), lists(r.lists), arena(r.arena),
          cursor(r.cursor), budget(r.budget), scalar_budget(r.scalar_budget), next_message(r.next_message),
          check_piece(r.check_piece) {}
    // A checking walk over a view of the data from `pos`, counting into lists of its own with budgets of its own.
    Walk(const Walk& whole, std::span<const std::uint8_t> view, std::size_t pos, std::vector<std::uint32_t>& sizes,
         std::vector<KiwiListMarks>& own_lists, std::uint64_t values, std::uint64_t scalars)
        : schema(whole.schema), field_places(whole.field_places), message_sizes(sizes), lists(own_lists), arena(nullptr),
          cursor{view, pos}, budget(values), scalar_budget(scalars), next_message(0) {}
    // A walk over one stretch of a marked list, from its mark, building into its own arena. The whole walk
    // stops counting messages at the counted ones; so does this.
    Walk(const Walk& whole, KiwiArena* stretch_arena, const KiwiWalkMark& at)
        : schema(whole.schema), field_places(whole.field_places), message_sizes(whole.message_sizes), lists(whole.lists),
          arena(stretch_arena), cursor{whole.cursor.data, at.pos}, budget(at.budget), scalar_budget(at.scalar_budget),
          next_message(std::min(at.next_message, whole.message_sizes.size())) {}
    KiwiWalkMark mark() const noexcept { return {cursor.pos, message_sizes.size(), budget, scalar_budget}; }
    // Where the checking walk left the list: the whole walk goes on from there.
    void skip_to(const KiwiWalkMark& at) noexcept {
        cursor.pos = at.pos;
        budget = at.budget;
        scalar_budget = at.scalar_budget;
        next_message = std::min(at.next_message, message_sizes.size());
    }
    void write_back(KiwiReader& r) const {
        r.cursor = cursor;
        r.budget = budget;
        r.scalar_budget = scalar_budget;
        r.next_message = next_message;
    }
    bool fail(std::string_view text) {
        error = text;
        return false;
    }
    template <class T>
    bool take(std::expected<T, std::string>&& v, T& out) {
        if (!v) {
            error = std::move(v.error());
            return false;
        }
        out = *v;
        return true;
    }
    // Most numbers of a message are one byte: those skip the cursor's general read.
    [[gnu::always_inline]] bool varuint(std::uint32_t& out) {
        if (cursor.pos < cursor.data.size() && cursor.data[cursor.pos] < 0x80) {
            out = cursor.data[cursor.pos++];
            return true;
        }
        return take(cursor.varuint(), out);
    }
};

[[gnu::always_inline]] inline const KiwiField* kiwi_field_of(const Walk& r, std::uint32_t index, std::uint64_t number) noexcept {
    return field_of(r.schema, r.field_places, index, number);
}

// The scalar budget counts 16-byte slots of the tree: a value takes two, and an entry of a struct or
// message one more, as it carries its name beside its value.
constexpr std::uint64_t kValueSlots = 2;
[[gnu::always_inline]] inline bool spend_scalar(Walk& r, std::uint64_t n = kValueSlots) {
    if (r.scalar_budget < n) return false;
    r.scalar_budget -= n;
    return true;
}

// A text past what fits inside its value holds a heap object with its allocation header (three
// slots) and its bytes; a byte array's bytes sit in one allocation with its header. Without this a
// struct of many long strings in a long array would cost several times the memory the budget allows.
// Counted as when a value held 24 bytes of text and took two slots, so a file meets the budget where it
// did: a value now takes 16 bytes and its entry 24, and the value budget bounds the texts between.
std::uint64_t text_slots(std::size_t length) { return length <= 24 ? 0 : 3 + (length + 16) / 16 + 1; }
std::uint64_t byte_slots(std::size_t length) { return length == 0 ? 0 : 1 + (length + 15) / 16; }

// The checking walk counts the fields of this many messages at most: a file of millions of empty
// records would otherwise make the walk that keeps nothing hold a large list.
constexpr std::size_t kCountedMessages = std::size_t{1} << 22;

// One walk for both passes: with Build false it checks everything the building walk checks, in the
// same order and against the same budgets, but keeps nothing beyond the messages' field counts, so a
// file that fails costs next to no memory. The building walk writes each value where it ends up (an
// entry or element already in place): a value returned up through the walk's levels was moved once per
// level.
template <bool Build>
bool walk_def(Walk& r, std::uint32_t index, std::uint32_t depth, KiwiValue& out);

// A scalar made where it goes: the walk writes only into values it has just placed, which own nothing,
// and a move into one with the temporary's end cost the building walk a tenth of its instructions.
template <class Make>
void place(KiwiValue& out, Make make) noexcept {
    static_assert(noexcept(make()));
    out.~KiwiValue();
    ::new (static_cast<void*>(&out)) KiwiValue(make());
}

template <bool Build, class T>
bool scalar(Walk& r, std::expected<T, std::string>&& v, KiwiValue (*make)(T) noexcept, KiwiValue& out) {
    T got{};
    if (!r.take(std::move(v), got)) return false;
    if constexpr (Build) place(out, [&]() noexcept { return make(got); });
    return true;
}

// A text read into the arena: in place when short, else lent from a copy there; invalid UTF-8 is read
// again by the cursor, which mends it.
bool arena_text(Walk& r, std::size_t at, KiwiValue& out) {
    auto& c = r.cursor;
    const auto* start = c.data.data() + c.pos;
    const auto* nul = c.remaining() ? static_cast<const std::uint8_t*>(std::memchr(start, 0, c.remaining())) : nullptr;
    if (!nul) return r.fail("unterminated string");
    std::string_view text(reinterpret_cast<const char*>(start), std::size_t(nul - start));
    c.pos += text.size() + 1;
    std::string mended;
    if (!utf8_valid(text)) {
        c.pos = at;
        if (!r.take(c.string(), mended)) return false;
        text = mended;
    }
    if (!spend_scalar(r, text_slots(c.pos - at - 1))) return r.fail(kTooManyValues);
    if (text.size() <= KiwiValue::kPlacedText) {
        out = KiwiValue::str(text);
    } else {
        const auto* kept = r.arena->copy(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        place(out, [&]() noexcept { return KiwiValue::lent_text(reinterpret_cast<const char*>(kept), text.size()); });
    }
    return true;
}

template <bool Build>
bool read_value(Walk& r, const KiwiType& type, std::uint32_t depth, KiwiValue& out) {
    if (!spend_scalar(r)) return r.fail(kTooManyValues);
    auto& c = r.cursor;
    using T = KiwiType::Tag;
    switch (type.tag) {
        case T::Bool: {
            std::uint8_t b = 0;
            if (!r.take(c.byte(), b)) return false;
            if constexpr (Build) place(out, [&]() noexcept { return KiwiValue::boolean(b != 0); });
            return true;
        }
        case T::Byte: return scalar<Build, std::uint8_t>(r, c.byte(), [](std::uint8_t b) noexcept { return KiwiValue::uint(b); }, out);
        case T::Int: return scalar<Build, std::int32_t>(r, c.varint(), [](std::int32_t v) noexcept { return KiwiValue::integer(v); }, out);
        case T::Uint: {
            std::uint32_t v = 0;
            if (!r.varuint(v)) return false;
            if constexpr (Build) place(out, [&]() noexcept { return KiwiValue::uint(v); });
            return true;
        }
        case T::Float: {
            // Zero is the one byte 0.
            if (c.pos < c.data.size() && c.data[c.pos] == 0) {
                ++c.pos;
                if constexpr (Build) place(out, []() noexcept { return KiwiValue::float32(0.0f); });
                return true;
            }
            if (c.remaining() >= 4) {
                const std::uint8_t* at = c.data.data() + c.pos;
                c.pos += 4;
                if constexpr (Build) {
                    const std::uint32_t bits = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                                               std::uint32_t{at[3]} << 24;
                    place(out, [&]() noexcept { return KiwiValue::float32(std::bit_cast<float>(std::rotr(bits, 9))); });
                }
                return true;
            }
            return scalar<Build, float>(r, c.float32(), [](float v) noexcept { return KiwiValue::float32(v); }, out);
        }
        case T::Int64: return scalar<Build, std::int64_t>(r, c.varint64(), [](std::int64_t v) noexcept { return KiwiValue::integer(v); }, out);
        case T::Uint64:
            return scalar<Build, std::uint64_t>(r, c.varuint64(), [](std::uint64_t v) noexcept { return KiwiValue::uint(v); }, out);
        case T::Str: {
            const std::size_t at = c.pos;
            if constexpr (Build) {
                if (r.arena) return arena_text(r, at, out);
                std::string v;
                if (!r.take(c.string(), v)) return false;
                if (!spend_scalar(r, text_slots(c.pos - at - 1))) return r.fail(kTooManyValues);
                out = KiwiValue::str(std::move(v));
                return true;
            } else {
                const auto* start = c.data.data() + c.pos;
                const auto* nul = c.remaining() ? static_cast<const std::uint8_t*>(std::memchr(start, 0, c.remaining())) : nullptr;
                if (!nul) return r.fail("unterminated string");
                c.pos += std::size_t(nul - start) + 1;
                if (!spend_scalar(r, text_slots(c.pos - at - 1))) return r.fail(kTooManyValues);
                return true;
            }
        }
        case T::Def: return walk_def<Build>(r, type.def, depth + 1, out);
    }
    return r.fail("message: untyped field");
}

bool is_marked_list(std::uint32_t depth, const KiwiField& field, std::uint32_t count) noexcept;
bool check_marked_list(Walk& r, const KiwiField& field, std::uint32_t depth, std::uint32_t count);
bool build_marked_list(Walk& r, const KiwiField& field, std::uint32_t depth, std::uint32_t count, KiwiValue* items,
                       const KiwiListMarks& list);

template <bool Build>
bool read_field(Walk& r, const KiwiField& field, std::uint32_t depth, KiwiValue& out) {
    if (!field.type) return r.fail("message: untyped field");
    if (!field.is_array) return read_value<Build>(r, *field.type, depth, out);
    auto& c = r.cursor;
    std::uint32_t count = 0;
    if (!r.varuint(count)) return false;
    if (count > c.remaining()) return r.fail("message: array longer than the data");
    if (field.type->tag == KiwiType::Tag::Byte) {
        if (r.budget < 1 || !spend_scalar(r, kValueSlots + byte_slots(count))) return r.fail(kTooManyValues);
        r.budget -= 1;
        const auto* at = c.data.data() + c.pos;
        c.pos += count;
        if constexpr (Build) {
            if (r.arena) {
                const std::uint8_t* kept = count ? r.arena->copy(at, count) : nullptr;
                place(out, [&]() noexcept { return KiwiValue::lent_bytes(kept, count); });
            } else {
                out = KiwiValue::bytes(std::vector<std::uint8_t>(at, at + count));
            }
        }
        return true;
    }
    if (r.budget < count) return r.fail(kTooManyValues);
    r.budget -= count;
    if constexpr (Build) {
        if (r.arena) {
            KiwiValue* items = r.arena->make<KiwiValue>(count);
            place(out, [&]() noexcept { return KiwiValue::lent_array(items, count); });
            if (is_marked_list(depth, field, count) && r.next_list < r.lists.size()) {
                const KiwiListMarks& list = r.lists[r.next_list];
                if (list.marks.size() >= 2 && list.marks.front().pos == c.pos) {
                    ++r.next_list;
                    return build_marked_list(r, field, depth, count, items, list);
                }
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!read_value<Build>(r, *field.type, depth, items[i])) return false;
            }
            return true;
        }
        out = KiwiValue::array({});
        auto& items = out.items();
        items.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!read_value<Build>(r, *field.type, depth, items.emplace_back())) return false;
        }
    } else {
        if (is_marked_list(depth, field, count)) return check_marked_list(r, field, depth, count);
        KiwiValue unused;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!read_value<Build>(r, *field.type, depth, unused)) return false;
        }
    }
    return true;
}

// A list of records at the top of the message, long enough to be marked: stretches of it are read side
// by side by the building walk. Each stretch's values go into an arena of its own, which the message's
// arena then takes over.
bool is_marked_list(std::uint32_t depth, const KiwiField& field, std::uint32_t count) noexcept {
    return depth == 0 && field.type->tag == KiwiType::Tag::Def && count >= 2 * kKiwiStretch;
}

// A run of records a checking walk read from a record start, each record's end with the counts spent
// from the run's start: bounds[0] is the start.
struct RecordBound {
    std::size_t pos = 0;
    std::size_t messages = 0;
    std::uint64_t values = 0;
    std::uint64_t scalars = 0;
};
struct RecordRun {
    std::vector<RecordBound> bounds;
    std::vector<std::uint32_t> sizes;
    // It stopped at a record start of the run it was to meet.
    bool met = false;
};

// The run's first record end at or past `pos`.
std::vector<RecordBound>::const_iterator bound_from(const RecordRun& run, std::size_t pos) {
    return std::lower_bound(run.bounds.begin(), run.bounds.end(), pos,
                            [](const RecordBound& b, std::size_t p) { return b.pos < p; });
}

bool bound_in(const RecordRun& run, std::size_t pos) {
    auto it = bound_from(run, pos);
    return it != run.bounds.end() && it->pos == pos;
}

// Records from `start` over `view` until one ends at or past `stop`, at a start of `meet`, or `most` were
// read; false when one fails (the run keeps those before it). A walk that reads only bytes of a view reads
// them alike over the whole data, so a run made over a view holds for the whole walk.
bool walk_run(const Walk& whole, std::span<const std::uint8_t> view, std::size_t start, std::size_t stop,
              std::size_t most, const KiwiType& type, std::uint32_t depth, const RecordRun* meet, RecordRun& out,
              std::uint64_t values, std::uint64_t scalars) {
    std::vector<KiwiListMarks> no_lists;
    Walk w(whole, view, start, out.sizes, no_lists, values, scalars);
    out.bounds.push_back({start, out.sizes.size(), 0, 0});
    KiwiValue unused;
    for (std::size_t n = 0; n < most; ++n) {
        if (!read_value<false>(w, type, depth, unused)) return false;
        out.bounds.push_back({w.cursor.pos, out.sizes.size(), values - w.budget, scalars - w.scalar_budget});
        if (meet && bound_in(*meet, w.cursor.pos)) {
            out.met = true;
            return true;
        }
        if (w.cursor.pos >= stop) return true;
    }
    return true;
}

// A piece's first record start: the first place from `from` where a few records in a row read, none of
// them a lone end byte (which any zero in the data reads as). A wrong guess costs time, not results; the
// guesses of a piece spend at most a few times one guess's budgets.
constexpr std::size_t kGuessRecords = 8;
constexpr std::size_t kGuessBytes = 64;
constexpr std::size_t kGuessSearch = 4096;
constexpr std::uint64_t kGuessValues = std::uint64_t{1} << 14;
constexpr std::uint64_t kGuessSpend = std::uint64_t{1} << 18;

std::optional<std::size_t> guess_start(const Walk& whole, std::span<const std::uint8_t> view, std::size_t from,
                                       const KiwiType& type, std::uint32_t depth) {
    std::vector<std::uint32_t> sizes;
    std::vector<KiwiListMarks> no_lists;
    std::uint64_t values_left = kGuessSpend;
    std::uint64_t scalars_left = 8 * kGuessSpend;
    KiwiValue unused;
    const std::size_t last = std::min(view.size(), from + kGuessSearch);
    for (std::size_t p = from; p < last && values_left && scalars_left; ++p) {
        if (view[p] == 0) continue;
        sizes.clear();
        const std::uint64_t values = std::min(values_left, kGuessValues);
        const std::uint64_t scalars = std::min(scalars_left, 8 * kGuessValues);
        Walk w(whole, view, p, sizes, no_lists, values, scalars);
        bool good = true;
        std::size_t prev = p;
        for (std::size_t n = 0; good && n < kGuessRecords && w.cursor.pos < view.size(); ++n) {
            good = read_value<false>(w, type, depth, unused) && w.cursor.pos != prev + 1;
            prev = w.cursor.pos;
        }
        values_left -= values - w.budget;
        scalars_left -= scalars - w.scalar_budget;
        if (good && w.cursor.pos >= p + kGuessBytes) return p;
    }
    return std::nullopt;
}

// The list read in pieces side by side, each from the record start it guesses; the runs are joined from
// the list's start, each taken where the joined records meet one of its starts and read in turn between,
// so the marks, counts and budgets are the whole walk's. Anything a run can't vouch for (a fault, a
// budget spent) leaves the list to the walk in order: false, with nothing kept.
bool check_list_in_pieces(Walk& r, const KiwiType& type, std::uint32_t depth, std::uint32_t count, KiwiListMarks& list) {
    const std::span<const std::uint8_t> data = r.cursor.data;
    const std::size_t p0 = r.cursor.pos;
    const std::size_t span = data.size() - p0;
    const std::size_t threads = parallel_loop_threads();
    const std::size_t pieces = std::min<std::size_t>({span / std::max<std::size_t>(r.check_piece, 1), 4 * threads, 64});
    if (threads < 2 || pieces < 2) return false;
    std::vector<std::size_t> from(pieces + 1);
    for (std::size_t k = 0; k <= pieces; ++k) from[k] = p0 + span / pieces * k;
    from[pieces] = data.size();
    // A piece reads a little past its end, to the first record start there; past that it stops.
    const std::size_t slack = std::max<std::size_t>(r.check_piece / 2, 4096);
    std::vector<RecordRun> runs(pieces);
    parallel_for_pieces(
        pieces, 1,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const auto view = data.first(std::min(data.size(), from[k + 1] + slack));
                std::optional<std::size_t> start = p0;
                if (k > 0) start = guess_start(r, view, from[k], type, depth);
                // A run spending more than the whole walk has left fails it anyway.
                if (start) walk_run(r, view, *start, from[k + 1], count, type, depth, nullptr, runs[k], r.budget, r.scalar_budget);
            }
        },
        "kiwi-check");

    const std::size_t first_size = r.message_sizes.size();
    std::size_t messages = first_size;
    std::uint64_t values = 0;
    std::uint64_t scalars = 0;
    std::size_t done = 0;
    std::size_t pos = p0;
    auto mark = [&] {
        list.marks.push_back({pos, std::min(messages, kCountedMessages), r.budget - std::min(values, r.budget),
                              r.scalar_budget - std::min(scalars, r.scalar_budget)});
    };
    // A run read in turn over the whole data may count more messages than a run can hold counts of.
    bool capped = false;
    auto take = [&](const RecordRun& run, std::size_t at) {
        capped |= run.sizes.size() >= kCountedMessages;
        for (std::size_t j = at + 1; j < run.bounds.size() && done < count; ++j) {
            const RecordBound& a = run.bounds[j - 1];
            const RecordBound& b = run.bounds[j];
            for (std::size_t m = a.messages; m < b.messages; ++m, ++messages)
                if (r.message_sizes.size() < kCountedMessages) r.message_sizes.push_back(run.sizes[m]);
            values += b.values - a.values;
            scalars += b.scalars - a.scalars;
            pos = b.pos;
            if (++done % kKiwiStretch == 0 && done < count) mark();
        }
    };
    list.marks.reserve(count / kKiwiStretch + 2);
    mark();
    const RecordRun* run = &runs[0];
    std::size_t at = 0;
    std::size_t k = 0;
    RecordRun between;
    bool ok = !runs[0].bounds.empty();
    while (ok) {
        take(*run, at);
        if (done == count) break;
        // The next piece's run, where the records read so far end at one of its starts; else read in turn
        // up to one of them, or on past that piece.
        const RecordRun* next = k + 1 < pieces ? &runs[k + 1] : nullptr;
        if (next) {
            if (auto it = bound_from(*next, pos); it != next->bounds.end() && it->pos == pos) {
                run = next;
                at = static_cast<std::size_t>(it - next->bounds.begin());
                ++k;
                continue;
            }
        }
        if (values > r.budget || scalars > r.scalar_budget) break;
        between = RecordRun{};
        const std::size_t stop = k + 2 <= pieces ? from[k + 2] : data.size();
        ok = walk_run(r, data, pos, next ? stop : data.size(), count - done, type, depth, next, between,
                      r.budget - values, r.scalar_budget - scalars);
        run = &between;
        at = 0;
        if (!between.met) ++k;
        if (!ok) break;
        if (between.met) {
            take(between, 0);
            if (done == count) break;
            run = &runs[++k];
            at = static_cast<std::size_t>(bound_from(*run, pos) - run->bounds.begin());
        }
    }
    if (!ok || capped || done != count || values > r.budget || scalars > r.scalar_budget) {
        list.marks.clear();
        r.message_sizes.resize(first_size);
        return false;
    }
    r.cursor.pos = pos;
    r.budget -= values;
    r.scalar_budget -= scalars;
    list.marks.push_back(r.mark());
    return true;
}

bool check_marked_list(Walk& r, const KiwiField& field, std::uint32_t depth, std::uint32_t count) {
    KiwiListMarks& list = r.lists.emplace_back();
    if (check_list_in_pieces(r, *field.type, depth, count, list)) return true;
    list.marks.reserve(count / kKiwiStretch + 2);
    KiwiValue unused;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i % kKiwiStretch == 0) list.marks.push_back(r.mark());
        if (!read_value<false>(r, *field.type, depth, unused)) return false;
    }
    list.marks.push_back(r.mark());
    return true;
}

bool build_marked_list(Walk& r, const KiwiField& field, std::uint32_t depth, std::uint32_t count, KiwiValue* items,
                       const KiwiListMarks& list) {
    const std::size_t stretches = list.marks.size() - 1;
    std::vector<std::unique_ptr<KiwiArena>> arenas(stretches);
    std::vector<std::string> errors(stretches);
    std::vector<std::uint8_t> failed(stretches, 0);
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, stretches, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t s = range.begin(); s != range.end(); ++s) {
                arenas[s] = std::make_unique<KiwiArena>();
                Walk w(r, arenas[s].get(), list.marks[s]);
                const std::size_t end = std::min<std::size_t>(count, (s + 1) * kKiwiStretch);
                for (std::size_t i = s * kKiwiStretch; i < end; ++i) {
                    if (read_value<true>(w, *field.type, depth, items[i])) continue;
                    failed[s] = 1;
                    errors[s] = std::move(w.error);
                    break;
                }
            }
        },
        tbb::simple_partitioner());
    for (auto& arena : arenas) r.arena->adopt(std::move(*arena));
    for (std::size_t s = 0; s < stretches; ++s)
        if (failed[s]) return r.fail(errors[s]);
    r.skip_to(list.marks.back());
    return true;
}

// A message whose field count the checking walk recorded, built in the arena at that size.
bool arena_message(Walk& r, std::uint32_t index, std::uint32_t depth, KiwiValue& out) {
    const auto& def = r.schema.definitions[index];
    const std::size_t size = r.message_sizes[r.next_message++];
    KiwiEntry* placed = r.arena->make<KiwiEntry>(size);
    place(out, [&]() noexcept { return KiwiValue::lent_object(placed, size); });
    for (std::size_t filled = 0;; ++filled) {
        std::uint32_t k = 0;
        if (!r.varuint(k)) return false;
        if (k == 0) return true;
        const KiwiField* field = kiwi_field_of(r, index, k);
        if (!field) return r.fail(fmt::format("message: {} has no field {}", def.name, k));
        // The checking walk counted these very bytes.
        if (filled == size) return r.fail(kTooManyValues);
        placed[filled].name = field->name;
        if (!read_field<true>(r, *field, depth, placed[filled].value)) return false;
        if (!spend_scalar(r, 1)) return r.fail(kTooManyValues);
    }
}

template <bool Build>
bool walk_def(Walk& r, std::uint32_t index, std::uint32_t depth, KiwiValue& out) {
    if (depth > kKiwiMaxDepth) return r.fail("message: nested too deeply");
    if (r.budget == 0) return r.fail(kTooManyValues);
    r.budget -= 1;
    if (index >= r.schema.definitions.size()) return r.fail("message: missing definition");
    const auto& def = r.schema.definitions[index];
    switch (def.kind) {
        case KiwiKind::Enum: {
            std::uint32_t n = 0;
            if (!r.varuint(n)) return false;
            if constexpr (Build) {
                if (const KiwiField* f = kiwi_field_of(r, index, n)) {
                    place(out, [&]() noexcept { return KiwiValue::enumeration(f->name); });
                } else {
                    place(out, [&]() noexcept { return KiwiValue::uint(n); });
                }
            }
            return true;
        }
        case KiwiKind::Struct: {
            [[maybe_unused]] std::vector<KiwiEntry>* entries = nullptr;
            KiwiValue unused;
            if constexpr (Build) {
                if (r.arena) {
                    KiwiEntry* placed = r.arena->make<KiwiEntry>(def.fields.size());
                    place(out, [&]() noexcept { return KiwiValue::lent_object(placed, def.fields.size()); });
                    for (std::size_t i = 0; i < def.fields.size(); ++i) {
                        placed[i].name = def.fields[i].name;
                        if (!read_field<Build>(r, def.fields[i], depth, placed[i].value)) return false;
                        if (!spend_scalar(r, 1)) return r.fail(kTooManyValues);
                    }
                    return true;
                }
                out = KiwiValue::object({});
                entries = &out.entries();
                entries->reserve(def.fields.size());
            }
            for (const auto& f : def.fields) {
                KiwiValue* at = &unused;
                if constexpr (Build) {
                    KiwiEntry& e = entries->emplace_back();
                    e.name = f.name;
                    at = &e.value;
                }
                if (!read_field<Build>(r, f, depth, *at)) return false;
                if (!spend_scalar(r, 1)) return r.fail(kTooManyValues);
            }
            return true;
        }
        case KiwiKind::Message: {
            [[maybe_unused]] std::vector<KiwiEntry>* entries = nullptr;
            KiwiValue unused;
            std::size_t slot = 0;
            bool counted = false;
            if constexpr (Build) {
                if (r.arena && r.next_message < r.message_sizes.size()) return arena_message(r, index, depth, out);
                out = KiwiValue::object({});
                entries = &out.entries();
                counted = r.next_message < r.message_sizes.size();
                if (counted) entries->reserve(r.message_sizes[r.next_message++]);
            } else {
                slot = r.message_sizes.size();
                if (slot < kCountedMessages) r.message_sizes.push_back(0);
            }
            for (;;) {
                std::uint32_t k = 0;
                if (!r.varuint(k)) return false;
                if (k == 0) break;
                const KiwiField* field = kiwi_field_of(r, index, k);
                if (!field) return r.fail(fmt::format("message: {} has no field {}", def.name, k));
                KiwiValue* at = &unused;
                if constexpr (Build) {
                    KiwiEntry& e = entries->emplace_back();
                    e.name = field->name;
                    at = &e.value;
                }
                if (!read_field<Build>(r, *field, depth, *at)) return false;
                if (!spend_scalar(r, 1)) return r.fail(kTooManyValues);
                if constexpr (!Build) {
                    if (slot < kCountedMessages) ++r.message_sizes[slot];
                }
            }
            if constexpr (Build) {
                if (r.arena) {
                    // Past the counted messages: the entries built on the heap move into the arena.
                    const std::size_t n = entries->size();
                    KiwiEntry* placed = r.arena->make<KiwiEntry>(n);
                    for (std::size_t i = 0; i < n; ++i) placed[i] = std::move((*entries)[i]);
                    out = KiwiValue::lent_object(placed, n);
                } else if (!counted) {
                    entries->shrink_to_fit();
                }
            }
            return true;
        }
    }
    return r.fail("message: missing definition");
}

}  // namespace

std::expected<KiwiValue, std::string> decode_kiwi_message(KiwiReader& r, std::uint32_t index, std::uint32_t depth) {
    Walk w(r);
    KiwiValue out;
    const bool ok = walk_def<true>(w, index, depth, out);
    w.write_back(r);
    if (!ok) return fail(std::move(w.error));
    return out;
}

std::expected<void, std::string> check_kiwi_message(KiwiReader& r, std::uint32_t index, std::uint32_t depth) {
    Walk w(r);
    KiwiValue unused;
    const bool ok = walk_def<false>(w, index, depth, unused);
    w.write_back(r);
    if (!ok) return fail(std::move(w.error));
    return {};
}

std::expected<FigMessage, std::string> decode_fig_message(KiwiSchema schema,
                                                           std::span<const std::uint8_t> message_chunk,
                                                           const KiwiLimits& limits) {
    auto owned = std::make_unique<KiwiSchema>(std::move(schema));
    auto index = kiwi_find_definition(*owned, "Message");
    if (!index) return fail("the schema has no Message definition");
    // A file the budgets refuse fails in the checking walk, before any of its tree is built.
    KiwiReader checker(*owned, message_chunk, limits);
    if (auto ok = check_kiwi_message(checker, *index, 0); !ok) return fail(std::move(ok.error()));
    auto arena = std::make_unique<KiwiArena>();
    KiwiReader reader(*owned, message_chunk, limits);
    reader.message_sizes = std::move(checker.message_sizes);
    reader.lists = std::move(checker.lists);
    reader.arena = arena.get();
    auto root = decode_kiwi_message(reader, *index, 0);
    if (!root) return fail(std::move(root.error()));
    return FigMessage{std::move(owned), std::move(arena), std::move(*root)};
}

std::expected<FigMessage, std::string> decode_fig_payload(std::span<const std::uint8_t> schema_chunk,
                                                           std::span<const std::uint8_t> message_chunk,
                                                           const KiwiLimits& limits) {
    auto schema = decode_kiwi_schema(schema_chunk);
    if (!schema) return fail(std::move(schema.error()));
    return decode_fig_message(std::move(*schema), message_chunk, limits);
}

}  // namespace zelto
