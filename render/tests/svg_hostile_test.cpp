// Files made to hurt the import: long chains of clip references and path data past the memory an import
// may use. Each is generated here; each must end in a drawing or a plain refusal, never a crash.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "svg_import_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {
namespace {

using svg_test::as_bytes;

// `n` clip paths (or masks), each clipped (masked) by the next; the last one ends the chain.
std::string reference_chain(int n, bool masks) {
    const char* element = masks ? "mask" : "clipPath";
    const char* property = masks ? "mask" : "clip-path";
    std::string s = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><defs>)~";
    for (int i = 0; i < n; ++i) {
        const std::string next = i + 1 < n ? fmt::format(R"~( {}="url(#c{})")~", property, i + 1) : std::string();
        s += fmt::format(R"~(<{} id="c{}"{}><rect x="{}" width="50" height="50" fill="white"/></{}>)~", element, i, next,
                         i % 7, element);
    }
    return s + fmt::format(R"~(</defs><rect width="100" height="100" fill="red" {}="url(#c0)"/></svg>)~", property);
}

std::size_t chain_length(const SvgTree& t, bool masks) {
    const auto& g = *std::get<std::unique_ptr<SvgGroup>>(t.root.children.at(0));
    std::size_t n = 0;
    if (masks)
        for (const SvgMask* m = g.mask.get(); m; m = m->mask.get()) ++n;
    else
        for (const SvgClipPath* c = g.clip.get(); c; c = c->clip.get()) ++n;
    return n;
}

TEST(SvgHostile, DeepClipAndMaskChainsEndInTheFirstClipOrMask) {
    for (const bool masks : {false, true}) {
        for (const int n : {4000, 100000}) {
            const std::string text = reference_chain(n, masks);
            // The chain is followed no deeper than layers may nest; the rest of it is never read.
            const auto tree = svg_parse(as_bytes(text));
            ASSERT_TRUE(tree) << tree.error();
            EXPECT_EQ(chain_length(*tree, masks), kSvgMaxLayerDepth) << n;
            const auto imported = svg_test::import_ok(text);
            ASSERT_EQ(imported.count(), 1u) << n;
            EXPECT_EQ(imported.warnings, std::vector<std::string>{masks ? "a mask masked by another masks by the first only"
                                                                        : "a clip path clipped by another clips by the first only"})
                << n;
            // The red square cut to the first clip (or mask): its 50 × 50 corner.
            const Node& group = imported.child(0);
            ASSERT_EQ(group.children.size(), 2u);
            const Node& cut = imported.node(group.children[0]);
            EXPECT_TRUE(cut.is_mask);
            EXPECT_EQ(cut.width, 50);
        }
    }
    // A chain that comes back to its start stops there.
    const auto looped = svg_parse(as_bytes(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <clipPath id="a" clip-path="url(#b)"><rect width="5" height="5"/></clipPath>
        <clipPath id="b" clip-path="url(#a)"><rect width="8" height="8"/></clipPath>
        <rect width="10" height="10" clip-path="url(#a)"/></svg>)~"));
    ASSERT_TRUE(looped);
    EXPECT_EQ(chain_length(*looped, false), 2u);
}

}  // namespace
}  // namespace zelto
