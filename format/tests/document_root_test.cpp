/*
 * Pins the JSON text of a document's root and the reader that takes it back: key order, omitted
 * members, error wording with columns, and the repairs reported as problems. Reader tests feed
 * text to json_de_document_f, then look at the error or at the returned document, problem list and
 * image hashes. Writer tests compare exact text, so a changed separator or key order fails them.
 * The small builders make inputs whose lengths and depths the expected messages are computed from.
 */
#include "zelto/format/document_root.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "root_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {
namespace {

using test::root_text;

// Gives the record alone, without its key, so that a test can store it under a key that differs
// from its id.
std::string page_text(NodeId id) { return json_text_node(doc_page_record(id, "Page")); }

// A root of the four required members around the given nodes.
std::string minimal_root(const std::string& nodes, const std::string& extra = "") {
    // A non-empty extra must begin with a comma, since it goes straight after the 2 of next_id.
    // That comma takes the column the closing brace would have had, minimal_root(nodes).size(),
    // and the column sums in ReaderRules count from there.
    return R"({"name":"D","pages":[1],"nodes":{)" + nodes + R"(},"next_id":2)" + extra + "}";
}

TEST(DocumentRoot, KeysInOrderWithTheirOmissions) {
    Document doc = doc_new_document("Untitled");
    const std::string text = root_text(doc);
    EXPECT_TRUE(text.starts_with(R"({"format":"zelto","version":1,"imageIndex":[],"name":"Untitled","pages":[)")) << text;
    // A new document has none of these set, and an unset one leaves no key behind, not even a
    // null.
    for (const char* absent : {"\"libraries\"", "\"color_profile\"", "\"image_presets\"", "\"annotation_categories\"",
                               "\"dev_snapshots\""})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(text.find(", "), std::string::npos);

    // Unlike the members above, a current page that isn't set is still written, as null.
    doc.current_page.reset();
    EXPECT_NE(root_text(doc).find(R"("current_page":null,)"), std::string::npos);

    doc.color_profile = ColorProfile::displayP3;
    // An optional that holds an empty list differs from an unset one: it is written as [], while
    // the unset one was left out above.
    doc.annotation_categories = std::optional<std::vector<AnnotationCategory>>(std::vector<AnnotationCategory>{});
    // b2 goes in before a1, so the a1, b2 order expected below can't be the order of insertion.
    for (const char* key : {"b2", "a1"})
        doc.image_index.mut()[key] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(), 3, 4};
    const std::string full = root_text(doc);
    EXPECT_TRUE(full.starts_with(
        R"({"format":"zelto","version":1,"imageIndex":[{"hash":"a1","width":3,"height":4},{"hash":"b2","width":3,"height":4}],)"))
        << full;
    // The searched text ends with the root's closing brace, which also proves that these three are
    // the last members.
    EXPECT_NE(full.find(R"("comments":[],"color_profile":"displayP3","annotation_categories":[]})"), std::string::npos)
        << full;
}

TEST(DocumentRoot, ReadsBackWhatItWrites) {
    Document doc = doc_new_document("Round trip");
    doc.color_profile = ColorProfile::displayP3;
    doc.image_index.mut()["k"] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(), 7, 8};
    const std::string text = root_text(doc);
    auto back = json_de_document_f(text);
    ASSERT_TRUE(back) << format_error_display(back.error());
    EXPECT_TRUE(back->problems.empty());
    // The hashes named by the root come back beside the document, for the caller to match with the
    // container's images.
    EXPECT_EQ(back->image_index, std::optional(std::vector<std::string>{"k"}));
    // The image table itself comes from the container, not the root.
    EXPECT_TRUE(back->document.image_index->empty());
    // The table has to be put back before writing again, or imageIndex would come out empty and
    // the texts would differ.
    back->document.image_index = doc.image_index;
    EXPECT_EQ(root_text(back->document), text);

    ZipWriter zip;
    // The second way of writing, into a zip member, must give the same bytes as root_text.
    ASSERT_TRUE(write_document_json(zip, "document.json", doc));
    auto bytes = zip.finish();
    ASSERT_TRUE(bytes);
    auto archive = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(*bytes));
    ASSERT_TRUE(archive);
    auto member = read_zip_member(*archive, "document.json", 1 << 20);
    ASSERT_TRUE(member);
    EXPECT_EQ(std::string(member->begin(), member->end()), text);
}

