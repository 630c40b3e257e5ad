// Recognition of REST file JSON, the two shapes, names and pages.
#include <gtest/gtest.h>

#include <string>

#include "zelto/base/json.hpp"
#include "rest_support.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {
namespace {

using rest_test::flat;
using rest_test::bytes_of;
using rest_test::import_json;
using rest_test::no_images;

// These tests cover how a REST file is recognised, refused and turned into a document with pages.
// Reading raw text has three outcomes: an error, an empty optional for input that belongs to
// another reader, or an imported document. Tests about recognition and parse limits go through
// this helper, while those about names, pages and the nodes shape pass a finished JSON tree to
// import_json. The checks compare page names, nodes and warnings in order.
std::expected<std::optional<RestImported>, std::string> open_text(const std::string& text) {
    return import_rest_file(bytes_of(text), nullptr, no_images());
}

// Follows the order of d.pages, so comparing the result checks the page order as well as the
// names.
std::vector<std::string> page_names(const Document& d) {
    std::vector<std::string> out;
    for (NodeId p : d.pages) out.push_back(doc_node(d, p)->name);
    return out;
}

// Each text lacks something that marks a REST file, such as an object at the root or a document of
// type DOCUMENT. Malformed JSON is no error here, because another reader may still understand the
// bytes.
TEST(RestFile, NotRestJsonIsLeftToTheNextReader) {
    for (const char* text : {"", "   ", "[1]", "x{\"document\":1}", "{\"document\": 1", "{\"a\":1}",
                             "{\"document\":{\"type\":\"CANVAS\",\"children\":[]}}", "\xff{\"document\"}"}) {
        auto r = open_text(text);
        ASSERT_TRUE(r.has_value()) << text;
        EXPECT_FALSE(r->has_value()) << text;
    }
}

// The text breaks off early, but the DOCUMENT type has already identified it, so the user gets an
// error instead of a silent hand-over. Only the prefix is compared, as the rest is the parser's
// own wording.
TEST(RestFile, BrokenTextWithTheDocumentTypeIsAnError) {
    auto r = open_text("{\"document\": {\"type\": \"DOCUMENT\", ");
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().starts_with("REST API file JSON: ")) << r.error();
}

// With 100000 open brackets a parser that calls itself for each level could run out of stack. The
// depth therefore has to be limited before such a parser sees the text.
TEST(RestFile, NestingDeeperThanTheCapIsRefusedWithoutRecursion) {
    std::string text = "{\"document\":{\"type\":\"DOCUMENT\",\"children\":";
    text += std::string(100000, '[');
    text += std::string(100000, ']');
    text += "}}";
    auto r = open_text(text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "REST API file JSON: nesting deeper than 512");
}

TEST(RestFile, NestingAtTheCapStillReads) {
    // 512 levels in all: the root, "document", "children" and 509 nested arrays.
    std::string text = "{\"document\":{\"type\":\"DOCUMENT\",\"children\":";
    // One more array would make 513 levels and be refused, so this pins the limit as inclusive.
    text += std::string(509, '[') + std::string(509, ']') + "}}";
    auto r = open_text(text);
    ASSERT_TRUE(r.has_value()) << r.error();
    ASSERT_TRUE(r->has_value());
}

TEST(RestFile, AnEmptyDocumentKeepsItsFirstPage) {
    // Leading blanks don't stop the text from being recognised.
    auto r = open_text("   {\"document\":{\"type\":\"DOCUMENT\",\"children\":[]}}");
    ASSERT_TRUE(r.has_value() && r->has_value());
    const RestImported& imp = **r;
    EXPECT_EQ(imp.document.name, "Imported file");
    // A document needs at least one page for current_page to point at, so a file without canvases
    // keeps the page it starts with.
    EXPECT_EQ(page_names(imp.document), std::vector<std::string>{"Page 1"});
    EXPECT_EQ(imp.document.current_page, imp.document.pages.front());
    EXPECT_TRUE(imp.warnings.empty());
}

