// Files made to hurt the import: long chains of clip references and path data past the memory an import
// may use. Each is generated here; each must end in a drawing or a plain refusal, never a crash.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "svg_import_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "svg_parse_tree.hpp"
#include "zelto/render/svg_import_tree.hpp"
#include "zelto_test_paths.hpp"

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

TEST(SvgHostile, DeepClipAndMaskChainsStopAfterEightLinks) {
    for (const bool masks : {false, true}) {
        for (const int n : {4000, 100000}) {
            const std::string text = reference_chain(n, masks);
            // The chain is followed no deeper than layers may nest; the rest of it is never read.
            const auto tree = svg_parse(as_bytes(text));
            ASSERT_TRUE(tree) << tree.error();
            EXPECT_EQ(chain_length(*tree, masks), kSvgMaxLayerDepth) << n;
            const auto imported = svg_test::import_ok(text);
            ASSERT_EQ(imported.count(), 1u) << n;
            EXPECT_EQ(imported.warnings, std::vector<std::string>{masks ? "masks chained more than 8 deep mask by the first 8 only"
                                                                        : "clip paths chained more than 8 deep clip by the first 8 only"})
                << n;
            // The red square cut by the first eight links, one layer of nesting for each: a clip's group holds
            // the clip and the next link's group, a mask holds the next mask and its own content.
            const Node* group = &imported.child(0);
            ASSERT_EQ(group->children.size(), 2u);
            const Node* mask = &imported.node(group->children[0]);
            for (std::size_t link = 0; link < kSvgMaxClipChain; ++link) {
                if (masks) {
                    EXPECT_TRUE(mask->is_mask) << link;
                    if (link + 1 == kSvgMaxClipChain) break;
                    ASSERT_EQ(mask->children.size(), 2u) << link;
                    mask = &imported.node(mask->children[0]);
                } else {
                    ASSERT_EQ(group->children.size(), 2u) << link;
                    const Node& cut = imported.node(group->children[0]);
                    EXPECT_TRUE(cut.is_mask) << link;
                    EXPECT_EQ(cut.width, 50) << link;
                    group = &imported.node(group->children[1]);
                }
            }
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

// A file of `paths` paths, each a zigzag of `points` line segments.
std::string zigzags(int paths, int points) {
    std::string s = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~";
    for (int p = 0; p < paths; ++p) {
        s += R"~(<path fill="#345" d="M0 0)~";
        for (int i = 0; i < points; ++i) s += fmt::format(" L{} {}.5", i % 100, (i * 7 + p) % 100);
        s += R"~("/>)~";
    }
    return s + "</svg>";
}

TEST(SvgHostile, ImportsPastTheirMemoryAreRefusedBeforeTheDocumentChanges) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases{
        {"one long path", zigzags(1, 40000)},
        {"many paths", zigzags(400, 100)},
        // Each arc may become many cubics: refused on what it could make, before it is read.
        {"huge arcs", fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><path d="M0 0{}"/></svg>)~",
                                  fmt::join(std::vector<std::string>(3000, " a9e9 9e9 0 1 1 1 0"), ""))},
    };
    for (const Case& c : cases) {
        Document doc = doc_new_document("svg");
        const NodeId page = doc.pages.front();
        const auto before = doc_node(doc, page)->children.size();
        const auto refused = svg_import(doc, as_bytes(c.text), page, 0, 0, "big", std::size_t{1} << 20);
        ASSERT_FALSE(refused) << c.what;
        EXPECT_EQ(refused.error(), "the file needs more memory than this import allows (1 MB)") << c.what;
        EXPECT_EQ(doc_node(doc, page)->children.size(), before) << c.what;
        // The same file within the usual allowance.
        const auto imported = svg_test::import_ok(c.text);
        EXPECT_GE(imported.count(), 1u) << c.what;
    }
    // The count follows the file's size: a path of 100,000 segments (1.3 MB) needs more than 8 MB, and less
    // than 64.
    const std::string mid = zigzags(1, 100000);
    Document doc = doc_new_document("svg");
    EXPECT_FALSE(svg_import(doc, as_bytes(mid), doc.pages.front(), 0, 0, "mid", std::size_t{8} << 20));
    EXPECT_TRUE(svg_import(doc, as_bytes(mid), doc.pages.front(), 0, 0, "mid", std::size_t{64} << 20));
}