TEST(DocumentRoot, ReaderRules) {
    // One valid page under its own id keeps the base text sound, so a refusal below comes from the
    // added members alone.
    const std::string page = "\"1\":" + page_text(1);
    struct Case {
        std::string text;
        std::optional<FormatError> error;  // none: reads
    };
    // 300 levels is well past the nesting limit. The same text is refused as imageIndex but reads
    // as format or inside thumbnail, so the limit doesn't apply to those two.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // Worked columns, with N = minimal_root(page).size(): the added comma is at N, so the repeated
    // "name" key ends with its quote at N + 6. For imageIndex the 14 characters of comma, key and
    // colon fill N to N + 13, and the 127th bracket, at N + 13 + 127, is the one refused. After a
    // text of S characters, " x" puts the x at S + 2. Version values that are no whole
    // non-negative number (2.0, "3", -1) are ignored, and one too big for 32 bits is reported as
    // 4294967295.
    for (const auto& c : std::vector<Case>{
             {minimal_root(page), std::nullopt},
             {minimal_root(page, R"(,"version":1)"), std::nullopt},
             {minimal_root(page, R"(,"version":2.0,"format":"other")"), std::nullopt},
             {minimal_root(page, R"(,"version":"3")"), std::nullopt},
             {minimal_root(page, R"(,"version":-1)"), std::nullopt},
             {minimal_root(page, R"(,"version":2)"), FormatError::newer_version(2)},
             {minimal_root(page, R"(,"version":1,"version":3)"), FormatError::newer_version(3)},
             {minimal_root(page, R"(,"version":99999999999)"), FormatError::newer_version(4294967295u)},
             // Syntax comes first, wherever it is.
             {minimal_root(page, R"(,"version":2)") + " x", FormatError::invalid("trailing characters at line 1 column " +
                                                                                 std::to_string(minimal_root(page, R"(,"version":2)").size() + 2))},
             {"[1]", FormatError::invalid("invalid type: sequence, expected a Zelto document object at line 1 column 1")},
             {"", FormatError::invalid("EOF while parsing a value at line 1 column 0")},
             {minimal_root(page, R"(,"name":"E")"), FormatError::invalid("duplicate field `name` at line 1 column " +
                                                                       std::to_string(minimal_root(page).size() + 6))},
             // A newer version is refused whatever else is wrong, unless a later `version` says otherwise;
             // a syntax fault anywhere comes before a member's own refusal.
             {minimal_root(page, R"(,"version":2,"styles":null)"), FormatError::newer_version(2)},
             {minimal_root(page, R"(,"version":2,"version":1)"), std::nullopt},
             {minimal_root(page, R"(,"styles":null)") + " x",
              FormatError::invalid("trailing characters at line 1 column " +
                                   std::to_string(minimal_root(page, R"(,"styles":null)").size() + 2))},
             {minimal_root(page, R"(,"imageIndex":)" + deep),
              FormatError::invalid("recursion limit exceeded at line 1 column " +
                                   std::to_string(minimal_root(page).size() + 13 + 127))},
             {minimal_root(page, R"(,"current_page":null)"), std::nullopt},
             {minimal_root(page, R"(,"format":)" + deep + R"(,"thumbnail":{"x":)" + deep + "}"), std::nullopt},
             {R"({"name":"D","pages":[],"nodes":{}})", FormatError::invalid("missing field `next_id` at line 1 column 34")},
         }) {
        // Cut to 200 characters because the deep cases would flood a failure message.
        SCOPED_TRACE(c.text.substr(0, 200));
        auto r = json_de_document_f(c.text);
        if (!c.error) {
            ASSERT_TRUE(r) << format_error_display(r.error());
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(format_error_display(r.error()), format_error_display(*c.error));
    }
    // Kept out of the table because only the start of this message is compared, not its column.
    auto styles_null = json_de_document_f(minimal_root(page, R"(,"styles":null)"));
    ASSERT_FALSE(styles_null);
    EXPECT_TRUE(styles_null.error().text.starts_with("invalid type: null, expected a sequence at line 1")) << styles_null.error().text;
}

TEST(DocumentRoot, ImageIndexAndRepair) {
    const std::string page = "\"1\":" + page_text(1);
    // The hashes come back sorted and without repeats; an entry with no hash and one that is no
    // object are skipped without failing the read.
    auto r = json_de_document_f(minimal_root(page, R"(,"imageIndex":[{"hash":"b"},{"hash":"a"},{"hash":"b"},{"x":1},7])"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->image_index, std::optional(std::vector<std::string>{"a", "b"}));
    // An imageIndex of the wrong shape gives no list at all, which differs from an empty list, and
    // the document still reads.
    auto no_index = json_de_document_f(minimal_root(page, R"(,"imageIndex":{"hash":"a"})"));
    ASSERT_TRUE(no_index);
    EXPECT_FALSE(no_index->image_index);

    // Nothing but the four required members: sound, no page, no repair.
    auto bare = json_de_document_f(R"({"name":"D","pages":[],"nodes":{},"next_id":1})");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->problems.empty());
    EXPECT_TRUE(bare->document.pages.empty());

    // A layer stored under a key that isn't its id is found, reported and given the key.
    auto moved = json_de_document_f(R"({"name":"D","pages":[5],"nodes":{"5":)" + page_text(6) + R"(},"next_id":7})");
    // The key wins over the record: page 5 is listed, the record under "5" claims id 6, and the
    // lookup below must find it as 5.
    ASSERT_TRUE(moved) << format_error_display(moved.error());
    ASSERT_FALSE(moved->problems.empty());
    EXPECT_EQ(moved->problems.front(), "node key 5 has id 6");
    const Node* fixed = doc_node(moved->document, 5);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->id, 5u);
}

