/*
 * Checks the .fig writer from single values up to whole packages. The writer tests set up a
 * FigWriter for a small document, run fig_write_document, and then read both the returned message
 * and the tables and warnings the run leaves on the writer. The export tests call export_fig_file,
 * read the package back and compare it with the message a fresh FigWriter gives for the same
 * document. The last part builds documents of several thousand layers and requires exports on two
 * and four threads to match the one-thread export in bytes and warnings.
 */
#include "zelto/format/fig/fig_export.hpp"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/fig_writer.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

// A failed creation is recorded and the test goes on with id 0. EXPECT is used because a gtest
// ASSERT can't be placed in a function that returns a value.
NodeId add(Document& doc, NodeId parent, NodeKind kind, std::string name) {
    auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, 10, 10);
    EXPECT_TRUE(id);
    return id ? *id : 0;
}

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Name, type, parent local id and position of every node change, as a reader rebuilds the tree.
std::vector<std::string> tree_of(const KiwiValue& root) {
    std::vector<std::string> out;
    // The found fields are dereferenced directly, so each node change must carry a guid, a type
    // and a name; only parentIndex may be absent.
    for (const auto& n : root.find("nodeChanges")->items()) {
        const auto* parent = n.find("parentIndex");
        std::string where = "root";
        // A node without parentIndex prints as "root". Otherwise the form is
        // session:local@position, so "FRAME Frame 2 1:1@!!!!" is local id 2, first under the node
        // with GUID 1:1.
        if (parent)
            where = std::to_string(parent->find("guid")->find("sessionID")->as_uint()) + ":" +
                    std::to_string(parent->find("guid")->find("localID")->as_uint()) + "@" +
                    std::string(parent->find("position")->as_str());
        out.push_back(std::string(n.find("type")->enum_name()) + " " + std::string(n.find("name")->as_str()) + " " +
                      std::to_string(n.find("guid")->find("localID")->as_uint()) + " " + where);
    }
    return out;
}

// Positions are four base-94 digits, from '!' for 0 to '~' for 93, most significant first. 94 is 1
// * 94 + 0, hence "!!\"!", and the last one that fits is 94^4 - 1 = 78,074,895.
TEST(FigWriterValues, PositionStringsAndFloats) {
    EXPECT_EQ(fig_position_string(0), "!!!!");
    EXPECT_EQ(fig_position_string(1), "!!!\"");
    EXPECT_EQ(fig_position_string(93), "!!!~");
    EXPECT_EQ(fig_position_string(94), "!!\"!");
    EXPECT_EQ(fig_position_string(78'074'895), "~~~~");
    // Siblings are ordered by comparing these strings, so the text order has to agree with the
    // numeric order where a digit carries over.
    EXPECT_LT(fig_position_string(93), fig_position_string(94));
    // NaN and infinity become 0, while a finite value of too great a size is clamped to 1e30 with
    // its sign kept. The two rules differ: infinity doesn't end up at the clamp.
    EXPECT_EQ(fig_float(std::nan("")), 0.0f);
    EXPECT_EQ(fig_float(INFINITY), 0.0f);
    EXPECT_EQ(fig_float(1e40), 1e30f);
    EXPECT_EQ(fig_float(-1e40), -1e30f);
    EXPECT_EQ(fig_float(0.1), 0.1f);
}

TEST(FigWriterValues, GuidsForNodesNeedEveryId) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    // The ids are set by hand so the lookup can be tested without walking a document. The map goes
    // from node id to the localID of the GUID; the sessionID of a layer is 1.
    w.layer_ids = {{5, 1}, {6, 2}};
    const std::vector<NodeId> both{5, 6};
    auto guids = fig_guids_for_nodes(both, w);
    ASSERT_TRUE(guids);
    EXPECT_EQ(kiwi_value_debug((*guids)[1]), "Object([(\"sessionID\", Uint(1)), (\"localID\", Uint(2))])");
    const std::vector<NodeId> one_missing{5, 7};
    // Node 7 has no id, and that refuses the whole list instead of returning a shorter one that
    // would silently lose a target.
    EXPECT_FALSE(fig_guids_for_nodes(one_missing, w));
    // An empty list is a success with no GUIDs, which differs from the refusal above.
    EXPECT_TRUE(fig_guids_for_nodes({}, w)->empty());
}