// Blank names and non-string names fall back to the default. Trimming serves only that test: " Kit
// " keeps its spaces.
TEST(RestFile, NamesAreTrimmedForTheTestAndCutAt200Characters) {
    const std::string long_name(250, 'a');
    std::string umlauts;
    // Each letter takes two bytes in UTF-8, so 200 characters are 400 bytes. A cut at 200 bytes
    // would keep only 100 of them.
    for (int i = 0; i < 250; ++i) umlauts += "\xc3\xa4";
    struct Case {
        Json name;
        std::string want;
    } cases[] = {{"   ", "Imported file"}, {7, "Imported file"}, {" Kit ", " Kit "},
                 {long_name, std::string(200, 'a')}, {umlauts, umlauts.substr(0, 400)}};
    for (const Case& c : cases) {
        Json root = {{"name", c.name}, {"document", {{"type", "DOCUMENT"}, {"children", Json::array()}}}};
        auto r = import_json(root);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->document.name, c.want);
    }
}

// A finished tree passed in directly must hold a document, so the lack of one is an error here,
// while text such as {"a":1} is merely passed on. A `nodes` entry whose document is a number
// doesn't count either.
TEST(RestFile, TreeWithoutDocumentEntriesIsAnError) {
    for (Json root : {Json::array(), Json::object(), Json{{"nodes", {{"1:1", {{"document", 1}}}}}}}) {
        auto r = import_json(root);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), "not a REST API file JSON (no `document`)");
    }
}

TEST(RestFile, CanvasesBecomePagesAndOtherChildrenAreSkipped) {
    Json root = Json::parse(R"({"document":{"type":"DOCUMENT","children":[
        {"type":"CANVAS","name":"One","children":[]},
        {"type":"FRAME","name":"Loose"},
        {"type":"CANVAS","children":[]}]}})");
    auto r = import_json(root);
    ASSERT_TRUE(r.has_value());
    // The loose frame between the canvases is skipped with a warning and leaves no gap, and a
    // canvas without a name is called "Page".
    EXPECT_EQ(page_names(r->document), (std::vector<std::string>{"One", "Page"}));
    EXPECT_EQ(r->warnings, std::vector<std::string>{"document children other than pages were skipped"});
    EXPECT_EQ(r->document.current_page, r->document.pages.front());
}

TEST(RestFile, TheNodesShapePutsLooseLayersOnOnePage) {
    Json root = Json::parse(R"({"nodes":{
        "2:1":{"document":{"type":"TEXT","name":"Second","characters":"Hi"}},
        "1:1":{"document":{"type":"FRAME","name":"First","absoluteBoundingBox":{"x":10,"y":20,"width":30,"height":40}}},
        "3:1":{"document":{"name":"typeless"}},
        "4:1":{"other":1}}})");
    ASSERT_TRUE(rest_is_file_json(flat(root)));
    auto r = import_json(root);
    ASSERT_TRUE(r.has_value());
    const Document& d = r->document;
    ASSERT_EQ(page_names(d), std::vector<std::string>{"Imported layers"});
    const Node* page = doc_node(d, d.pages.front());
    ASSERT_EQ(page->children.size(), 2u);
    const Node* first = doc_node(d, page->children[0]);
    // Entries are taken in key order, so 1:1 comes before 2:1 although it is written after it.
    EXPECT_EQ(first->name, "First");
    // There is no relativeTransform, so both position and size come from the bounding box.
    EXPECT_EQ(first->transform, Affine::translate(10, 20));
    EXPECT_EQ(first->width, 30);
    EXPECT_EQ(doc_node(d, page->children[1])->name, "Second");
    // The entry without a text type is no document entry at all; the text has no position.
    EXPECT_EQ(r->warnings, std::vector<std::string>{"layers without a position were placed at their parent's origin"});
}

// Both entries describe component 1:2, and the description from "a" must not be overwritten by the
// one from "b".
TEST(RestFile, TheFirstEntryNamingAComponentWins) {
    Json root = Json::parse(R"({"nodes":{
        "a":{"document":{"type":"COMPONENT","id":"1:2"},"components":{"1:2":{"description":"first"}}},
        "b":{"document":{"type":"CANVAS"},"components":{"1:2":{"description":"second"}}}}})");
    auto r = import_json(root);
    ASSERT_TRUE(r.has_value());
    const Document& d = r->document;
    const Node* loose = nullptr;
    // The canvas in entry "b" becomes a page of its own, so the page with the loose layers is
    // found by name, not by position.
    for (NodeId p : d.pages)
        if (doc_node(d, p)->name == "Imported layers") loose = doc_node(d, p);
    ASSERT_NE(loose, nullptr);
    const auto* comp = doc_node(d, loose->children.at(0))->as<ComponentKind>();
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->description, "first");
}

}  // namespace
}  // namespace zelto
