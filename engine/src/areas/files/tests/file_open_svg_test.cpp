// file.open of SVG files: one frame of editable layers named after the file, with the import's
// warnings; a compressed copy opens the same.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "file_test_support.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/node.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::test {
namespace {

// Opens SVG files with `file.open`, both plain and gzip-compressed, and checks the frame, layers,
// paints and effects that come out. The main sample is read from the source tree and compressed in
// memory, so both spellings carry the same drawing and must pass the same checks. The last test
// writes its own SVG with linked images and sends it through `file.open` and then `file.import`,
// which have to agree on the images and the warnings.
std::string card_svg() {
    std::ifstream in(std::string(ZELTO_SOURCE_DIR) + "/render/tests/svg/card.svg", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string gzip(const std::string& text) {
    // `compressBound` allows for zlib's own wrapper; the extra 32 bytes leave room for the larger
    // gzip header and trailer.
    uLongf size = compressBound(static_cast<uLong>(text.size())) + 32;
    std::string out(size, '\0');
    // Zeroing the struct leaves the allocator fields null, which makes zlib use its default
    // allocator.
    z_stream z{};
    // Adding 16 to the window bits asks for a gzip wrapper; `MAX_WBITS` alone would write a zlib
    // stream.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // `next_in` may be declared without const, hence the cast; deflate only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // The whole input is present and the output is large enough, so one call with `Z_FINISH`
    // writes the complete stream.
    deflate(&z, Z_FINISH);
    // Cuts the buffer down to the bytes written, dropping the zeros it was filled with.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST_F(FileFixture, AnSvgFileOpensAsOneFrameOfLayers) {
    const std::string text = card_svg();
    // A sample that couldn't be opened reads as an empty string, which is caught here and not as a
    // puzzling import error.
    ASSERT_FALSE(text.empty());
    for (const std::string file : {"card.svg", "card.svgz"}) {
        // Closes the tab of the previous pass, so that `doc()` reads the file opened in this one.
        engine_drop_tabs(e);
        const std::string path = folder.write(file, file.ends_with('z') ? gzip(text) : text);
        const Json r = run("file.open", args_of({{"path", path}}));
        EXPECT_EQ(r["warnings"], Json::array({"filter noise isn't a shadow or blur: the layer is drawn without it"})) << file;
        const Document& d = doc();
        const Node* page = doc_node(d, d.pages.front());
        ASSERT_EQ(page->children.size(), 1u) << file;
        const Node* frame = doc_node(d, page->children[0]);
        EXPECT_EQ(frame->name, "card");
        EXPECT_EQ(frame->width, 120);
        EXPECT_EQ(frame->height, 80);
        std::vector<std::string> layers;
        for (NodeId id : frame->children) {
            const Node* n = doc_node(d, id);
            // Describes each layer as its kind and name, with the kinds of its direct children in
            // brackets, so one comparison checks order, names and nesting.
            std::string s = std::string(doc_kind_name(n->kind)) + " " + n->name;
            for (NodeId c : n->children) s += " [" + std::string(doc_kind_name(doc_node(d, c)->kind)) + "]";
            layers.push_back(s);
        }
        EXPECT_EQ(layers, (std::vector<std::string>{"rectangle background", "group badge [ellipse] [line]", "vector Vector"}))
            << file;
        // The viewBox doubles everything: the background covers the frame and its gradient runs top to bottom.
        const Node* bg = doc_node(d, frame->children[0]);
        EXPECT_EQ(bg->width, 120);
        const auto* g = std::get_if<Gradient>(&bg->fills().at(0).kind);
        ASSERT_NE(g, nullptr);
        // The end point is relative to the layer's box: x 0 and y 1 is the lower left corner,
        // straight below the start.
        EXPECT_NEAR(g->to.y, 1, 1e-6);
        EXPECT_NEAR(g->to.x, 0, 1e-6);
        const Node* circle = doc_node(d, doc_node(d, frame->children[1])->children[0]);
        const auto* orange = std::get_if<SolidPaint>(&circle->fills().at(0).kind);
        ASSERT_NE(orange, nullptr);
        EXPECT_FLOAT_EQ(orange->color.r, 1);
        EXPECT_EQ(circle->width, 32);
        // The stroke-only path is an open outline, blurred by its filter (σ 2 at scale 2).
        const Node* wave = doc_node(d, frame->children[2]);
        EXPECT_TRUE(wave->fills().empty());
        EXPECT_EQ(wave->stroke().weight, 2);
        ASSERT_EQ(wave->effects().size(), 1u);
        const auto* blur = std::get_if<LayerBlur>(&wave->effects()[0].kind);
        ASSERT_NE(blur, nullptr);
        // The scale turns σ 2 into 4, and the radius is twice that: 8.
        EXPECT_EQ(blur->radius, 8);
    }
}

// Linked images load from the SVG file's folder and below, for file.open and file.import alike; a link
// out of the folder is refused with a warning.
TEST_F(FileFixture, LinkedImagesLoadFromTheSvgFilesFolder) {
    folder.write("picture.png", kRedPng2x3);
    // The first link stays in the SVG's folder; the second climbs out of it, although it uses the
    // same file name.
    const std::string path = folder.write(
        "linked.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~"
                      R"~(<image width="30" height="20" href="picture.png"/><image y="50" width="30" height="20" href="../picture.png"/></svg>)~");
    // Counts the direct children whose first fill is an image. It asks for `doc()` at each call,
    // so it also sees the document as the import leaves it.
    const auto images_in = [&](const Node* frame) {
        std::size_t n = 0;
        for (NodeId id : frame->children)
            if (const Node* c = doc_node(doc(), id); c && !c->fills().empty() && std::holds_alternative<ImagePaint>(c->fills()[0].kind)) ++n;
        return n;
    };
    // One warning for two links: the picture that loads adds none.
    const Json warnings = Json::array({"a linked image outside the SVG's folder or on the network was not loaded"});
    const Json opened = run("file.open", args_of({{"path", path}}));
    EXPECT_EQ(opened["warnings"], warnings);
    {
        const Node* page = doc_node(doc(), doc().pages.front());
        ASSERT_EQ(page->children.size(), 1u);
        EXPECT_EQ(images_in(doc_node(doc(), page->children[0])), 1u);
    }
    // Passing a path and not data gives the import a folder to resolve the links against.
    const Json imported = run("file.import", args_of({{"path", path}}));
    EXPECT_EQ(imported["warnings"], warnings);
    const Node* frame = doc_node(doc(), imported["id"].get<NodeId>());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(images_in(frame), 1u);
}

}  // namespace
}  // namespace zelto::test
