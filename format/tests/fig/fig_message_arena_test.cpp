// A message decoded into an arena reads as the tree of owned values the plain decode builds, copies of its
// values outlive the arena, and the mapping reads both trees alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fig_writer_fixture.hpp"
#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/zip_member.hpp"
#include "zelto/base/json.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

const KiwiSchema& arena_schema() {
    static const KiwiSchema s = compile_schema_text(
                                    "enum E A=0 B=5\n"
                                    "struct P float x, float y, string t\n"
                                    "message M uint n=1, E e=2, P p=3, byte[] raw=4, uint[] list=5, M child=6, string s=7, "
                                    "P[] ps=8, M[] kids=9\n"
                                    "message Message M m=1\n")
                                    .value();
    return s;
}
std::uint32_t arena_m() { return *kiwi_find_definition(arena_schema(), "M"); }

void put_text(KiwiBytes& b, std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// M records of every field kind, texts short and long, valid and not, nested three deep.
KiwiBytes arena_message_bytes() {
    const std::string long_text(40, 'x');
    KiwiBytes b{0x01, 0x2A, 0x02, 0x05, 0x02, 0x09, 0x03, 0x7F, 0, 0, 0, 0};
    put_text(b, long_text);
    b.insert(b.end(), {0x04, 0x03, 0xAA, 0xBB, 0xCC, 0x04, 0x00, 0x05, 0x02, 0x01, 0x02, 0x05, 0x00, 0x07});
    put_text(b, "hi");
    b.push_back(0x07);
    put_text(b, std::string(30, 'y') + "\xC3\x28");  // long and invalid: mended
    b.push_back(0x07);
    put_text(b, "\xFF");
    b.insert(b.end(), {0x08, 0x02, 0x00, 0x00});
    put_text(b, "");
    b.insert(b.end(), {0x00, 0x00});
    put_text(b, long_text);
    // child: a record with its own kids
    b.insert(b.end(), {0x06, 0x01, 0x07, 0x09, 0x02, 0x01, 0x01, 0x00, 0x07});
    put_text(b, long_text + "z");
    b.insert(b.end(), {0x00, 0x00, 0x09, 0x00, 0x00});
    return b;
}

struct ArenaDecoded {
    std::unique_ptr<KiwiArena> arena;
    KiwiValue root;
    std::size_t end = 0;
};

// Decoded into an arena after the checking walk, which counted the first `counted` records' fields (the
// rest are read as a record past the counted ones); its marked lists built side by side when `marked`.
std::expected<ArenaDecoded, std::string> decode_in_arena(const KiwiBytes& b, std::size_t counted, bool marked = false,
                                                         const KiwiLimits& limits = {}) {
    KiwiReader checker(arena_schema(), b, limits);
    if (auto ok = check_kiwi_message(checker, arena_m(), 0); !ok) return std::unexpected(ok.error());
    ArenaDecoded d{std::make_unique<KiwiArena>(), {}, 0};
    KiwiReader reader(arena_schema(), b, limits);
    reader.message_sizes = checker.message_sizes;
    if (marked) reader.lists = checker.lists;
    if (reader.message_sizes.size() > counted) reader.message_sizes.resize(counted);
    reader.arena = d.arena.get();
    auto root = decode_kiwi_message(reader, arena_m(), 0);
    if (!root) return std::unexpected(root.error());
    d.root = std::move(*root);
    d.end = reader.cursor.pos;
    return d;
}

TEST(FigMessageArena, ReadsAsTheOwnedTree) {
    const KiwiBytes b = arena_message_bytes();
    KiwiReader plain(arena_schema(), b);
    auto owned = decode_kiwi_message(plain, arena_m(), 0);
    ASSERT_TRUE(owned) << owned.error();
    const std::string want = kiwi_value_debug(*owned);
    ASSERT_NE(want.find(std::string(40, 'x')), std::string::npos);
    for (const std::size_t counted : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
        auto d = decode_in_arena(b, counted);
        ASSERT_TRUE(d) << counted << ": " << d.error();
        EXPECT_EQ(kiwi_value_debug(d->root), want) << counted << " records counted";
        EXPECT_TRUE(d->root == *owned) << counted;
        EXPECT_EQ(d->end, plain.cursor.pos) << counted;
        EXPECT_GT(d->arena->reserved(), 0u);
    }
}

void put_count(KiwiBytes& b, std::uint32_t n) {
    for (; n >= 0x80; n >>= 7) b.push_back(static_cast<std::uint8_t>(n | 0x80));
    b.push_back(static_cast<std::uint8_t>(n));
}

// A record list and a struct list long enough to be built in stretches, records of both sizes mixed so
// stretches start anywhere in the bytes, then fields after the lists.
KiwiBytes long_lists_bytes() {
    const KiwiBytes full = arena_message_bytes();
    constexpr std::uint32_t kKids = 2 * kKiwiStretch + 37;
    constexpr std::uint32_t kPoints = 3 * kKiwiStretch;
    KiwiBytes b{0x09};
    put_count(b, kKids);
    for (std::uint32_t i = 0; i < kKids; ++i) {
        if (i % 3 == 0) {
            b.insert(b.end(), full.begin(), full.end());
        } else {
            b.insert(b.end(), {0x01, static_cast<std::uint8_t>(i & 0x7F), 0x07});
            put_text(b, std::string(i % 40, 'k'));
            b.push_back(0x00);
        }
    }
    b.push_back(0x08);
    put_count(b, kPoints);
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        b.insert(b.end(), {0x00, 0x00});
        put_text(b, i % 2 ? "p" : std::string(30, 'q'));
    }
    b.push_back(0x07);
    put_text(b, std::string(50, 'e'));
    b.insert(b.end(), {0x01, 0x2A, 0x00});
    return b;
}

