// `file.import` by command: the kind by the name's extension, Base64 data and paths, positions, SVG
// frames, images placed under the file's name, and documents whose pages, styles, variables and
// images join the open document without changing any of its own entries.
#include <gtest/gtest.h>

#include "file_test_support.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {
namespace {

using test::args_of;

// Runs `file.import` through the fixture's command helpers against one open tab, then reads the
// outcome from the result JSON, the document, the selection and the undo list. Small inputs are
// built in memory as Base64; a whole foreign document comes from ImportedFile, whose style,
// collection and variable ids clash with those the merging test first puts in the open document.
// The failure tests keep the tab's document from before the command and compare it afterwards, so
// a half-done import would show.
constexpr std::string_view kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="51" height="20"><rect width="51" height="20" fill="#f00"/></svg>)";

// Copies the characters into a byte vector first, the form `base64_encode` is given in the other
// overload too.
std::string b64(std::string_view text) {
    return base64_encode(std::vector<std::uint8_t>(text.begin(), text.end()));
}
std::string b64(const std::vector<std::uint8_t>& bytes) { return base64_encode(bytes); }

struct FileImport : test::PageFixture {
    // The kind an import took, read from its result and the layer it made.
    std::string kind_of(const Json& result) {
        // A document import answers with `pages` and a layer import with `id`, so this check has
        // to come before the `id` lookup.
        if (result.contains("pages")) return "document";
        const Node* n = doc_node(doc(), result.at("id").get<NodeId>());
        if (!n) return "none";
        // An SVG arrives as a frame; a layer of another kind counts as an image.
        return n->is<FrameKind>() ? "svg" : "image";
    }
};

// The data never sways the choice: plain SVG text under `icon.svgz` still imports as SVG, and PNG
// bytes under `.svg` make an image, because a leading dot starts a name and not an extension.
TEST_F(FileImport, TheNamesExtensionAloneDecidesTheKind) {
    const std::string svg = b64(kSvg);
    const std::string png = b64(test::png_header(4, 4));
    struct Case {
        const char* name;
        std::string data;
        const char* kind;
    };
    for (const auto& [name, data, kind] : std::to_array<Case>({
             {"LOGO.SVG", svg, "svg"},
             {"dir/icon.svgz", svg, "svg"},
             {"README", png, "image"},
             {".svg", png, "image"},
             {"photo.PNG", png, "image"},
         })) {
        const Json r = run("file.import", args_of({{"data", data}, {"name", name}, {"x", 0}, {"y", 0}}));
        EXPECT_EQ(kind_of(r), kind) << name;
    }
    // An SVG data URL without a name is an image: its name is import.png, and that fails to decode.
    EXPECT_NE(err("file.import", args_of({{"data", "data:image/svg+xml;base64," + svg}})), "ok");
    // The fallback name `import.png` fits real PNG data, so this import succeeds and the layer
    // goes by the stem, `import`.
    const Json placed = run("file.import", args_of({{"data", "data:image/png;base64," + png}}));
    EXPECT_EQ(node(placed["id"].get<NodeId>()).name, "import");
    // The folder part and the extension both go: `shots/Header image.png` leaves `Header image`.
    const Json named = run("file.import", args_of({{"data", png}, {"name", "shots/Header image.png"}}));
    EXPECT_EQ(node(named["id"].get<NodeId>()).name, "Header image");
}