TEST(FigWriterValues, BlobsShareIndexesAndStopAtTheirTotal) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    EXPECT_EQ(fig_add_blob(w, {1, 2, 3}, 8), 0u);
    EXPECT_EQ(fig_add_blob(w, {4, 5}, 8), 1u);
    EXPECT_EQ(fig_add_blob(w, {1, 2, 3}, 8), 0u) << "the same bytes, the same index, counted once";
    // 3 + 2 bytes: the third call found its bytes already stored and added nothing.
    EXPECT_EQ(w.blob_total, 5u);
    EXPECT_EQ(fig_add_blob(w, {6, 7, 8}, 8), 2u) << "exactly at the total";
    // The total was 8 of 8, so one more byte takes it to 9 and the blob is refused.
    EXPECT_FALSE(fig_add_blob(w, {9}, 8));
    // The count stays at 9 after that refusal, so even an empty blob, which adds no bytes, is over
    // the limit of 8.
    EXPECT_FALSE(fig_add_blob(w, {}, 8)) << "a refused length stays counted";
    // Two calls were refused but the warning is listed once.
    EXPECT_EQ(w.warnings, std::vector<std::string>{"vector data too large for the format was left out"});
    // The message lists them in index order.
    const KiwiValue root = fig_write_document(w);
    // The document's single page adds no blobs of its own, so the list holds just the three
    // accepted above; the refused ones leave no gap in the indexes.
    const auto& blobs = root.find("blobs")->items();
    ASSERT_EQ(blobs.size(), 3u);
    EXPECT_EQ(*blobs[1].find("bytes"), KiwiValue::bytes({4, 5}));
    EXPECT_EQ(*blobs[2].find("bytes"), KiwiValue::bytes({6, 7, 8}));
}

TEST(FigDocumentWriter, AnEmptyDocumentHasOnlyItsDocumentNode) {
    Document doc = doc_new_document("Empty");
    // Without pages no canvas node is written, which leaves the document node with GUID 0:0 and no
    // parentIndex.
    doc.pages.clear();
    FigWriter w(doc);
    const KiwiValue root = fig_write_document(w);
    ASSERT_EQ(root.find("nodeChanges")->items().size(), 1u);
    EXPECT_TRUE(root.find("blobs")->items().empty());
    // The debug text pins the order of the fields as well as their values, so moving a field in
    // the writer fails here too.
    EXPECT_EQ(kiwi_value_debug(root.find("nodeChanges")->items()[0]),
              "Object([(\"guid\", Object([(\"sessionID\", Uint(0)), (\"localID\", Uint(0))])), (\"phase\", "
              "Enum(\"CREATED\")), (\"type\", Enum(\"DOCUMENT\")), (\"name\", Str(\"Empty\")), (\"visible\", "
              "Bool(true)), (\"opacity\", Float(1.0)), (\"transform\", Object([(\"m00\", Float(1.0)), (\"m01\", "
              "Float(0.0)), (\"m02\", Float(0.0)), (\"m10\", Float(0.0)), (\"m11\", Float(1.0)), (\"m12\", "
              "Float(0.0))])), (\"strokeWeight\", Float(0.0)), (\"strokeAlign\", Enum(\"CENTER\")), (\"strokeJoin\", "
              "Enum(\"BEVEL\")), (\"documentColorProfile\", Enum(\"SRGB\"))])");
    EXPECT_TRUE(w.warnings.empty());
}