// Long lists at the top built side by side read as the list built in order: every record, its place in
// the tree, the fields after the lists, the end position, and budgets that the whole walk just meets.
TEST(FigMessageArena, LongListsBuiltInStretchesReadAsBuiltInOrder) {
    const KiwiBytes b = long_lists_bytes();
    KiwiReader plain(arena_schema(), b);
    auto owned = decode_kiwi_message(plain, arena_m(), 0);
    ASSERT_TRUE(owned) << owned.error();
    ASSERT_EQ(plain.cursor.pos, b.size());
    KiwiReader checker(arena_schema(), b);
    ASSERT_TRUE(check_kiwi_message(checker, arena_m(), 0));
    ASSERT_EQ(checker.lists.size(), 2u);
    EXPECT_EQ(checker.lists[0].marks.size(), 4u);
    EXPECT_EQ(checker.lists[1].marks.size(), 4u);
    const KiwiLimits just{KiwiLimits{}.values - checker.budget, KiwiLimits{}.scalars - checker.scalar_budget};
    struct Case {
        const char* what;
        std::size_t counted;
        KiwiLimits limits;
    };
    const Case cases[] = {
        {"every record counted", 1'000'000, {}},
        {"counts run out in the second stretch", kKiwiStretch + 500, {}},
        {"no record counted", 0, {}},
        {"budgets just met", 1'000'000, just},
    };
    for (const Case& c : cases) {
        auto in_order = decode_in_arena(b, c.counted, false, c.limits);
        auto stretched = decode_in_arena(b, c.counted, true, c.limits);
        ASSERT_TRUE(in_order) << c.what << ": " << in_order.error();
        ASSERT_TRUE(stretched) << c.what << ": " << stretched.error();
        EXPECT_TRUE(stretched->root == *owned) << c.what;
        EXPECT_TRUE(stretched->root == in_order->root) << c.what;
        EXPECT_EQ(stretched->end, b.size()) << c.what;
        const KiwiValue* last = stretched->root.find("s");
        ASSERT_NE(last, nullptr) << c.what;
        EXPECT_EQ(kiwi_value_debug(*last), kiwi_value_debug(*owned->find("s"))) << c.what;
    }
    // One value short of the budget: refused by the checking walk, before anything is built.
    const KiwiLimits short_one{just.values - 1, just.scalars};
    auto refused = decode_in_arena(b, 1'000'000, true, short_one);
    ASSERT_FALSE(refused);
    KiwiBytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() - 60));
    KiwiReader cut_plain(arena_schema(), cut);
    auto cut_want = decode_kiwi_message(cut_plain, arena_m(), 0);
    ASSERT_FALSE(cut_want);
    auto cut_got = decode_in_arena(cut, 1'000'000, true);
    ASSERT_FALSE(cut_got);
    EXPECT_EQ(cut_got.error(), cut_want.error());
}

