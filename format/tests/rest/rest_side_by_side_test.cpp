// A page's top-level layers imported side by side give the document the walk in turn gives: the
// same nodes under the same ids, tables, styles, images and warnings with their counts, whether the
// pieces join or the page falls back to the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "mixed_layers.hpp"
#include "rest_support.hpp"
#include "rest/rest_tree.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {
namespace rest_side_by_side {

using namespace rest_test;

// Imports the same input twice, once walking the layers in turn and once splitting the top level
// into pieces, and requires equal documents and warnings. The last argument of import_rest_tree
// chooses the way: it is a layer count from which a page is split, so this largest value keeps the
// walk in turn and 1 asks for pieces. mixed_layers builds input full of links between layers, and
// expect_both_ways runs and compares both imports. The later tests set the threshold themselves,
// to lower the layer limit or to use an exported file.
constexpr std::uint64_t kInTurn = std::numeric_limits<std::uint64_t>::max();

void expect_same_document(const Document& got, const Document& want, const std::string& what) {
    // Equal counts, together with finding each wanted id below, mean that both documents hold
    // exactly the same ids.
    ASSERT_EQ(got.nodes.size(), want.nodes.size()) << what;
    for (auto [id, ref] : want.nodes) {
        const Node* n = doc_node(got, id);
        ASSERT_TRUE(n) << what << ": node " << id;
        // Compared inside EXPECT_TRUE, so that a failure prints the id and name from the message
        // and needs no printer for Node.
        EXPECT_TRUE(*n == *ref) << what << ": node " << id << " (" << ref->name << ")";
    }
    EXPECT_EQ(got.pages, want.pages) << what;
    EXPECT_EQ(got.name, want.name) << what;
    // The next free id must agree as well, or layers added after the import would be numbered
    // differently.
    EXPECT_EQ(got.next_id, want.next_id) << what;
    EXPECT_EQ(got.current_page, want.current_page) << what;
    // These tables are held through pointers; dereferencing compares their contents, as two
    // imports don't share the objects.
    EXPECT_EQ(*got.styles, *want.styles) << what;
    EXPECT_EQ(*got.variables, *want.variables) << what;
    EXPECT_EQ(*got.image_index, *want.image_index) << what;
}

void expect_same(const RestImported& side_by_side, const RestImported& in_turn, const std::string& what) {
    expect_same_document(side_by_side.document, in_turn.document, what);
    // The messages are compared as an ordered list with the counts in their text, so pieces must
    // merge repeats as well as keep the order.
    EXPECT_EQ(side_by_side.warnings, in_turn.warnings) << what;
}

RestImageLookup some_images() {
    return [](const std::string& ref) -> std::optional<std::vector<std::uint8_t>> {
        // Of the names img0 to img4 used below, img0 alone is found, so both the found and the
        // missing path are taken.
        if (ref.ends_with("0")) return test::png_header(4, 4);
        return std::nullopt;
    };
}

std::expected<RestImported, std::string> import_with(const Json& root, std::uint64_t side_by_side) {
    Flat f(root);
    // The root reference is taken in its own statement, because the order in which call arguments
    // are evaluated is not fixed and take() empties f.
    const FlatRef r = f.root();
    return import_rest_tree(std::move(f).take(), r, some_images(), nullptr, {}, {}, {}, side_by_side);
}

void expect_both_ways(const Json& root, const std::string& what) {
    // Each run flattens the JSON anew, since the import takes over the flat tree.
    auto in_turn = import_with(root, kInTurn);
    auto side_by_side = import_with(root, 1);
    ASSERT_TRUE(in_turn) << what << ": " << in_turn.error();
    ASSERT_TRUE(side_by_side) << what << ": " << side_by_side.error();
    expect_same(*side_by_side, *in_turn, what);
}

Json placed(Json layer) {
    // Puts the layer at (3, 4) without rotation. An existing transform is overwritten, while a
    // size already given is kept.
    layer["relativeTransform"] = Json::parse("[[1,0,3],[0,1,4]]");
    if (!layer.contains("size")) layer["size"] = Json{{"x", 10}, {"y", 20}};
    return layer;
}

// Layers of every kind the pieces must join as the walk would: ids numbered across pieces,
// instances and reactions naming layers of other pieces, styles first named in a later piece,
// component sets and swap defaults, overlays, images found and missing, groups fitted to their
// children, a chain past the depth limit and warnings raised in many pieces.
Json mixed_layers(int n, bool id_in_two_pieces, int distinct_warnings) {
    Json layers = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = fmt::format("1:{}", i);
        Json l;
        // The remainder spreads eleven shapes evenly, so in a long list every stretch of eleven
        // neighbours has one of each.
        switch (i % 11) {
            case 0:
                // The swap default names the component two further on: layer 0 names 1:22. Near
                // the end it wraps, and with 300 layers 286 gives 308, so 1:8, which is a frame
                // and not a component.
                l = {{"type", "COMPONENT"}, {"name", fmt::format("C{}", i)},
                     {"componentPropertyDefinitions",
                      {{"Label", {{"type", "TEXT"}, {"defaultValue", "x"}}},
                       {"Odd", {{"type", "MYSTERY"}}},
                       {"Swap", {{"type", "INSTANCE_SWAP"}, {"defaultValue", fmt::format("1:{}", (i + 22) % n)}}}}}};
                break;
            case 1:
                // Points ahead to a component that may be in a later piece: for layer 1, 33 / 11 *
                // 11 is 33. With 300 layers, layer 276 wraps to 1:8, so instances of something
                // that is no component are covered too.
                l = {{"type", "INSTANCE"}, {"componentId", fmt::format("1:{}", (i + 32) / 11 * 11 % n)}};
                break;
            case 2:
                l = {{"type", "COMPONENT_SET"},
                     {"componentPropertyDefinitions", {{"Size", {{"type", "VARIANT"}}}, {"On", {{"type", "BOOLEAN"}, {"defaultValue", "false"}}}}}};
                break;
            case 3:
                // The ellipse has no id and the rectangle gets one derived from the group's, so
                // both kinds of child are met.
                l = {{"type", "GROUP"},
                     {"children", Json::array({placed({{"type", "RECTANGLE"}, {"id", id + ":a"}}),
                                               placed({{"type", "ELLIPSE"}, {"styles", {{"fill", fmt::format("S:{}", i % 7)}}}})})}};
                break;
            case 4:
                // Counts down where the group counts up, so the styles are first named in a
                // different order. S:5 and S:6 are not in the table built below, which leaves some
                // names without a style.
                l = {{"type", "RECTANGLE"}, {"styles", {{"fill", fmt::format("S:{}", (n - i) % 7)}}},
                     {"fills", Json::array({{{"type", "IMAGE"}, {"imageRef", fmt::format("img{}", i % 5)}}})}};
                break;
            case 5:
                l = {{"type", "FRAME"}, {"transitionNodeID", fmt::format("1:{}", (i * 7) % n)},
                     {"overlayPositionType", "CENTER"},
                     {"interactions", Json::parse(R"([{"trigger":{"type":"ON_CLICK"},"actions":[{"type":"BACK"}]}])")},
                     {"children", Json::array({placed({{"type", "TEXT"}, {"characters", "hi"}})})}};
                break;
            case 6:
                l = {{"type", fmt::format("ODD{}", i % 3)}};
                break;
            case 7:
                l = {{"type", "STAR"}};
                break;
            case 8: {
                // Past the depth limit once, a few levels deep elsewhere.
                Json chain = placed({{"type", "FRAME"}});
                // The chain grows from the inside out. 258 rounds put 259 frames inside one
                // another; the other chains have 4.
                for (int d = 0; d < (i == 8 ? 258 : 3); ++d) {
                    Json outer = placed({{"type", "FRAME"}, {"children", Json::array()}});
                    outer["children"].push_back(std::move(chain));
                    chain = std::move(outer);
                }
                l = std::move(chain);
                break;
            }
            case 9:
                l = {{"type", "VECTOR"}, {"strokes", Json::array({{{"type", "SOLID"}, {"color", {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}}}})}};
                break;
            default:
                l = {{"type", "LINE"}, {"boundVariables", {{"opacity", {{"type", "VARIABLE_ALIAS"}, {"id", "V:1"}}}}}};
                break;
        }
        l["id"] = id;
        // The chain was placed while it was built.
        if (i % 11 != 8) l = placed(std::move(l));
        layers.push_back(std::move(l));
    }
    // The last layer takes the id of the first, so the links to 1:0 have two candidates, far apart
    // when the list is long.
    if (id_in_two_pieces) layers[n - 1]["id"] = "1:0";
    // One layer whose children raise more texts than a list holds, then a text already listed.
    if (distinct_warnings > 0) {
        Json frame = placed({{"type", "FRAME"}, {"children", Json::array()}});
        for (int w = 0; w < distinct_warnings; ++w) frame["children"].push_back(placed({{"type", fmt::format("KIND{}", w)}}));
        // The STAR layers come after all the new texts, so they test whether a text listed earlier
        // is still counted once the list is full.
        for (int w = 0; w < 3; ++w) frame["children"].push_back(placed({{"type", "STAR"}}));
        layers.push_back(std::move(frame));
    }
    Json styles = Json::object();
    for (int s = 0; s < 5; ++s) styles[fmt::format("S:{}", s)] = {{"name", fmt::format("Style {}", s)}, {"styleType", "FILL"}};
    Json root = one_page(std::move(layers), Json{{"flowStartingPoints", Json::parse(R"([{"nodeId":"1:5","name":"F"}])")}});
    root["styles"] = std::move(styles);
    // The second page uses 1:3 again, an id the first page has as well, so ids also clash between
    // pages.
    root["document"]["children"].push_back(Json{{"type", "CANVAS"}, {"name", "Second"},
                                                {"children", Json::array({placed({{"type", "FRAME"}, {"id", "1:3"}}),
                                                                          placed({{"type", "RECTANGLE"}, {"id", "2:1"}})})}});
    return root;
}

