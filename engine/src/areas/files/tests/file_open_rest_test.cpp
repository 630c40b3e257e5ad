// file.open of REST API file JSON: pages and layers with their images from the `images` folder next
// to the file, grey placeholders for the rest, and the import's warnings.
#include <gtest/gtest.h>

#include "file_test_support.hpp"
#include "zelto/document/node.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::test {
namespace {

// Writes small REST API JSON files into the fixture's scratch folder, opens them with `file.open`
// and inspects the document in the tab. The checks cover what the reader takes from the JSON,
// which images it finds on disk, and what the layout pass then does to positions and sizing modes.
// Text that can't be parsed has to come back as an error that names the reader.
constexpr std::string_view kFile = R"({"name":"Shop","document":{"type":"DOCUMENT","children":[
  {"type":"CANVAS","name":"Home","children":[
    {"type":"FRAME","id":"1:2","name":"Card","absoluteBoundingBox":{"x":10,"y":20,"width":100,"height":50},
     "fills":[{"type":"IMAGE","imageRef":"abc123","scaleMode":"FILL"}],
     "children":[{"type":"RECTANGLE","name":"Photo","absoluteBoundingBox":{"x":15,"y":25,"width":10,"height":10},
       "relativeTransform":[[1,0,5],[0,1,5]],"fills":[{"type":"IMAGE","imageRef":"../../escape"}]}]}]},
  {"type":"CANVAS","name":"Second","children":[]},
  {"type":"STICKY"}]}})";

TEST_F(FileFixture, ARestFileOpensWithItsImagesAndWarnings) {
    // Only the card's imageRef gets a file. The photo's `../../escape` has none, so that layer has
    // to fall back to a placeholder.
    folder.write("images/abc123.png", kRedPng2x3);
    const std::string path = folder.write("shop.json", kFile);
    const Json r = run("file.open", args_of({{"path", path}}));
    // Compares the whole list, order included: the STICKY beside the pages causes the first
    // warning, the photo's image the second. The card's image was found and adds nothing to the
    // count.
    EXPECT_EQ(r["warnings"],
              Json::array({"document children other than pages were skipped",
                           "1 image without image data shows a grey placeholder named by its imageRef (put the downloaded "
                           "images, named by imageRef, in an `images` folder next to the JSON)"}));
    const Document& d = doc();
    EXPECT_EQ(d.name, "Shop");
    // Both canvases become pages, the empty one too; the STICKY leaves no page behind.
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(doc_node(d, d.pages[0])->name, "Home");
    const Node* card = doc_node(d, doc_node(d, d.pages[0])->children.at(0));
    EXPECT_EQ(card->name, "Card");
    // The card lies directly on the page, so the corner of its bounding box is its translation.
    EXPECT_EQ(card->transform, Affine::translate(10, 20));
    const auto& image = std::get<ImagePaint>(card->fills().at(0).kind);
    const auto& stored = d.image_index->at(image.image);
    // 2 by 3 is the size of the picture written above, which shows that the card uses the file's
    // image and not a 64-pixel placeholder.
    EXPECT_EQ(stored.width, 2u);
    EXPECT_EQ(stored.height, 3u);
    const Node* photo = doc_node(d, card->children.at(0));
    const std::string& placeholder = std::get<ImagePaint>(photo->fills().at(0).kind).image;
    // Only the prefix of the key is checked; the whole key is printed if it differs.
    EXPECT_TRUE(placeholder.starts_with("rest-image-missing-")) << placeholder;
    EXPECT_EQ(d.image_index->at(placeholder).width, 64u);
}

// A row whose file positions disagree with its auto layout (as a hand-written file's may) is placed by
// the layout as it opens, not at the first edit.
TEST_F(FileFixture, ARestFilesAutoLayoutPlacesItsLayersOnOpen) {
    // The boxes put A at 100,30 and B at 0,0, to the left of A. The padding and the gap ask for
    // other places, so positions taken straight from the file would fail below.
    const std::string path = folder.write("row.json", R"({"name":"Row","document":{"type":"DOCUMENT","children":[
      {"type":"CANVAS","name":"Page","children":[
        {"type":"FRAME","id":"1:2","name":"Row","layoutMode":"HORIZONTAL","itemSpacing":10,
         "paddingLeft":8,"paddingTop":6,"paddingRight":8,"paddingBottom":6,
         "primaryAxisSizingMode":"FIXED","counterAxisSizingMode":"FIXED",
         "absoluteBoundingBox":{"x":0,"y":0,"width":300,"height":60},
         "children":[
           {"type":"RECTANGLE","id":"1:3","name":"A","absoluteBoundingBox":{"x":100,"y":30,"width":40,"height":20}},
           {"type":"RECTANGLE","id":"1:4","name":"B","absoluteBoundingBox":{"x":0,"y":0,"width":40,"height":20}}]}]}]}})");
    (void)run("file.open", args_of({{"path", path}}));
    const Document& d = doc();
    const Node* row = doc_node(d, doc_node(d, d.pages.at(0))->children.at(0));
    // Without a layout on the row the positions below would prove nothing, so the test ends here.
    ASSERT_TRUE(row && row->layout());
    const Node* a = doc_node(d, row->children.at(0));
    const Node* b = doc_node(d, row->children.at(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform, Affine::translate(8, 6)) << "the first layer sits at the padding";
    // The left padding of 8, A's width of 40 and the spacing of 10 add up to 58; the top padding
    // gives the 6.
    EXPECT_EQ(b->transform, Affine::translate(58, 6)) << "the second follows it by the gap";
}