// An exported file of a few thousand layers: its node list is built in stretches by the read, and the tree
// is the one the building walk makes in order from the same chunk.
TEST(FigMessageArena, AFileReadInStretchesReadsAsReadInOrder) {
    fig_test::PageDoc d;
    for (int f = 0; f < 30; ++f) {
        const NodeId frame = d.add(FrameKind{}, "frame " + std::to_string(f), 300, 200);
        for (int i = 0; i < 90; ++i) {
            if (i % 3 == 0) {
                TextData text;
                text.characters = "line " + std::to_string(f * 100 + i);
                d.add(text, "text", 80, 20, frame);
            } else {
                d.add(i % 2 ? NodeKind{RectangleKind{}} : NodeKind{EllipseKind{}}, "shape " + std::to_string(i), i, 10, frame);
            }
        }
    }
    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();

    auto archive = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(exported->bytes));
    ASSERT_TRUE(archive);
    auto canvas = read_zip_member(*archive, "canvas.fig", kFigMemberMax);
    ASSERT_TRUE(canvas);
    auto chunks = fig_split_chunks(*canvas);
    ASSERT_TRUE(chunks) << chunks.error();
    auto schema_bytes = fig_inflate_chunk((*chunks)[0], FigReadLimits{}.chunk);
    auto message_bytes = fig_inflate_chunk((*chunks)[1], FigReadLimits{}.chunk);
    ASSERT_TRUE(schema_bytes && message_bytes);
    auto schema = decode_kiwi_schema(*schema_bytes);
    ASSERT_TRUE(schema) << schema.error();
    const auto message = kiwi_find_definition(*schema, "Message");
    ASSERT_TRUE(message);
    KiwiReader checker(*schema, *message_bytes);
    ASSERT_TRUE(check_kiwi_message(checker, *message, 0));
    ASSERT_FALSE(checker.lists.empty());
    KiwiArena arena;
    KiwiReader reader(*schema, *message_bytes);
    reader.message_sizes = std::move(checker.message_sizes);
    reader.arena = &arena;
    auto in_order = decode_kiwi_message(reader, *message, 0);
    ASSERT_TRUE(in_order) << in_order.error();
    const KiwiValue* nodes = file->message.root.find("nodeChanges");
    ASSERT_NE(nodes, nullptr);
    EXPECT_GT(nodes->items().size(), 2 * kKiwiStretch);
    EXPECT_TRUE(file->message.root == *in_order);
}