TEST(FigDocumentWriter, PagesAndLayersDepthFirstWithPositionsAndWarnings) {
    Document doc = doc_new_document("Two pages");
    doc.color_profile = ColorProfile::displayP3;
    const NodeId page1 = doc.pages[0];
    const NodeId page2 = *doc_add_page(doc, "Second");
    const NodeId frame = add(doc, page1, FrameKind{}, "Frame");
    add(doc, frame, RectangleKind{}, "Box");
    add(doc, frame, EllipseKind{}, "Dot");
    add(doc, page2, TextData{}, "Label");
    // Puts a child id that belongs to no node in front of the two real children, to show how the
    // walk treats a dangling reference.
    doc_node_mut(doc, frame).value()->children.insert(doc_node_mut(doc, frame).value()->children.begin(), 99'999);
    auto* p2 = doc_node_mut(doc, page2).value();
    doc_kind_get_mut<PageKind>(p2->kind)->prototype.color = "Black";
    doc_kind_get_mut<PageKind>(p2->kind)->guides.push_back({});

    FigWriter w(doc);
    const KiwiValue root = fig_write_document(w);
    // Local ids run on depth first across pages: the first page is 1, its layers 2 to 4, and the
    // second page 5. The missing child uses up a position but no id.
    EXPECT_EQ(tree_of(root), (std::vector<std::string>{
                                 "DOCUMENT Two pages 0 root",
                                 "CANVAS Page 1 1 0:0@!!!!",
                                 "FRAME Frame 2 1:1@!!!!",
                                 // The missing first child still takes position 0.
                                 "ROUNDED_RECTANGLE Box 3 1:2@!!!\"",
                                 "ELLIPSE Dot 4 1:2@!!!#",
                                 "CANVAS Second 5 0:0@!!!\"",
                                 "TEXT Label 6 1:5@!!!!",
                             }));
    EXPECT_EQ(*root.find("nodeChanges")->items()[0].find("documentColorProfile"), KiwiValue::enumeration("DISPLAY_P3"));
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"ruler guides were left out", "prototype device settings were left out"}));
    const auto& canvas = root.find("nodeChanges")->items()[1];
    EXPECT_EQ(*canvas.find("backgroundEnabled"), KiwiValue::boolean(true));
    EXPECT_EQ(*canvas.find("backgroundOpacity"), KiwiValue::float32(1));
}

TEST(FigDocumentWriter, DeepLayersAreLeftOutWithOneWarning) {
    Document doc = doc_new_document("Deep");
    NodeId parent = doc.pages[0];
    // 259 nested groups are three more than the depth limit, so the innermost three are dropped
    // with a single warning between them.
    for (int i = 0; i < 259; ++i) parent = add(doc, parent, GroupKind{}, "g");
    FigWriter w(doc);
    const KiwiValue root = fig_write_document(w);
    // DOCUMENT, the page and the layers at depth 1 to 256.
    EXPECT_EQ(root.find("nodeChanges")->items().size(), 2u + 256u);
    EXPECT_EQ(w.warnings, std::vector<std::string>{"layers nested deeper than 256 levels were left out"});
}

TEST(FigDocumentWriter, TablesGiveIdsAfterTheLayersAndAnInternalCanvas) {
    Document doc = doc_new_document("Styles");
    Style s;
    s.id = "S:1";
    s.name = "Red";
    // The same style twice, to check that a repeated id gets one number and one node.
    doc.styles = std::vector<Style>{s, s};
    Variables vars;
    Collection c;
    c.id = "C";
    c.modes = {{"m1", "Light"}, {"m2", "Dark"}};
    vars.collections.push_back(c);
    Variable v;
    v.id = "V";
    v.collection = "C";
    // Its collection isn't in the table, so this variable gets no id and doesn't appear in
    // variable_ids below.
    Variable orphan;
    orphan.id = "O";
    orphan.collection = "missing";
    vars.variables = {v, orphan};
    doc.variables = vars;
    FigWriter w(doc);
    const KiwiValue root = fig_write_document(w);
    // The page takes 1 and the internal canvas 2, so the tables go on from there: style 3,
    // collection 4, variable 5. The repeated style uses no second number, or the later ids would
    // shift.
    EXPECT_EQ(w.style_ids, (std::map<std::string, std::uint32_t>{{"S:1", 3}}));
    EXPECT_EQ(w.collection_ids.at("C"), 4u);
    EXPECT_EQ(w.variable_ids, (std::map<std::string, std::uint32_t>{{"V", 5}}));
    // Modes are keyed by collection and mode together and are numbered from 1, apart from the node
    // ids.
    EXPECT_EQ(w.mode_ids.at({"C", "m1"}), 1u);
    EXPECT_EQ(w.mode_ids.at({"C", "m2"}), 2u);
    // The canvas follows the pages; its styles and variables follow it.
    const auto& nodes = root.find("nodeChanges")->items();
    // Picks the canvas by its internalOnly field, not by its place, because the style and variable
    // nodes come after it.
    const auto& last = *std::find_if(nodes.begin(), nodes.end(), [](const KiwiValue& n) { return n.find("internalOnly"); });
    EXPECT_EQ(last.find("name")->as_str(), "Internal Only Canvas");
    EXPECT_EQ(*last.find("visible"), KiwiValue::boolean(false));
    EXPECT_EQ(*last.find("internalOnly"), KiwiValue::boolean(true));
    EXPECT_EQ(last.find("guid")->find("localID")->as_uint(), 2u);
    // The canvas is the second child of the document, after the one page, so its position is index
    // 1.
    EXPECT_EQ(last.find("parentIndex")->find("position")->as_str(), "!!!\"");
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const KiwiValue& n) { return n.find("styleType") != nullptr; }), 1)
        << "a repeated style id is written once, never as two nodes under one GUID";
}