TEST_F(FileImport, DataIsStrictPaddedBase64AndPositionsFallBackToTheViewport) {
    const std::string png = b64(test::png_header(4, 4));
    // Whitespace around the data is tolerated, line breaks included.
    EXPECT_EQ(err("file.import", args_of({{"data", " \n" + png + "\r\n "}})), "ok");
    // Six characters aren't a multiple of four: the two closing `=` are missing, and the decoder
    // refuses the data instead of supplying them.
    EXPECT_EQ(fail("file.import", args_of({{"data", "YWJjZA"}})), "invalid parameters for `file.import`: Invalid padding");
    EXPECT_EQ(fail("file.import", Json::object()), "invalid parameters for `file.import`: pass `path` or `data`");

    // The two axes get different numbers, so a fallback that mixed them up would show.
    tab().viewport.cx = 300;
    tab().viewport.cy = 400;
    struct Case {
        Json x;
        double want;
    };
    // Text holding a number counts as that number, and null counts as not given, which falls back
    // to the viewport's 300. No row passes y, so each frame lands at 400.
    for (const auto& [x, want] : std::to_array<Case>({{Json("120"), 120}, {Json(nullptr), 300}, {Json(7), 7}})) {
        const Json r = run("file.import", args_of({{"data", b64(kSvg)}, {"name", "a.svg"}, {"x", x}}));
        const Node& frame = node(r["id"].get<NodeId>());
        EXPECT_EQ(frame.transform.e(), want) << x.dump();
        EXPECT_EQ(frame.transform.f(), 400) << x.dump();
    }
}

TEST_F(FileImport, AnSvgBecomesOneSelectedFrameOptionallyCentred) {
    const Json r = run("file.import",
                       args_of({{"data", b64(kSvg)}, {"name", "Badge.svg"}, {"x", 100}, {"y", 100}, {"center", true}}));
    EXPECT_FALSE(r.contains("warnings"));
    const NodeId id = r["id"].get<NodeId>();
    const Node& frame = node(id);
    EXPECT_EQ(frame.name, "Badge");
    // Half of 51 is 25.5, so centring on 100 gives 74.5, which is rounded to 75; vertically 100 -
    // 10 is exactly 90.
    EXPECT_EQ(frame.transform.e(), 75);
    EXPECT_EQ(frame.transform.f(), 90);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
    EXPECT_EQ(tab().undo.back().label, "Import");
    // `rfind` from position 0 can match only at the start, so a result of 0 means the message
    // begins with this prefix.
    EXPECT_EQ(fail("file.import", args_of({{"data", b64("<svg")}, {"name", "bad.svg"}})).rfind("SVG import failed: ", 0), 0u);
}

TEST_F(FileImport, FailuresComeInOrderAndLeaveNothingBehind) {
    test::ScratchFolder folder;
    // Kept from before the command: after the failure the tab must still hold this same document.
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("file.import", args_of({{"path", folder.path("missing.png")}})).rfind(folder.path("missing.png") + ": ", 0), 0u);
    EXPECT_EQ(tab().document, before);
    // An engine without tabs lacks both the file and the document, so the error it returns tells
    // which one is looked for first.
    Engine bare;
    auto missing = bare.execute("file.import", args_of({{"path", folder.path("missing.png")}}));
    // Stops the test on an unexpected success, since `error()` below is meaningful only for a
    // failed result.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, CmdError::Kind::Message) << "the file is read before the tab is looked for";
    // Inline data needs no disk, so this call gets as far as the missing tab.
    auto no_tab = bare.execute("file.import", args_of({{"data", b64(kSvg)}, {"name", "a.svg"}}));
    ASSERT_FALSE(no_tab);
    EXPECT_EQ(no_tab.error(), CmdError::no_document());
}