TEST(RestSideBySide, PiecesJoinAsTheWalkInTurn) {
    struct Case {
        const char* what;
        int layers;
        bool id_in_two_pieces;
        int distinct_warnings;
    } cases[] = {
        {"pieces join", 300, false, 0},
        {"few layers, a piece each", 5, false, 0},
        {"an id in two pieces", 300, true, 0},
        {"a full warning list", 300, false, 240},
    };
    for (const Case& c : cases) expect_both_ways(mixed_layers(c.layers, c.id_in_two_pieces, c.distinct_warnings), c.what);
}

// The layer limit lowered for the test: below the page's layers, the page is walked in turn, whether
// the top-level layers alone pass it or only with the layers inside them, met by the pieces as they
// go (in one piece, or told by many).
TEST(RestSideBySide, ALayerLimitWithinReachWalksInTurn) {
    struct Case {
        int layers;
        std::uint64_t limit;
        bool limited;
    } cases[] = {{200, 150, true}, {200, 400, true}, {200, 100000, false}, {4000, 4001, true}};
    for (const Case& c : cases) {
        const Json root = mixed_layers(c.layers, false, 0);
        const Flat canvas(root["document"]["children"][0]);
        const std::string what = fmt::format("{} layers, limit {}", c.layers, c.limit);
        std::vector<std::string> warnings[2];
        Document docs[2];
        // The page is imported directly and not through import_rest_tree, because the limit is a
        // field of RestImport that has to be set before the layers are read.
        for (int way = 0; way < 2; ++way) {
            RestImport im = fresh_import();
            im.max_layers = c.limit;
            im.side_by_side_layers = way == 0 ? kInTurn : 1;
            rest_import_page(im, canvas);
            warnings[way] = std::move(im.warnings).into_messages();
            docs[way] = std::move(im.document);
        }
        expect_same_document(docs[1], docs[0], what);
        EXPECT_EQ(warnings[1], warnings[0]) << what;
        const std::string note = fmt::format("the file has more than {} layers", c.limit);
        // Looking at one warning list is enough, as the two were just compared. The check makes
        // sure that the limit was really met, or really not, since equal results alone would not
        // show it.
        const bool limited = std::ranges::any_of(warnings[0], [&](const std::string& w) { return w.starts_with(note); });
        EXPECT_EQ(limited, c.limited) << what;
    }
}

TEST(RestSideBySide, AnExportedFileImportsAsInTurn) {
    const auto exported = export_fig_file(bench::mixed_document(3000), std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    const auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    const auto m = map_fig_message(file->message.root, "Mixed");
    std::expected<RestImported, std::string> out[2];
    for (int way = 0; way < 2; ++way) {
        FlatJson tree;
        // The tree is copied for each run, as the import takes it over; the networks, geometries
        // and records come from the same mapping both times.
        const FlatRef root = flat_copy(tree, FlatValue(m.file, m.root));
        out[way] = import_rest_tree(std::move(tree), root, no_images(), nullptr, m.networks, m.geometries, m.records,
                                    way == 0 ? kInTurn : kRestSideBySideLayers);
        ASSERT_TRUE(out[way]) << out[way].error();
    }
    expect_same(*out[1], *out[0], "the exported file");
    // Two empty documents would compare equal too, so the size shows that the layers really came
    // through the export.
    EXPECT_GE(out[0]->document.nodes.size(), 3000u);
}

}  // namespace rest_side_by_side
}  // namespace zelto