TEST(FigDocumentWriter, FlowsAndOverlaysKeepTheFirstSettings) {
    Document doc = doc_new_document("Proto");
    const NodeId page = doc.pages[0];
    const NodeId target = add(doc, page, FrameKind{}, "Overlay");
    const NodeId button = add(doc, page, FrameKind{}, "Button");
    auto* p = doc_kind_get_mut<PageKind>(doc_node_mut(doc, page).value()->kind);
    // Both flows start at the same frame, and flow_starts has one slot for a target.
    p->flows = {{"First", target, ""}, {"Second", target, ""}};
    ActionOpenOverlay first{target, OverlayPosition::topLeft, true, Color{1, 0, 0, 1}, std::nullopt};
    ActionOpenOverlay other = first;
    other.background = Color{0, 0, 1, 1};
    // This overlay opens the same target as the first but with a blue background in place of red,
    // and sits inside a conditional. Finding the clash shows that overlay settings are also
    // gathered from nested actions.
    ActionConditional nested;
    nested.blocks.push_back({std::nullopt, {Action(other)}});
    Interaction click;
    click.actions = {Action(first), Action(nested)};
    doc_node_mut(doc, button).value()->interactions_mut().push_back(click);
    FigWriter w(doc);
    (void)fig_write_document(w);
    // The pair is the flow's index on its page and its name; the second flow doesn't replace the
    // first.
    EXPECT_EQ(w.flow_starts.at(target), (std::pair<std::size_t, std::string>{0, "First"}));
    ASSERT_TRUE(w.overlays.contains(target));
    EXPECT_EQ(w.overlays.at(target).position, OverlayPosition::topLeft);
    EXPECT_EQ(w.overlays.at(target).background->r, 1.0f);
    // The conditional action itself is not written.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"overlays opened with different settings keep the first one's",
                                                    "variable and conditional prototype actions were left out"}));
}

TEST(FigExport, ATwoPageDocumentDecodesBackToItsNodeChanges) {
    Document doc = doc_new_document("Round trip");
    const NodeId page2 = *doc_add_page(doc, "Second");
    // The length is passed explicitly because a string built from the bare literal would end at
    // the NUL.
    add(doc, doc.pages[0], FrameKind{}, std::string("a\0b", 3));
    add(doc, page2, StarKind{}, "Star");
    // The last eight of these 24 bytes hold the width and height, which meta.json below reports as
    // 400 by 225.
    const Bytes thumb = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x01, 0x90, 0x00, 0x00, 0x00, 0xE1};
    auto exported = export_fig_file(doc, thumb);
    ASSERT_TRUE(exported) << exported.error().text;
    EXPECT_TRUE(exported->warnings.empty());
    auto again = export_fig_file(doc, thumb);
    EXPECT_EQ(again->bytes, exported->bytes) << "the same document gives the same bytes";

    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->file_name, "Round trip");
    // A fresh writer repeats the walk, since the tables filled during the export aren't returned
    // with the bytes.
    FigWriter w(doc);
    const KiwiValue written = fig_write_document(w);
    const KiwiValue& decoded = file->message.root;
    EXPECT_EQ(kiwi_value_debug(*decoded.find("nodeChanges")),
              // A NUL inside a name is left out on the way.
              [&] {
                  // The debug text shows the NUL as a backslash and a zero, so the expected text
                  // is the written message with that pair cut out of the name.
                  std::string t = kiwi_value_debug(*written.find("nodeChanges"));
                  const std::string nul = std::string("Str(\"a") + "\\0" + "b\")";
                  const auto at = t.find(nul);
                  EXPECT_NE(at, std::string::npos);
                  return t.replace(at, nul.size(), "Str(\"ab\")");
              }());
    // The document, two pages, the frame and the star.
    EXPECT_EQ(tree_of(decoded).size(), 5u);

    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(exported->bytes));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->member_names(), (std::vector<std::string>{"canvas.fig", "thumbnail.png", "meta.json"}));
    EXPECT_EQ(read_zip_member(*archive, "thumbnail.png", 100).value(), thumb);
    // The colour parts are floats widened to double before printing, which is where the long
    // digits come from. Keys are in alphabetical order, and the text is compared exactly.
    EXPECT_EQ(text_of(read_zip_member(*archive, "meta.json", 1000).value()),
              R"({"client_meta":{"background_color":{"a":1.0,"b":0.9607843160629272,"g":0.9607843160629272,)"
              R"("r":0.9607843160629272},"thumbnail_size":{"height":225,"width":400}},"file_name":"Round trip"})");
}