TEST(SvgHostile, SiblingSelectorsOverManySiblingsEndInBoundedWork) {
    // Each rect looks back over every rect before it for a circle that is not there, for every rule: the
    // search stops after a bounded number of steps per rule, and the rules past a bounded number match nothing.
    std::string text = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><style>)~";
    for (int i = 0; i < 200; ++i) text += fmt::format("circle.c{} ~ rect {{ fill: red }} ", i);
    text += "rect + rect { stroke: green }</style>";
    for (int i = 0; i < 5000; ++i) text += R"~(<rect width="1" height="1"/>)~";
    text += "</svg>";
    const auto tree = svg_parse(as_bytes(text));
    ASSERT_TRUE(tree) << tree.error();
    ASSERT_EQ(tree->root.children.size(), 5000u);
    const auto& first = std::get<SvgPath>(tree->root.children.front());
    ASSERT_TRUE(first.fill);
    EXPECT_EQ(std::get<SvgRgb>(first.fill->paint), SvgRgb{});  // no circle before it: black
}

TEST(SvgHostile, PathDataBoundIsNeverBelowWhatTheDataMakes) {
    for (const char* d : {"M0 0L1 1", "M0,0 1,1 2,2 3,3z", "M.1.2.3.4.5.6", "M1e2-1e-2 1E+2.5", "m0 0h1v1h-1z l5 5",
                          "M0 0C1 1 2 2 3 3S4 4 5 5Q6 6 7 7T8 8", "M0 0a9e9 9e9 0 1 1 1 0", "M0 0a1 1 0 0011 1a5 5 0 1 0 9 9",
                          "M0 0A.5.5 0 1 1 1 0 .5.5 0 1 1 0 0", "M0 0 Z Z L1 1", "", "M", "M0 0 L1"}) {
        EXPECT_GE(svg_path_data_bound(d), svg_path_data(d).size()) << d;
    }
}

// Text in UTF-16 or a one-byte encoding: broken units become replacement characters, depth is counted
// on the text as read, a file of one-byte characters grows within the memory allowed.
TEST(SvgHostile, OtherEncodingsEndInADrawingOrARefusal) {
    const auto utf16 = [](std::string_view ascii, std::string_view tail = "") {
        std::string out = "\xFF\xFE";
        for (const char c : ascii) out += std::string{c, '\0'};
        return out + std::string(tail);
    };
    const auto import = [](const std::string& text) {
        Document doc = doc_new_document("svg");
        auto r = svg_import(doc, as_bytes(text), doc.pages.front(), 0, 0, "Drawing");
        return r ? std::string("imported") : r.error();
    };
    const std::string head = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)~";
    std::string shapes = head, groups = head;
    for (int i = 0; i < 600; ++i) shapes += "<rect/>";
    for (int i = 0; i < 600; ++i) groups += "<g>";
    // A lone surrogate in a text and an odd last byte.
    EXPECT_EQ(import(utf16(head + "<text>a") + std::string("\x00\xD8", 2) + utf16("</text></svg>").substr(2) + "\x41"), "imported");
    EXPECT_EQ(import(utf16(shapes + "</svg>")), "imported");
    EXPECT_EQ(import(utf16(groups)), "elements nested more than 512 deep");
    // Four million accented letters: twice the bytes once read, within the allowance.
    std::string latin = R"~(<?xml version="1.0" encoding="latin1"?>)~" + head + "<desc>";
    latin.append(4'000'000, '\xE9');
    EXPECT_EQ(import(latin + "</desc></svg>"), "imported");
    // A negation inside a negation is not read: the rule is dropped, the file drawn.
    EXPECT_EQ(import(head + "<style>rect:not(:not(:not(.a))) { fill: red }</style><rect class=\"a\" width=\"5\" height=\"5\"/></svg>"), "imported");
}

// The fuzzing seeds of this kind: the files kept for the fuzzer end as the generated ones do.
TEST(SvgHostile, TheFuzzSeedsEndInABoundedClipOrARefusal) {
    const auto seed = [](const char* name) {
        std::ifstream in(std::filesystem::path(ZELTO_SOURCE_DIR) / "render/fuzz/corpus/svg_import" / name, std::ios::binary);
        return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const auto chain = seed("clip_chain_4000.svg");
    ASSERT_FALSE(chain.empty());
    Document doc = doc_new_document("svg");
    const auto imported = svg_import(doc, chain, doc.pages.front(), 0, 0, "clip_chain_4000.svg");
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(imported->warnings, std::vector<std::string>{"clip paths chained more than 8 deep clip by the first 8 only"});
    // 60 MB of path data, compressed (inflated within its limit): refused before the document changes.
    const auto path = seed("path_60mb.svgz");
    ASSERT_FALSE(path.empty());
    Document other = doc_new_document("svg");
    const auto refused = svg_import(other, path, other.pages.front(), 0, 0, "path_60mb.svgz");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the file needs more memory than this import allows (512 MB)");
    EXPECT_TRUE(doc_node(other, other.pages.front())->children.empty());
}

}  // namespace
}  // namespace zelto
