// A file may name network vertices and segments that don't exist (the reader takes any index up to
// 2^64-1): such a file opens, draws what exists, saves and opens again unchanged, and the same
// network handed over as a value tree draws the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/vector_codec.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

// A red 20 by 20 square at (2, 2) whose extra segments and loop entries point past the lists.
constexpr const char* kNetwork =
    R"({"vertices":[[0,0],[20,0,4],[20,20,0,null,"round","bevel"],[0,20]],)"
    R"("segments":[[0,1],[1,2],[2,3],[3,0],[2,99,[3,0],[0,3]],[18446744073709551615,0],[1,4294967296]],)"
    R"("regions":[[[[0,1,2,3]]],[[[0,55,4],[6,5],[]],"evenOdd"]]})";

std::string crafted_document() {
    return std::string(R"({"name":"bad indices","pages":[1],"next_id":3,"nodes":{)"
                       R"("1":{"id":1,"name":"P","type":"page","width":0,"height":0,"children":[2]},)"
                       R"("2":{"id":2,"name":"V","type":"vector","parent":1,"width":20,"height":20,)"
                       R"("transform":[1,0,0,1,2,2],"fills":[{"type":"solid","color":[1,0,0]}],"network":)") +
           kNetwork + "}}}";
}

std::string written(const Document& doc) {
    std::string out;
    JsonSink s(out);
    json_text_document_root(s, doc);
    return out;
}

std::string rgba(const Pixmap& p, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* q = p.pixel(x, y);
    return std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + "," + std::to_string(q[3]);
}

void expect_square_drawn(const Document& doc) {
    auto p = render_page(doc, 1, RenderTarget{0, 0, 1, 24, 24}, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(rgba(*p, 12, 12), "255,0,0,255");
}

TEST(NetworkIndexFile, OpensDrawsSavesAndOpensAgain) {
    const std::string text = crafted_document();
    auto opened = file_open_native(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(opened) << opened.error().text;
    const Node* layer = doc_node(opened->document, 2);
    ASSERT_TRUE(layer);
    const auto* kind = std::get_if<KindBox<VectorKind>>(&layer->kind);
    ASSERT_TRUE(kind);
    const VectorNetwork read_network = (*kind)->network;
    EXPECT_EQ(read_network.segments[5].a, ~std::uint64_t{0});
    expect_square_drawn(opened->document);

    auto saved = file_save_native(opened->document, std::nullopt, {}, {});
    ASSERT_TRUE(saved) << saved.error().text;
    auto again = file_open_native(std::move(*saved));
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(written(again->document), written(opened->document));
    expect_square_drawn(again->document);

    // The outside import's path: the network parsed by the pull reader and read from its value tree.
    auto tree = codec_parse_json(kNetwork);
    ASSERT_TRUE(tree) << tree.error();
    auto net = json_de_vector_network_e(*tree);
    ASSERT_TRUE(net) << net.error();
    EXPECT_EQ(*net, read_network);
    Document imported = again->document;
    Node* target = doc_node_mut_opt(imported, 2);
    ASSERT_TRUE(target);
    target->kind = KindBox<VectorKind>(VectorKind{std::move(*net)});
    expect_square_drawn(imported);
}

}  // namespace
}  // namespace zelto