// Records whose byte arrays hold whole encoded records (a piece that starts in one reads a run of records
// that aren't the list's), zero-filled structs, then a long byte array after the lists, so the last pieces
// start past the lists' end. A record of the list may carry a field its record has none of.
KiwiBytes lure_lists_bytes(std::optional<std::uint32_t> fault_at = std::nullopt) {
    KiwiBytes inner;
    for (int i = 0; i < 12; ++i) {
        inner.insert(inner.end(), {0x01, static_cast<std::uint8_t>(i), 0x07});
        put_text(inner, std::string(20 + i, 'r'));
        inner.push_back(0x00);
    }
    constexpr std::uint32_t kKids = 5 * kKiwiStretch + 3;
    KiwiBytes b{0x09};
    put_count(b, kKids);
    for (std::uint32_t i = 0; i < kKids; ++i) {
        b.insert(b.end(), {0x01, static_cast<std::uint8_t>(i & 0x7F)});
        if (i % 4 == 0) {
            b.push_back(0x04);
            put_count(b, static_cast<std::uint32_t>(inner.size()));
            b.insert(b.end(), inner.begin(), inner.end());
        }
        if (i % 7 == 0) b.insert(b.end(), {0x08, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        b.push_back(fault_at == i ? 0x0D : 0x07);
        put_text(b, std::string(i % 50, 'k'));
        b.push_back(0x00);
    }
    b.push_back(0x04);
    put_count(b, 30000);
    for (int i = 0; i < 30000; ++i) b.push_back(inner[static_cast<std::size_t>(i) % inner.size()]);
    b.insert(b.end(), {0x01, 0x2A, 0x00});
    return b;
}

constexpr std::size_t kInOrder = std::numeric_limits<std::size_t>::max();

struct Checked {
    bool ok = false;
    std::string error;
    std::vector<std::vector<KiwiWalkMark>> marks;
    std::vector<std::uint32_t> sizes;
    std::size_t end = 0;
    std::uint64_t budget = 0;
    std::uint64_t scalar_budget = 0;
};

Checked check_in_pieces_of(const KiwiBytes& b, std::size_t piece, const KiwiLimits& limits = {}) {
    KiwiReader checker(arena_schema(), b, limits);
    checker.check_piece = piece;
    auto ok = check_kiwi_message(checker, arena_m(), 0);
    Checked c{ok.has_value(), ok ? std::string() : ok.error(), {}, checker.message_sizes, checker.cursor.pos,
              checker.budget, checker.scalar_budget};
    for (const auto& list : checker.lists) c.marks.push_back(list.marks);
    return c;
}

bool same_marks(const std::vector<std::vector<KiwiWalkMark>>& a, const std::vector<std::vector<KiwiWalkMark>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (std::size_t j = 0; j < a[i].size(); ++j) {
            const KiwiWalkMark& x = a[i][j];
            const KiwiWalkMark& y = b[i][j];
            if (x.pos != y.pos || x.next_message != y.next_message || x.budget != y.budget ||
                x.scalar_budget != y.scalar_budget)
                return false;
        }
    }
    return true;
}

// The checking walk reading a long list in pieces side by side leaves the marks, counts, budgets, end and
// faults the walk in order does, wherever the pieces start: in records, in byte arrays holding records, in
// zeros, past the lists.
TEST(FigMessageArena, ALongListCheckedInPiecesChecksAsInOrder) {
    const KiwiBytes lists = long_lists_bytes();
    const KiwiBytes lure = lure_lists_bytes();
    const Checked lure_whole = check_in_pieces_of(lure, kInOrder);
    ASSERT_TRUE(lure_whole.ok) << lure_whole.error;
    const KiwiLimits lure_just{KiwiLimits{}.values - lure_whole.budget, KiwiLimits{}.scalars - lure_whole.scalar_budget};
    const KiwiBytes far_fault = lure_lists_bytes(4 * kKiwiStretch + 100);
    KiwiBytes cut(lure.begin(), lure.begin() + static_cast<std::ptrdiff_t>(lure.size() / 2));
    KiwiBytes bad_count = lure;
    bad_count[1] = 0xFF;  // the list's count grows past its records: the walk reads on into what follows
    struct Case {
        const char* what;
        const KiwiBytes* bytes;
        KiwiLimits limits;
    };
    const Case cases[] = {
        {"mixed records and structs", &lists, {}},
        {"records holding records", &lure, {}},
        {"budgets just met", &lure, lure_just},
        {"one value short", &lure, {lure_just.values - 1, lure_just.scalars}},
        {"one slot short", &lure, {lure_just.values, lure_just.scalars - 1}},
        {"values run out halfway through the list", &lure, {lure_just.values / 2, lure_just.scalars}},
        {"slots run out halfway through the list", &lure, {lure_just.values, lure_just.scalars / 2}},
        {"a fault late in the list", &far_fault, {}},
        {"cut halfway", &cut, {}},
        {"a count past the records", &bad_count, {}},
    };
    for (const Case& c : cases) {
        const Checked want = check_in_pieces_of(*c.bytes, kInOrder, c.limits);
        for (const std::size_t piece : {std::size_t{256}, std::size_t{1000}, std::size_t{4096}, std::size_t{20000}}) {
            const Checked got = check_in_pieces_of(*c.bytes, piece, c.limits);
            EXPECT_EQ(got.ok, want.ok) << c.what << ", pieces of " << piece;
            EXPECT_EQ(got.error, want.error) << c.what << ", pieces of " << piece;
            if (!want.ok || !got.ok) continue;
            EXPECT_TRUE(same_marks(got.marks, want.marks)) << c.what << ", pieces of " << piece;
            EXPECT_EQ(got.sizes, want.sizes) << c.what << ", pieces of " << piece;
            EXPECT_EQ(got.end, want.end) << c.what << ", pieces of " << piece;
            EXPECT_EQ(got.budget, want.budget) << c.what << ", pieces of " << piece;
            EXPECT_EQ(got.scalar_budget, want.scalar_budget) << c.what << ", pieces of " << piece;
        }
    }
    EXPECT_FALSE(check_in_pieces_of(far_fault, kInOrder).ok);
    EXPECT_FALSE(check_in_pieces_of(lure, kInOrder, {lure_just.values - 1, lure_just.scalars}).ok);
    EXPECT_FALSE(check_in_pieces_of(lure, kInOrder, {lure_just.values / 2, lure_just.scalars}).ok);
    // The tree built from marks left by the pieces is the one built in order.
    KiwiReader plain(arena_schema(), lure);
    auto owned = decode_kiwi_message(plain, arena_m(), 0);
    ASSERT_TRUE(owned) << owned.error();
    KiwiReader checker(arena_schema(), lure);
    checker.check_piece = 1000;
    ASSERT_TRUE(check_kiwi_message(checker, arena_m(), 0));
    KiwiArena arena;
    KiwiReader reader(arena_schema(), lure);
    reader.message_sizes = std::move(checker.message_sizes);
    reader.lists = std::move(checker.lists);
    reader.arena = &arena;
    auto built = decode_kiwi_message(reader, arena_m(), 0);
    ASSERT_TRUE(built) << built.error();
    EXPECT_TRUE(*built == *owned);
    EXPECT_EQ(reader.cursor.pos, lure.size());
}

TEST(FigMessageArena, RefusesWithThePlainTexts) {
    struct Case {
        const char* what;
        KiwiBytes bytes;
    };
    const Case cases[] = {
        {"unknown field", {0x0D, 0x00}},
        {"byte array longer than the data", {0x04, 0x05, 1, 2, 3, 4}},
        {"cut inside a nested record", {0x06, 0x07, 'a', 'b'}},
        {"cut inside a struct list", {0x08, 0x02, 0x00, 0x00, 0x00}},
        {"unterminated long text", {0x07, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
                                    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}},
    };
    for (const Case& c : cases) {
        KiwiReader plain(arena_schema(), c.bytes);
        auto want = decode_kiwi_message(plain, arena_m(), 0);
        ASSERT_FALSE(want) << c.what;
        // Without the checking walk's counts: the building walk itself meets the fault.
        KiwiArena arena;
        KiwiReader reader(arena_schema(), c.bytes);
        reader.arena = &arena;
        auto got = decode_kiwi_message(reader, arena_m(), 0);
        ASSERT_FALSE(got) << c.what;
        EXPECT_EQ(got.error(), want.error()) << c.what;
    }
}

TEST(FigMessageArena, CopiesAndChangedValuesOwnTheirOwn) {
    auto d = decode_in_arena(arena_message_bytes(), 1000);
    ASSERT_TRUE(d) << d.error();
    const std::string want = kiwi_value_debug(d->root);
    KiwiValue copy = d->root;
    KiwiValue child = *d->root.find("child");
    // Changing a lent record copies it first: the arena's tree stays as decoded.
    KiwiValue changed = d->root;
    KiwiValue lent = std::move(d->root);
    lent.entries().push_back({"n", KiwiValue::uint(7)});
    EXPECT_EQ(lent.entries().size(), copy.entries().size() + 1);
    d->arena.reset();
    EXPECT_EQ(kiwi_value_debug(copy), want);
    EXPECT_EQ(kiwi_value_debug(changed), want);
    ASSERT_TRUE(child.is(KiwiValue::Kind::Object));
    EXPECT_NE(kiwi_value_debug(child).find(std::string(40, 'x') + "z"), std::string::npos);
    EXPECT_TRUE(lent.entries().back().value == KiwiValue::uint(7));
}

// The hand-written fixture exported and read back: its message mapped from the arena and from an owned
// copy gives the same tree and warnings.
TEST(FigMessageArena, TheMappingReadsTheArenaAsAnOwnedCopy) {
    std::ifstream in(std::filesystem::path(ZELTO_TEST_DATA_DIR) / "handwritten.json", std::ios::binary);
    const std::vector<std::uint8_t> text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto native = file_open_native(text);
    ASSERT_TRUE(native) << native.error().text;
    auto exported = export_fig_file(native->document, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(file->message.arena);
    const KiwiValue owned = file->message.root;
    auto from_arena = map_fig_message(file->message.root, "F");
    file->message.release_tree();
    auto from_owned = map_fig_message(owned, "F");
    const Json a = from_arena.file.to_json(from_arena.root);
    const Json b = from_owned.file.to_json(from_owned.root);
    ASSERT_GT(a.dump().size(), 1000u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(from_arena.warnings, from_owned.warnings);
    EXPECT_EQ(from_arena.networks.size(), from_owned.networks.size());
    EXPECT_EQ(from_arena.geometries.size(), from_owned.geometries.size());
}

}  // namespace
}  // namespace zelto
