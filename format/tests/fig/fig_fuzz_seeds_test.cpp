// The seeds of the geometry and mapping fuzz targets are built here from the mapping tests' worked values and
// must equal the files in format/fuzz/corpus/<target>. ZELTO_WRITE_FUZZ_SEEDS=1 writes them there instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

using namespace figtest;

// Writes the low byte first whatever the machine's own order: 3 becomes 03 00 00 00.
void put_u32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_f32(Bytes& b, float v) {
    std::uint32_t bits;
    // Copies the bits unchanged, without converting the number: 10 is 0x41200000 and goes out as
    // 00 00 20 41, as in kPath.
    std::memcpy(&bits, &v, 4);
    put_u32(b, bits);
}

// "M 0 0 L 10 0 Z", and a move cut off after its first coordinate.
const Bytes kPath{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x00, 0x20, 0x41, 0, 0, 0, 0, 0x00};
// One command byte and the four bytes of x; the y that should follow is absent, so the decoder
// runs out in the middle of a command.
const Bytes kDamagedPath{0x01, 0, 0, 0, 0};

// A triangle: three points, three segments (the first with tangents), one region of one loop.
Bytes triangle() {
    // The blob is 156 bytes: 12 for the three counts, 3 * 12 for the points, 3 * 28 for the
    // segments and 24 for the region. damaged_triangle relies on these sizes.
    Bytes b;
    for (std::uint32_t v : {3u, 3u, 1u}) put_u32(b, v);
    for (auto [x, y] : {std::pair{10.f, 10.f}, {20.f, 10.f}, {10.f, 20.f}}) {
        put_u32(b, 0);
        put_f32(b, x);
        put_f32(b, y);
    }
    const float tangents[3][2] = {{2, 1}, {0, 0}, {0, 0}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        put_u32(b, 0);
        put_u32(b, i);
        put_f32(b, tangents[i][0]);
        put_f32(b, tangents[i][1]);
        // The end of each segment is the start of the next, and the remainder brings the third
        // back to point 0, which closes the loop.
        put_u32(b, (i + 1) % 3);
        put_f32(b, 0);
        put_f32(b, 0);
    }
    // The last four numbers are the loop: its length 3, then the segments 0, 1 and 2.
    for (std::uint32_t v : {1u, 1u, 3u, 0u, 1u, 2u}) put_u32(b, v);
    return b;
}

// A segment whose end names a fourth point of three.
Bytes damaged_triangle() {
    Bytes b = triangle();
    // The segments start at 12 + 3 * 12 = 48, and a segment's end point lies 16 bytes in, after
    // one number, the start and the first tangent. Byte 64 is therefore the low byte of the first
    // segment's end: it goes from 1 to 3, while valid points are 0 to 2.
    b[12 + 3 * 12 + 16] = 3;
    return b;
}

// The fuzz target's input: one byte for the blob's length, the blob, then a message of the export schema.
Bytes map_input(const Bytes& blob, const KiwiValue& message) {
    static const auto schema = compile_schema_text(fig_export_schema_text());
    // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(schema) << schema.error();
    // The length has to fit in one byte, so a blob may have at most 255 bytes; the largest one
    // here has 156.
    Bytes out{static_cast<std::uint8_t>(blob.size())};
    out.insert(out.end(), blob.begin(), blob.end());
    // The message is appended to out behind the blob, with no length of its own: it runs to the
    // end of the input.
    const auto encoded = encode_kiwi_message(*schema, *kiwi_find_definition(*schema, "Message"), message, out, 0);
    EXPECT_TRUE(encoded) << encoded.error();
    return out;
}

KiwiValue page_of(std::vector<KiwiValue> layers) {
    KiwiValue m = one_page(std::move(layers));
    // The type goes in front of the entries that one_page made, so it is the message's first
    // field.
    m.entries().insert(m.entries().begin(), {"type", en("NODE_CHANGES")});
    return m;
}

KiwiValue path_vector() {
    // commandsBlob 0 is an index into the message's blobs. The message has none itself;
    // map_as_the_target_does adds the seed's blob as the single entry, so one message serves both
    // the whole and the damaged path.
    return page_of({node(10, "VECTOR", 1, "a", {{"name", s("line")}, {"size", vec(10, 0)},
                                                {"fillGeometry", arr({obj({{"windingRule", en("NONZERO")}, {"commandsBlob", u(0)}})})}})});
}

KiwiValue network_vector() {
    // Refers to blob 0 in the same way, but as a network. The normalized size equals the layer's
    // size, so no scaling is involved.
    return page_of({node(10, "VECTOR", 1, "a", {{"name", s("triangle")}, {"size", vec(10, 10)},
                                                {"vectorData", obj({{"vectorNetworkBlob", u(0)}, {"normalizedSize", vec(10, 10)}})}})});
}