TEST(FigExport, MetaJsonForms) {
    EXPECT_EQ(fig_meta_json(Color{1, 1, 1, 1}, std::nullopt, "Doc"),
              R"({"client_meta":{"background_color":{"a":1.0,"b":1.0,"g":1.0,"r":1.0}},"file_name":"Doc"})");
    // JSON has no NaN, so such a colour part is written as null instead of going through the float
    // rule of the message. The 20-byte thumbnail is too short to hold both dimensions, so
    // thumbnail_size is left out.
    EXPECT_EQ(fig_meta_json(Color{std::nanf(""), 0, 0.5f, 1}, Bytes(20, 0), "D"),
              R"({"client_meta":{"background_color":{"a":1.0,"b":0.5,"g":0.0,"r":null}},"file_name":"D"})");
    Document none = doc_new_document("D");
    none.pages.clear();
    // With no page to take a background from, the result is opaque white.
    const Color white = fig_first_page_background(none);
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_EQ(white.a, 1.0f);
    // A short thumbnail is stored but gives no size.
    auto short_thumb = export_fig_file(none, Bytes(20, 7));
    ASSERT_TRUE(short_thumb);
    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(short_thumb->bytes));
    EXPECT_EQ(read_zip_member(*archive, "thumbnail.png", 100).value().size(), 20u);
    EXPECT_EQ(text_of(read_zip_member(*archive, "meta.json", 1000).value()).find("thumbnail_size"), std::string::npos);
}

TEST(FigExport, SizeLimitsOfTheContainerAndThePackage) {
    const Bytes canvas(100, 1);
    const auto image = [](std::size_t n) { return std::make_shared<const Bytes>(n, 2); };
    // Two keys with equal contents in separate buffers: each counts in full towards the package
    // size.
    const std::vector<std::pair<std::string, SharedBytes>> images{{"aa", image(50)}, {"bb", image(50)}};
    // 100 + 50 + 50 is exactly 200 and is accepted. The two bytes of the meta text and the
    // archive's own headers aren't part of this sum, so 199 is the first limit to fail.
    EXPECT_TRUE(fig_write_package(canvas, std::nullopt, "{}", images, 200));
    auto over = fig_write_package(canvas, std::nullopt, "{}", images, 199);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), FormatError::invalid("the document is too large for a .fig file"));

    Document doc = doc_new_document("Big");
    // Here the first limit, 40, stops the export while the package limit stays at its normal
    // value; both failures give the same error.
    auto tiny = export_fig_file(doc, std::nullopt, FigExportLimits{40, kFigPackageMax});
    ASSERT_FALSE(tiny);
    EXPECT_EQ(tiny.error(), FormatError::invalid("the document is too large for a .fig file"));
}

}  // namespace
}  // namespace zelto

// A large page's layers are written in pieces side by side, each with its own blobs, images, grid
// tracks and warnings: the file must be the one a single thread writes, byte for byte.
namespace zelto::fig_pieces_test {

// Owns the document while it is being built. add takes a size, unlike the helper of that name
// above, because the layer sizes decide which outlines repeat.
struct Built {
    Document doc = doc_new_document("Pieces");

    NodeId add(NodeId parent, NodeKind kind, std::string name, double w, double h) {
        auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, w, h);
        EXPECT_TRUE(id);
        return id ? *id : 0;
    }
    // The id must belong to a node of this document, since the result is dereferenced without a
    // check.
    Node& mut(NodeId id) { return *doc_node_mut_opt(doc, id); }
};

AutoLayout grid_of(std::uint32_t columns, std::uint32_t rows) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = columns;
    grid.grid_rows = rows;
    return grid;
}