// A chain of frames `depth` levels below the page; with `twice`, the page lists its child twice.
Document chain(std::size_t depth, bool twice = false) {
    // With twice set, depth must be at least 1, since the page's first child is copied.
    Document doc = doc_new_document("Deep");
    const NodeId page = doc.pages.front();
    NodeId parent = page;
    // Each new frame becomes the parent of the next, so depth counts levels below the page, not
    // siblings.
    for (std::size_t i = 0; i < depth; ++i) parent = *doc_create_node(doc, parent, FrameKind{}, "F", 0, 0, 10, 10);
    if (twice) {
        Node& p = doc_node_make_mut(*doc_nodes_get_mut(doc.nodes, page));
        p.children.push_back(p.children.front());
    }
    return doc;
}

// Layers as deep as the limit read; one level more is refused with the readers' depth message, also
// when a child listed twice (which the repair would mend) makes the walk count records again.
TEST(DocumentRoot, LayersNestNoDeeperThanTheLimit) {
    const std::string refusal = fmt::format(
        "not a valid Zelto file: recursion limit exceeded: layers nest more than {} levels deep", kDocTreeDepthLimit);
    for (bool twice : {false, true}) {
        auto at_limit = json_de_document_f(root_text(chain(kDocTreeDepthLimit, twice)));
        ASSERT_TRUE(at_limit) << format_error_display(at_limit.error());
        // The doubled child is mended and reported, so problems are expected exactly when twice is
        // set; the depth limit is the same either way.
        EXPECT_EQ(at_limit->problems.empty(), !twice);
        auto deeper = json_de_document_f(root_text(chain(kDocTreeDepthLimit + 1, twice)));
        ASSERT_FALSE(deeper);
        EXPECT_EQ(format_error_display(deeper.error()), refusal);
    }
    // A loop of records no page reaches is the repair's, however long.
    Document doc = chain(3);
    const NodeId a = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "A", 0, 0, 10, 10);
    const NodeId b = *doc_create_node(doc, a, FrameKind{}, "B", 0, 0, 10, 10);
    // a already holds b, so these two edits close the ring in both directions: each is now the
    // other's parent and child, and a walk that didn't watch for this would never end.
    doc_node_make_mut(*doc_nodes_get_mut(doc.nodes, a)).parent = b;
    doc_node_make_mut(*doc_nodes_get_mut(doc.nodes, b)).children.push_back(a);
    auto looped = json_de_document_f(root_text(doc));
    ASSERT_TRUE(looped) << format_error_display(looped.error());
    EXPECT_FALSE(looped->problems.empty());
}

}  // namespace
}  // namespace zelto