// Each layer's sizing modes are brought to what its place allows as the file opens: filling only in a
// flow whose frame doesn't hug that way, hugging only for texts and auto-layout frames.
TEST_F(FileFixture, ARestFilesSizingModesAreWhatTheirPlacesAllowOnOpen) {
    // `Row` is fixed both ways, `Inner row` hugs across and fills down, and `Plain` has no auto
    // layout. Between them they give a child that asks to fill both an allowed and a refused
    // place.
    const std::string path = folder.write("sizing.json", R"({"name":"Sizing","document":{"type":"DOCUMENT","children":[
      {"type":"CANVAS","name":"Page","children":[
        {"type":"FRAME","id":"1:2","name":"Row","layoutMode":"HORIZONTAL",
         "layoutSizingHorizontal":"FIXED","layoutSizingVertical":"FIXED",
         "absoluteBoundingBox":{"x":0,"y":0,"width":300,"height":60},
         "children":[
           {"type":"RECTANGLE","id":"1:3","name":"Fills","layoutSizingHorizontal":"FILL","layoutSizingVertical":"FILL",
            "absoluteBoundingBox":{"x":0,"y":0,"width":40,"height":20}},
           {"type":"RECTANGLE","id":"1:4","name":"Hugs","layoutSizingHorizontal":"HUG",
            "absoluteBoundingBox":{"x":0,"y":0,"width":40,"height":20}},
           {"type":"FRAME","id":"1:5","name":"Inner row","layoutMode":"HORIZONTAL",
            "layoutSizingHorizontal":"HUG","layoutSizingVertical":"FILL",
            "absoluteBoundingBox":{"x":0,"y":0,"width":40,"height":20},
            "children":[
              {"type":"RECTANGLE","id":"1:6","name":"Under a hug","layoutSizingHorizontal":"FILL","layoutSizingVertical":"FILL",
               "absoluteBoundingBox":{"x":0,"y":0,"width":10,"height":10}}]}]},
        {"type":"FRAME","id":"1:7","name":"Plain","absoluteBoundingBox":{"x":0,"y":100,"width":300,"height":60},
         "children":[
           {"type":"RECTANGLE","id":"1:8","name":"Out of a flow","layoutSizingHorizontal":"FILL",
            "absoluteBoundingBox":{"x":0,"y":100,"width":40,"height":20}}]}]}]}})");
    (void)run("file.open", args_of({{"path", path}}));
    const Document& d = doc();
    // Searches the nodes one by one and returns the first match, or null. The names in this JSON
    // are unique, so the order of the map doesn't matter.
    const auto by_name = [&](std::string_view name) -> const Node* {
        for (const auto& [id, ref] : d.nodes)
            if (ref->name == name) return &*ref;
        return nullptr;
    };
    // `Hugs` is a rectangle and can't hug, so it turns fixed, and its vertical mode, which the
    // file leaves out, is fixed as well. `Under a hug` loses the fill across, where its parent's
    // width depends on its children, but keeps the fill down. `Out of a flow` has no flow to fill.
    const struct {
        std::string_view name;
        Sizing h, v;
    } cases[] = {
        {"Fills", Sizing::fill, Sizing::fill},
        {"Hugs", Sizing::fixed, Sizing::fixed},
        {"Inner row", Sizing::hug, Sizing::fill},
        {"Under a hug", Sizing::fixed, Sizing::fill},
        {"Out of a flow", Sizing::fixed, Sizing::fixed},
    };
    for (const auto& c : cases) {
        // Adds the layer's name to a failure inside this pass, as the checks below don't print it.
        SCOPED_TRACE(c.name);
        const Node* n = by_name(c.name);
        // A missing layer ends the whole test, not just this pass, before the pointer is used.
        ASSERT_TRUE(n);
        EXPECT_EQ(n->child_layout().sizing_h, c.h);
        EXPECT_EQ(n->child_layout().sizing_v, c.v);
    }
}

TEST_F(FileFixture, BrokenRestTextIsRefusedWithTheReadersMessage) {
    // The text breaks off inside the children array, so it is no complete JSON value.
    const std::string path = folder.write("broken.json", R"({"document":{"type":"DOCUMENT","children":[)");
    const std::string error = fail("file.open", args_of({{"path", path}}));
    // Looks for the reader's prefix anywhere in the message, so text may stand before and after
    // it.
    EXPECT_NE(error.find("REST API file JSON: "), std::string::npos) << error;
}

}  // namespace
}  // namespace zelto::test