// The key isn't looked up here, so a paint may name an image the document doesn't have, which fill
// relies on.
Paint image_paint(std::string key) {
    ImagePaint img;
    img.image = std::move(key);
    return Paint{img};
}

VectorKind square_network(double side) {
    VectorNetwork net;
    // The corners go round in order: (0,0), (side,0), (side,side), (0,side).
    for (int i = 0; i < 4; ++i)
        net.vertices.push_back(Vertex{(i == 1 || i == 2) ? side : 0.0, i >= 2 ? side : 0.0, 0, {}, {}, {}});
    // Each edge joins a corner to the next, and the modulo closes the last one back to corner 0.
    // The region's loop then lists these four edges by index.
    for (std::uint64_t i = 0; i < 4; ++i) net.segments.push_back(Segment{i, (i + 1) % 4, {}, {}});
    net.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    return VectorKind{std::move(net)};
}

// `layers` layers of every kind that draws from the writer's tables, in turn under `holder`: shapes
// whose outline blobs repeat far apart, vector networks, images under keys sharing bytes or missing,
// instances of a gridded component drawing its tracks again with other counts, gridded frames with
// anchored cells, and warnings met first deep into the page.
void fill(Built& b, NodeId holder, int layers, NodeId comp) {
    for (int i = 0; i < layers; ++i) {
        const std::string name = "L" + std::to_string(i);
        switch (i % 8) {
            // i is a multiple of 8 here, so the 13 widths come round again every 104 layers. Equal
            // outlines thus lie far enough apart to fall into different pieces, where they must
            // still end up with one shared index.
            case 0: b.add(holder, RectangleKind{}, name, 10 + i % 13, 10); break;
            case 1: {
                const NodeId r = b.add(holder, RectangleKind{}, name, 20, 20);
                const char* keys[] = {"a", "b", "c", "gone-1", "gone-2"};
                // The late keys appear only in the second half. With 6,000 layers the first is
                // L3009, which asks for the missing "late-0", and L3049 asks for "late-1", which
                // exists. A new image and a new missing key therefore both turn up deep in the
                // page.
                b.mut(r).set_fills({image_paint(i > layers / 2 && i % 5 == 4 ? "late-" + std::to_string(i % 3)
                                                                               : keys[(i / 8) % 5])});
                break;
            }
            case 2: b.add(holder, square_network(5 + i % 7), name, 5 + i % 7, 5 + i % 7); break;
            case 3: {
                const NodeId inst = b.add(holder, InstanceKind{comp, {}}, name, 100, 100);
                // The component's grid is 3 by 2, so an instance either keeps its counts or has a
                // fourth column: L3 gets 4 and L11 gets 3.
                b.mut(inst).set_layout(grid_of(i % 3 == 0 ? 4 : 3, 2));
                break;
            }
            case 4: {
                const NodeId frame = b.add(holder, FrameKind{}, name, 60, 60);
                b.mut(frame).set_layout(grid_of(1 + static_cast<std::uint32_t>(i % 3), 1));
                const NodeId cell = b.add(frame, RectangleKind{}, name + " cell", 10, 10);
                // The cell sits in the frame's last column, counting from 0: L4 has two columns
                // and its cell is in column 1.
                b.mut(cell).child_layout_mut().grid_column = static_cast<std::uint32_t>(i % 3);
                break;
            }
            case 5: {
                TextData t;
                t.characters = "Text " + std::to_string(i % 17);
                b.add(holder, std::move(t), name, 80, 20);
                break;
            }
            case 6: {
                const NodeId e = b.add(holder, EllipseKind{}, name, 30, 20 + i % 5);
                ExportSetting webp;
                webp.format = ExportFormat::webp;
                // The setting starts a third of the way in, at L2006 of 6,000, so the early layers
                // give no sign of it.
                if (i > layers / 3) b.mut(e).set_exports({webp});
                break;
            }
            default: {
                // A frame with a child makes the number of nodes differ from the number of direct
                // children. Together with the gridded frames, 6,000 turns give 7,500 nodes.
                const NodeId group = b.add(holder, FrameKind{}, name, 40, 40);
                b.add(group, RectangleKind{}, name + " inside", 10 + i % 11, 12);
                break;
            }
        }
    }
}

