// file.open of REST API file JSON: pages and layers with their images from the `images` folder next
// to the file, grey placeholders for the rest, and the import's warnings.
#include <gtest/gtest.h>

#include "file_test_support.hpp"
#include "zelto/document/node.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::test {
namespace {

constexpr std::string_view kFile = R"({"name":"Shop","document":{"type":"DOCUMENT","children":[
  {"type":"CANVAS","name":"Home","children":[
    {"type":"FRAME","id":"1:2","name":"Card","absoluteBoundingBox":{"x":10,"y":20,"width":100,"height":50},
     "fills":[{"type":"IMAGE","imageRef":"abc123","scaleMode":"FILL"}],
     "children":[{"type":"RECTANGLE","name":"Photo","absoluteBoundingBox":{"x":15,"y":25,"width":10,"height":10},
       "relativeTransform":[[1,0,5],[0,1,5]],"fills":[{"type":"IMAGE","imageRef":"../../escape"}]}]}]},
  {"type":"CANVAS","name":"Second","children":[]},
  {"type":"STICKY"}]}})";

TEST_F(FileFixture, ARestFileOpensWithItsImagesAndWarnings) {
    folder.write("images/abc123.png", kRedPng2x3);
    const std::string path = folder.write("shop.json", kFile);
    const Json r = run("file.open", args_of({{"path", path}}));
    EXPECT_EQ(r["warnings"],
              Json::array({"document children other than pages were skipped",
                           "1 image without image data shows a grey placeholder named by its imageRef (put the downloaded "
                           "images, named by imageRef, in an `images` folder next to the JSON)"}));
    const Document& d = doc();
    EXPECT_EQ(d.name, "Shop");
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(doc_node(d, d.pages[0])->name, "Home");
    const Node* card = doc_node(d, doc_node(d, d.pages[0])->children.at(0));
    EXPECT_EQ(card->name, "Card");
    EXPECT_EQ(card->transform, Affine::translate(10, 20));
    const auto& image = std::get<ImagePaint>(card->fills().at(0).kind);
    const auto& stored = d.image_index->at(image.image);
    EXPECT_EQ(stored.width, 2u);
    EXPECT_EQ(stored.height, 3u);
    const Node* photo = doc_node(d, card->children.at(0));
    const std::string& placeholder = std::get<ImagePaint>(photo->fills().at(0).kind).image;
    EXPECT_TRUE(placeholder.starts_with("rest-image-missing-")) << placeholder;
    EXPECT_EQ(d.image_index->at(placeholder).width, 64u);
}

TEST_F(FileFixture, BrokenRestTextIsRefusedWithTheReadersMessage) {
    const std::string path = folder.write("broken.json", R"({"document":{"type":"DOCUMENT","children":[)");
    const std::string error = fail("file.open", args_of({{"path", path}}));
    EXPECT_NE(error.find("REST API file JSON: "), std::string::npos) << error;
}

}  // namespace
}  // namespace zelto::test