// A document to import: one page with a frame holding a rectangle bound to a fill style and a
// variable, a flow from the frame and one from a layer that isn't in the file.
struct ImportedFile {
    Document doc = new_empty_document("Other");
    NodeId frame = 0, inner = 0;
    ImportedFile() {
        // Comes before the layers are made, so that they take their ids from space 7.
        doc_set_id_space(doc, 7);
        const NodeId page = doc.pages.front();
        frame = *doc_create_node(doc, page, FrameKind{}, "Card", 0, 0, 100, 100);
        inner = *doc_create_node(doc, frame, RectangleKind{}, "Fill", 10, 10, 20, 20);
        // `Kept` starts at a layer of this file; `Lost` starts at 999, which no layer here has, so
        // the import has to drop it.
        doc_node_mut_opt(doc, page)->as_mut<PageKind>()->flows = {Flow{"Kept", frame, ""}, Flow{"Lost", 999, ""}};
        doc_node_mut_opt(doc, page)->name = "Imported page";
        doc.styles.mut() = {Style{"S:1", "Theirs", "", StylePaint{}, {}}, Style{"S:2", "Same", "", StylePaint{}, {}}};
        doc.variables.mut().collections = {Collection{"VariableCollectionId:1", "Their colours", {Mode{"m1", "Mode 1"}}, {}}};
        Variable v;
        v.id = "VariableID:1";
        v.name = "brand";
        v.collection = "VariableCollectionId:1";
        v.resolvedType = VariableType::number;
        // The value is stored under the id of the collection's only mode, `m1`.
        v.values["m1"] = 24.0;
        doc.variables.mut().variables = {v};
        Node* n = doc_node_mut_opt(doc, inner);
        // The rectangle refers to the style, the variable and the collection by id in three
        // separate places, and an import that renames those ids has to rewrite each of them.
        n->styles_mut().fill = "S:1";
        n->bound_mut()["width"] = "VariableID:1";
        n->var_modes_mut()["VariableCollectionId:1"] = "m1";
    }
    // Saves the document as it stands at the call, with no images, as Base64 ready for the `data`
    // parameter.
    std::string data() const { return base64_encode(*file_save_native(doc, std::nullopt, {}, {})); }
};

TEST_F(FileImport, ADocumentsPagesFollowTheOpenOnesWithTheirReferences) {
    // The open file already uses S:1, the collection's and the variable's ids for other entries, and
    // holds S:2 exactly as the imported file does.
    Document& mine = doc_mut(tab());
    mine.styles.mut() = {Style{"S:1", "Mine", "", StylePaint{}, {}}, Style{"S:2", "Same", "", StylePaint{}, {}}};
    mine.variables.mut().collections = {Collection{"VariableCollectionId:1", "My colours", {Mode{"m1", "Mode 1"}}, {}}};
    Variable v;
    v.id = "VariableID:1";
    v.name = "mine";
    v.collection = "VariableCollectionId:1";
    mine.variables.mut().variables = {v};
    // Copies, not references: the import changes the document they are compared with later.
    const std::vector<Style> my_styles = *mine.styles;
    const Variables my_variables = *mine.variables;
    const NodeId my_page = tab().page;

    const ImportedFile file;
    const Json r = run("file.import", args_of({{"data", file.data()}, {"name", "other.zelto"}}));
    EXPECT_FALSE(r.contains("warnings")) << "a native file reports none";
    ASSERT_EQ(r["pages"].size(), 1u);
    const NodeId added = r["pages"][0].get<NodeId>();
    EXPECT_EQ(doc().pages.back(), added);
    EXPECT_EQ(tab().page, my_page) << "the shown page stays";
    const Node& p = node(added);
    EXPECT_EQ(p.name, "Imported page");
    ASSERT_EQ(p.children.size(), 1u);
    const Node& frame = node(p.children[0]);
    EXPECT_EQ(frame.name, "Card");
    ASSERT_EQ(frame.children.size(), 1u);
    const Node& inner = node(frame.children[0]);
    // Of the file's two flows only the one whose start layer came along is left.
    ASSERT_EQ(p.as<PageKind>()->flows.size(), 1u);
    // The start is checked against the frame's id in the open document, whatever number the file
    // gave it.
    EXPECT_EQ(p.as<PageKind>()->flows[0].start, frame.id);

    // The open file's entries are as they were, followed by the imported ones that differed.
    const auto& styles = *doc().styles;
    // Two styles of its own plus two imported ones make three, because the identical S:2 is shared
    // instead of added again.
    ASSERT_EQ(styles.size(), 3u);
    // Compares just the first two entries, the length of `my_styles`; the size check above makes
    // sure they exist.
    EXPECT_TRUE(std::equal(my_styles.begin(), my_styles.end(), styles.begin()));
    EXPECT_EQ(styles[2].name, "Theirs");
    EXPECT_NE(styles[2].id, "S:1");
    // The layer follows its style to the new id. Left at S:1 it would take the open file's `Mine`.
    EXPECT_EQ(inner.styles().fill, styles[2].id);
    const Variables& vars = *doc().variables;
    ASSERT_EQ(vars.collections.size(), 2u);
    ASSERT_EQ(vars.variables.size(), 2u);
    EXPECT_EQ(vars.collections[0], my_variables.collections[0]);
    EXPECT_EQ(vars.variables[0], my_variables.variables[0]);
    const Collection& theirs = vars.collections[1];
    const Variable& brand = vars.variables[1];
    EXPECT_NE(theirs.id, "VariableCollectionId:1");
    EXPECT_NE(brand.id, "VariableID:1");
    // The variable has to move with its collection, or it would belong to the open file's
    // collection of the old id.
    EXPECT_EQ(brand.collection, theirs.id);
    EXPECT_EQ(inner.bound(), (TextMap{{"width", brand.id}}));
    // Only the collection's id is replaced here; the mode keeps its id `m1` inside it.
    EXPECT_EQ(inner.var_modes(), (TextMap{{theirs.id, "m1"}}));

    // One undo step takes it all back.
    run("edit.undo");
    EXPECT_EQ(doc().pages.size(), 1u);
    EXPECT_EQ(*doc().styles, my_styles);
}