NodeId gridded_component(Built& b, NodeId parent) {
    const NodeId comp = b.add(parent, ComponentKind{}, "Card", 100, 100);
    b.mut(comp).set_layout(grid_of(3, 2));
    const NodeId cell = b.add(comp, RectangleKind{}, "cell", 10, 10);
    // Column 2 and row 1, counted from 0, are the last cell of the 3 by 2 grid, so both kinds of
    // track are referred to.
    b.mut(cell).child_layout_mut().grid_column = 2;
    b.mut(cell).child_layout_mut().grid_row = 1;
    return comp;
}

void add_images(Document& doc) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    doc.image_index.mut().emplace("a", ImageEntry{bytes, 1, 1});
    // Copies the bytes into a second buffer, so "a" and "b" are equal in content but not in
    // pointer.
    doc.image_index.mut().emplace("b", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(*bytes), 1, 1});
    doc.image_index.mut().emplace("c", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{4, 5}), 1, 1});
    // Of the late keys only this one is stored; "late-0" and "late-2" stay missing, as do the two
    // "gone" keys.
    doc.image_index.mut().emplace("late-1", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{6}), 1, 1});
}

// One large flat page.
Document flat_page() {
    Built b;
    add_images(b.doc);
    const NodeId page = b.doc.pages[0];
    // The component is created before fill runs, because the instances need its id.
    fill(b, page, 6000, gridded_component(b, page));
    // The explicit move is needed: a member of a local object isn't moved on return by itself, so
    // the whole document would be copied.
    return std::move(b.doc);
}

// The layers two frames deep, the component on a small first page, and a second large page whose
// instances reach it.
Document nested_pages() {
    Built b;
    add_images(b.doc);
    const NodeId first = b.doc.pages[0];
    const NodeId comp = gridded_component(b, first);
    // A short run beside the component, so the document also has a page far smaller than the other
    // two.
    fill(b, first, 40, comp);
    const NodeId second = doc_add_page(b.doc, "Second").value();
    const NodeId outer = b.add(second, FrameKind{}, "outer", 5000, 5000);
    const NodeId inner = b.add(outer, FrameKind{}, "inner", 5000, 5000);
    b.mut(inner).set_layout(grid_of(2, 2));
    // These layers sit two frames down in a gridded parent, so the long child list isn't directly
    // under a page.
    fill(b, inner, 5000, comp);
    // A second long list one level up, after "inner" among the children of "outer". Layer names
    // start again at L0 in each call, so names aren't unique here.
    fill(b, outer, 2500, comp);
    const NodeId third = doc_add_page(b.doc, "Third").value();
    fill(b, third, 4500, comp);
    return std::move(b.doc);
}

FigExportResult export_with_threads(const Document& doc, std::size_t threads) {
    // Must stay alive until the export returns, since the limit on TBB's threads ends when this
    // object is destroyed. The count includes the calling thread.
    tbb::global_control pin(tbb::global_control::max_allowed_parallelism, threads);
    FigExportLimits limits;
    // The exporter is also given the count through its own limits, so both settings agree.
    limits.threads = static_cast<std::uint32_t>(threads);
    auto r = export_fig_file(doc, std::nullopt, limits);
    EXPECT_TRUE(r) << (r ? "" : r.error().text);
    // On failure the caller gets an empty result, which the check for empty bytes in the test
    // turns into a stop.
    return r ? std::move(*r) : FigExportResult{};
}

TEST(FigLayerPieces, LargePagesWriteTheOneThreadFileByteForByte) {
    const struct {
        const char* name;
        Document (*make)();
    } cases[] = {{"one flat page", flat_page}, {"nested layers and three pages", nested_pages}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built once and const, so the three exports start from the same document and a difference
        // can only come from the export.
        const Document doc = c.make();
        const FigExportResult one = export_with_threads(doc, 1);
        ASSERT_FALSE(one.bytes.empty());
        // Without at least one warning, comparing the warning lists below would prove nothing.
        EXPECT_FALSE(one.warnings.empty());
        for (std::size_t threads : {2, 4}) {
            const FigExportResult many = export_with_threads(doc, threads);
            EXPECT_EQ(many.warnings, one.warnings) << threads << " threads";
            // Compared as a bool so that a mismatch prints the two sizes and not the contents of
            // both files.
            EXPECT_TRUE(many.bytes == one.bytes) << threads << " threads: " << many.bytes.size() << " bytes against "
                                                 << one.bytes.size();
        }
    }
}

}  // namespace zelto::fig_pieces_test
