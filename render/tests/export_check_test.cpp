#include "zelto/render/export_check.hpp"

#include <gtest/gtest.h>

#include <array>

#include <fmt/format.h>

#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

// A chain of `levels` groups under a frame on the first page; returns the frame and the deepest.
std::pair<NodeId, NodeId> chain(Document& doc, int levels) {
    NodeId top = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "Top", 0, 0, 10, 10);
    NodeId at = top;
    for (int i = 0; i < levels; ++i) at = *doc_create_node(doc, at, GroupKind{}, "G", 0, 0, 10, 10);
    return {top, at};
}

TEST(ExportDepthCheck, FirstVisibleLayerPastTheLimit) {
    Document doc = doc_new_document("d");
    auto [shallow, shallow_leaf] = chain(doc, 256);
    auto [deep, deep_leaf] = chain(doc, 257);
    const std::array<NodeId, 1> ok{shallow};
    EXPECT_EQ(render_export_depth_check(doc, ok), std::nullopt) << "256 levels down is still allowed";
    const std::array<NodeId, 3> roots{999999, shallow, deep};
    EXPECT_EQ(render_export_depth_check(doc, roots), (ExportTooDeep{deep, deep_leaf}));
    EXPECT_EQ(render_export_error_text(ExportTooDeep{deep, deep_leaf}),
              fmt::format("cannot export layer {}: layer {} exceeds the maximum export depth of 256; select an inner "
                          "layer or reduce nesting",
                          deep, deep_leaf));

    // Hidden layers are not entered, so what hides under them does not count.
    doc_node_mut_opt(doc, deep_leaf)->visible = false;
    EXPECT_EQ(render_export_depth_check(doc, roots), std::nullopt);
    (void)shallow_leaf;
}

TEST(ExportDepthCheck, ErrorTexts) {
    EXPECT_EQ(render_export_error_text(ExportEmpty{}), "nothing to export");
    EXPECT_EQ(render_export_error_text(ExportFailed{"disk on fire"}), "disk on fire");
}

}  // namespace
}  // namespace zelto