// A component with a rectangle, an instance renaming it, and a nested instance inside a second component.
KiwiValue instances() {
    // Builds the link to a main component with one override: path lists the layers to go through,
    // outermost first, and name is the new name for the last of them.
    auto symbol = [](std::uint64_t main, std::vector<std::uint64_t> path, std::string name) {
        std::vector<KiwiValue> guids;
        for (auto p : path) guids.push_back(guid(1, p));
        return obj({{"symbolID", guid(1, main)},
                    {"symbolOverrides", arr({obj({{"guidPath", obj({{"guids", arr(std::move(guids))}})}, {"name", s(std::move(name))}})})}});
    };
    // Instance 20 renames rectangle 11 directly, with the path 11. Instance 40 shows component 30,
    // whose own instance 31 already renames 11, so its path is 31 then 11 and reaches through two
    // levels.
    return page_of({node(10, "SYMBOL", 1, "a", {{"name", s("Button")}, {"size", vec(50, 20)}}),
                    node(11, "RECTANGLE", 10, "a", {{"name", s("bg")}, {"size", vec(50, 20)}}),
                    node(20, "INSTANCE", 1, "b", {{"name", s("Copy")}, {"symbolData", symbol(10, {11}, "renamed")}}),
                    node(30, "SYMBOL", 1, "c", {{"name", s("Card")}}),
                    node(31, "INSTANCE", 30, "a", {{"name", s("Inner")}, {"symbolData", symbol(10, {11}, "inner")}}),
                    node(40, "INSTANCE", 1, "d", {{"name", s("Outer")}, {"symbolData", symbol(30, {31, 11}, "outer")}})});
}

// target and name together give the file's place. The name alone is used to find a seed in the
// second test, so a name looked up there must not be repeated under another target.
struct Seed {
    const char* target;
    const char* name;
    Bytes bytes;
};

std::vector<Seed> seeds() {
    return {
        {"fig_path_blob", "line", kPath},
        {"fig_path_blob", "damaged", kDamagedPath},
        {"fig_network_blob", "triangle", triangle()},
        {"fig_network_blob", "damaged", damaged_triangle()},
        {"fig_map", "path_vector", map_input(kPath, path_vector())},
        {"fig_map", "damaged_path_vector", map_input(kDamagedPath, path_vector())},
        {"fig_map", "network_vector", map_input(triangle(), network_vector())},
        {"fig_map", "instances", map_input({}, instances())},
    };
}

std::filesystem::path seed_path(const Seed& s) {
    return std::filesystem::path(ZELTO_SOURCE_DIR) / "format/fuzz/corpus" / s.target / s.name;
}

// The mapping the fuzz target does with its input, with the default limits.
std::optional<FigMapped> map_as_the_target_does(const Bytes& input) {
    // Takes apart what map_input put together: the first byte is the blob's length, and the
    // message starts at 1 + that length. The input must therefore not be empty.
    static const auto schema = compile_schema_text(fig_export_schema_text());
    const std::size_t blob = input[0];
    KiwiReader reader(*schema, std::span<const std::uint8_t>(input).subspan(1 + blob));
    auto value = decode_kiwi_message(reader, *kiwi_find_definition(*schema, "Message"), 0);
    if (!value) return std::nullopt;
    // Added even when the blob is empty, as for the instances seed; index 0 then names a blob
    // without bytes.
    value->entries().push_back(
        {"blobs", arr({obj({{"bytes", KiwiValue::bytes(Bytes(input.begin() + 1, input.begin() + 1 + static_cast<long>(blob)))}})})});
    return map_fig_message(*value, "Seed");
}

TEST(FigFuzzSeeds, TheCommittedSeedsAreTheWorkedValues) {
    // Only the variable's presence counts, not its value, so setting it to 0 writes the files too.
    const bool write = std::getenv("ZELTO_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& s : seeds()) {
        const auto path = seed_path(s);
        if (write) {
            std::filesystem::create_directories(path.parent_path());
            // The stream is a temporary, closed at the end of this statement, so the bytes are on
            // file before they are read back below.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        // A missing file ends the test here, while a differing one further down is reported and
        // the loop goes on to the next seed.
        ASSERT_TRUE(in) << path << " is missing: run with ZELTO_WRITE_FUZZ_SEEDS=1";
        const Bytes committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(committed, s.bytes) << path << " differs from what this test builds";
    }
}

// Guards against seeds that match their files but no longer exercise anything: whole ones must
// decode fully and damaged ones must be noticed as damaged.
TEST(FigFuzzSeeds, EachSeedReachesTheCaseItIsNamedFor) {
    EXPECT_EQ(fig_path_svg(*fig_path_decode(kPath).path), "M 0 0 L 10 0 Z");
    EXPECT_TRUE(fig_path_decode(kDamagedPath).damaged);

    const FigNetwork net = fig_network_blob(triangle());
    // Checked first, since the counts below mean little for a damaged network.
    ASSERT_FALSE(net.damaged);
    EXPECT_EQ(net.vertices.size(), 3u);
    EXPECT_EQ(net.segments.size(), 3u);
    ASSERT_EQ(net.regions.size(), 1u);
    EXPECT_TRUE(fig_network_blob(damaged_triangle()).damaged);

    struct Case {
        const char* name;
        std::vector<std::string> warnings;
    };
    // The damaged path gives two warnings, one for the skipped geometry and one because the vector
    // then has none left. The other seeds must map without a warning.
    const Case cases[] = {
        {"path_vector", {}},
        {"damaged_path_vector", {"damaged vector geometry was skipped", "vectors without geometry are empty"}},
        {"network_vector", {}},
        {"instances", {}},
    };
    // Kept in a variable because the iterators found below point into it.
    const auto all = seeds();
    for (const Case& c : cases) {
        const auto seed = std::find_if(all.begin(), all.end(), [&](const Seed& s) { return std::string(s.name) == c.name; });
        ASSERT_NE(seed, all.end());
        const auto mapped = map_as_the_target_does(seed->bytes);
        ASSERT_TRUE(mapped) << c.name << " does not decode";
        EXPECT_EQ(mapped->warnings, c.warnings) << c.name;
    }
}

}  // namespace
}  // namespace zelto