TEST_F(FileImport, AnIdSpaceThatRunsOutFailsTheImport) {
    const ImportedFile file;
    Document& mine = doc_mut(tab());
    doc_set_id_space(mine, 3);
    // The space number sits above the lower 32 bits, which start here at 0xFFFFFFFE. That leaves
    // two ids at most before they overflow, while the file brings three layers: the page, the
    // frame and the rectangle.
    mine.next_id = (std::uint64_t{3} << 32) + 0xFFFFFFFEu;
    // Taken after the edits above, so the comparison at the end covers the import alone.
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("file.import", args_of({{"data", file.data()}, {"name", "other.zelto"}})),
              "can't import: the document has no layer ids left for the imported layers");
    EXPECT_EQ(tab().document, before);
}

// A file as deep as the readers take comes in whole, every level under the one above.
TEST_F(FileImport, ADeepDocumentComesInWhole) {
    constexpr int kDepth = 10'000;
    Document deep = new_empty_document("Deep");
    NodeId parent = deep.pages.front();
    // Each frame becomes the parent of the next, giving a single chain below the page.
    for (int i = 0; i < kDepth; ++i) parent = *doc_create_node(deep, parent, FrameKind{}, "F", 0, 0, 10, 10);
    auto bytes = file_save_native(deep, std::nullopt, {}, {});
    ASSERT_TRUE(bytes);
    const Json r = run("file.import", args_of({{"data", b64(*bytes)}, {"name", "deep.zelto"}}));
    ASSERT_EQ(r["pages"].size(), 1u);
    int depth = 0;
    // Counts the steps down from the page, one for each frame, so the whole chain gives 10,000.
    for (NodeId id = r["pages"][0].get<NodeId>(); !node(id).children.empty(); id = node(id).children.front()) ++depth;
    EXPECT_EQ(depth, kDepth);
    // And it duplicates whole.
    const NodeId top = node(r["pages"][0].get<NodeId>()).children.front();
    const Json copy = run("edit.duplicate", args_of({{"ids", test::ids({top})}}));
    ASSERT_EQ(copy["ids"].size(), 1u);
    depth = 0;
    for (NodeId id = copy["ids"][0].get<NodeId>(); !node(id).children.empty(); id = node(id).children.front()) ++depth;
    // This walk starts at the copied top frame and not at a page, so there is one step fewer:
    // 9,999.
    EXPECT_EQ(depth, kDepth - 1);
}

}  // namespace
}  // namespace zelto
