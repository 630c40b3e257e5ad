#pragma once
// The decoders of a file's payload: the binary schema of the schema chunk, and one value of a
// definition of it from the message chunk, under a value budget, a scalar budget and a depth limit.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "zelto/format/fig/kiwi_schema.hpp"
#include "zelto/format/fig/kiwi_value.hpp"
#include "zelto/format/fig/kiwi_wire.hpp"

namespace zelto {

inline constexpr std::uint32_t kKiwiMaxDepth = 64;
inline constexpr std::uint32_t kKiwiSchemaMaxCount = 10'000;

struct KiwiLimits {
    // Definition values cost 1, arrays their count, byte arrays 1.
    std::uint64_t values = 20'000'000;
    // Every decoded value (two slots), a scalar in a struct as much as a message, and once more every
    // entry of a struct or message (it holds a name too), and a long text's or byte array's heap
    // object and bytes: 16-byte slots, so the memory of a value tree stays under about 1.6 GB however
    // a struct of many scalars in a long array escapes the first budget.
    std::uint64_t scalars = 100'000'000;
};

struct KiwiReader;

// The building walk builds a long list of records at the top of a message in stretches of this many
// records, side by side.
inline constexpr std::size_t kKiwiStretch = 1024;

// Where the checking walk met the start of each stretch of such a list, and its end: the position and
// the walk's counts there, so a stretch is built from its start as the whole walk would reach it.
struct KiwiWalkMark {
    std::size_t pos = 0;
    std::size_t next_message = 0;
    std::uint64_t budget = 0;
    std::uint64_t scalar_budget = 0;
};
struct KiwiListMarks {
    std::vector<KiwiWalkMark> marks;
};

// The checking walk reads such a list in pieces of about this many bytes side by side once its bytes
// make two or more; each piece from the first record start it finds, joined where its records meet.
inline constexpr std::size_t kKiwiCheckPiece = std::size_t{512} << 10;

// The blocks a decoded message's records, lists and long texts are placed in, freed together: a message
// of hundreds of thousands of small records is freed without a walk, and each layer's records lie
// together in the order the mapping reads them.
class KiwiArena {
public:
    KiwiArena() = default;
    KiwiArena(const KiwiArena&) = delete;
    KiwiArena& operator=(const KiwiArena&) = delete;

    // Room for `count` values of T, each default-constructed; none for 0. T must own nothing once
    // filled: the blocks are freed without ending what lies in them.
    template <class T>
    T* make(std::size_t count) {
        if (count == 0) return nullptr;
        T* at = static_cast<T*>(take(count * sizeof(T), alignof(T)));
        for (std::size_t i = 0; i < count; ++i) ::new (static_cast<void*>(at + i)) T();
        return at;
    }
    // A copy of the bytes.
    const std::uint8_t* copy(const std::uint8_t* bytes, std::size_t size);
    // The bytes its blocks hold.
    std::size_t reserved() const noexcept { return reserved_; }
    // Takes over another arena's blocks: what was placed there lives as long as this arena.
    void adopt(KiwiArena&& other);

private:
    void* take(std::size_t size, std::size_t align);
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t reserved_ = 0;
};

// The field tables of a reader, one per definition of the schema.
std::vector<std::vector<std::int32_t>> kiwi_field_places(const KiwiSchema& schema);

// The field or enum value of that number in definition `index` (which the schema must have); none
// when it has none.
const KiwiField* kiwi_field_of(const KiwiReader& reader, std::uint32_t index, std::uint64_t number) noexcept;

struct KiwiReader {
    const KiwiSchema& schema;
    KiwiCursor cursor;
    std::uint64_t budget;
    std::uint64_t scalar_budget;
    // Each message's field count in the order the messages start, which the checking walk records:
    // the building walk that follows reserves each record's exact size and fills it in place. A
    // record past these counts (the walk counts the first four million) grows as it is read and is
    // then trimmed to its size.
    std::vector<std::uint32_t> message_sizes;
    std::size_t next_message = 0;
    // Per definition, the place in its list of the first field (or enum value) of each number, -1 for
    // none: a record's fields are found without a scan of its definition, which for the node record
    // has hundreds. Empty for a definition whose numbers are too sparse for a table: it is scanned.
    std::vector<std::vector<std::int32_t>> field_places;
    // Where the building walk places what it builds; none for a tree of owned values.
    KiwiArena* arena = nullptr;
    // The long top-level lists the checking walk marked, in the order it met them; a building walk
    // into an arena given these builds their stretches in parallel.
    std::vector<KiwiListMarks> lists;
    // The bytes of a piece of a marked list the checking walk reads side by side.
    std::size_t check_piece = kKiwiCheckPiece;

    KiwiReader(const KiwiSchema& s, std::span<const std::uint8_t> data, const KiwiLimits& limits = {})
        : schema(s), cursor{data, 0}, budget(limits.values), scalar_budget(limits.scalars),
          field_places(kiwi_field_places(s)) {}
};

// Fails with "schema: ..." texts or "unexpected end of data"; bytes after the last definition are ignored.
[[nodiscard]] std::expected<KiwiSchema, std::string> decode_kiwi_schema(std::span<const std::uint8_t> bytes);

// One value of definition `index` at the reader's position, which it advances; depth 0 for the root.
[[nodiscard]] std::expected<KiwiValue, std::string> decode_kiwi_message(KiwiReader& reader, std::uint32_t index,
                                                                        std::uint32_t depth);

// The same walk as decode_kiwi_message, with the same budgets, texts and end position, building nothing.
[[nodiscard]] std::expected<void, std::string> check_kiwi_message(KiwiReader& reader, std::uint32_t index,
                                                                   std::uint32_t depth);

// A decoded message with the schema whose names it refers to and the arena its values are placed in:
// the three live and die together. The root and every value under it lend from the arena.
struct FigMessage {
    std::unique_ptr<const KiwiSchema> schema;
    std::unique_ptr<KiwiArena> arena;
    KiwiValue root;

    // Drops the tree and frees its arena (the schema stays).
    void release_tree() noexcept {
        root = KiwiValue();
        arena.reset();
    }
};

// The message chunk as a value of the schema's definition `Message` from position 0; "the schema has
// no Message definition" without one.
[[nodiscard]] std::expected<FigMessage, std::string> decode_fig_message(KiwiSchema schema,
                                                                         std::span<const std::uint8_t> message_chunk,
                                                                         const KiwiLimits& limits = {});

// The schema chunk decoded, then the message chunk as a value of its definition `Message` from
// position 0: ready for the import mapping. Errors are the decoders' texts, or "the schema has no
// Message definition".
[[nodiscard]] std::expected<FigMessage, std::string> decode_fig_payload(std::span<const std::uint8_t> schema_chunk,
                                                                         std::span<const std::uint8_t> message_chunk,
                                                                         const KiwiLimits& limits = {});

}  // namespace zelto
