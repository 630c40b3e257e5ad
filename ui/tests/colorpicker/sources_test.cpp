// Where the picker's lists come from: the layers a pattern may tile, and the page's colours kept per
// document value and page.
#include <gtest/gtest.h>

#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "colorpicker/candidates.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/colorpicker/page_colors.hpp"

namespace zelto::shell {
namespace {

struct PickerSources : test::ShellFixture {
    NodeId named(NodeKind kind, std::string name, NodeId parent = 0) {
        const NodeId id = add(std::move(kind), 0, 0, 10, 10, parent);
        doc_node_mut(doc_mut(tab()), id).value()->name = std::move(name);
        return id;
    }
    void fill(NodeId id, std::vector<Paint> paints) { doc_node_mut(doc_mut(tab()), id).value()->set_fills(std::move(paints)); }
    std::vector<std::string> names(std::span<const NodeId> excluded) {
        std::vector<std::string> out;
        for (const PatternCandidate& c : cp_pattern_source_candidates(*tab().document, page, excluded)) out.push_back(c.name);
        return out;
    }
};

TEST_F(PickerSources, PatternCandidatesSkipTheEditedLayerItsInsidesAndItsHolders) {
    const NodeId outer = named(FrameKind{}, "outer");
    const NodeId frame = named(FrameKind{}, "frame", outer);
    named(RectangleKind{}, "inside", frame);
    named(RectangleKind{}, "beside");
    named(NodeKind{KindBox<ComponentKind>{}}, "comp");
    const NodeId comp_in = named(NodeKind{KindBox<ComponentKind>{}}, "comp in frame", frame);
    const NodeId none[] = {0};
    // Components first, by id, then the page's top-level layers in order; a component on the page once.
    EXPECT_EQ(names(std::span<const NodeId>(none, 0)),
              (std::vector<std::string>{"comp", "comp in frame", "outer", "beside"}));
    const NodeId edited[] = {frame};
    EXPECT_EQ(names(edited), (std::vector<std::string>{"comp", "beside"}));
    const NodeId two[] = {comp_in, 999'999};  // a missing id excludes nothing
    EXPECT_EQ(names(two), (std::vector<std::string>{"comp", "beside"}));
}

TEST_F(PickerSources, PatternCandidatesStopAtSixtyFourLowestIdsFirst) {
    std::vector<NodeId> comps;
    for (int i = 0; i < 100; ++i) comps.push_back(named(NodeKind{KindBox<ComponentKind>{}}, "c" + std::to_string(i)));
    const auto got = cp_pattern_source_candidates(*tab().document, page, {});
    ASSERT_EQ(got.size(), 64u);
    std::sort(comps.begin(), comps.end());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].id, comps[i]);
    Document empty = new_empty_document("Empty");
    EXPECT_TRUE(cp_pattern_source_candidates(empty, empty.pages.front(), {}).empty());
}

TEST_F(PickerSources, PageColoursByCountKeptTwentyOneAndRecountedAfterAnEdit) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId b = add(RectangleKind{}, 0, 0, 10, 10);
    fill(a, {doc_solid_paint({0, 0, 1, 1}), doc_solid_paint({1, 0, 0, 1})});
    fill(b, {doc_solid_paint({1, 0, 0, 1})});
    UiStore store;
    const auto first = cp_page_colors(store, tab());
    EXPECT_EQ(first, (std::vector<Color>{{1, 0, 0, 1}, {0, 0, 1, 1}}));

    // Thirty colours: the 21 most used are kept.
    std::vector<Paint> many;
    for (int i = 0; i < 30; ++i) many.push_back(doc_solid_paint({static_cast<float>(i) / 255.0f, 0, 0, 1}));
    fill(a, many);
    fill(b, {doc_solid_paint({1, 0, 0, 1}), doc_solid_paint({1, 0, 0, 1})});
    ++tab().revision;  // written in place, as a direct write does: the revision tells
    const auto& kept = cp_page_colors(store, tab());
    EXPECT_EQ(kept.size(), 21u);
    EXPECT_EQ(kept.front(), (Color{1, 0, 0, 1}));  // the only colour used twice

    // The same value and page: the kept list, not a new count.
    store.get_or_create<CpDocColors>(ui_id("cp_doc_colors")).colors = {{0, 1, 0, 1}};
    EXPECT_EQ(cp_page_colors(store, tab()), (std::vector<Color>{{0, 1, 0, 1}}));
    // Another page: counted again (an empty page has none).
    tab().page = doc_add_page(doc_mut(tab()), "P2").value();
    EXPECT_TRUE(cp_page_colors(store, tab()).empty());
}

TEST_F(PickerSources, PageColoursNeverCarryANan) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10);
    fill(a, {doc_solid_paint({std::numeric_limits<float>::quiet_NaN(), 0.5f, 2, 1})});
    UiStore store;
    EXPECT_EQ(cp_page_colors(store, tab()), (std::vector<Color>{{0, 0.5f, 1, 1}}));
}

TEST_F(PickerSources, AnotherDocumentValueAtTheSameRevisionIsCountedAgain) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10);
    fill(a, {doc_solid_paint({1, 0, 0, 1})});
    UiStore store;
    ASSERT_EQ(cp_page_colors(store, tab()).size(), 1u);
    // Same revision and page, another document value: its colours, not the kept ones.
    Document other = doc_document_clone(*tab().document);
    doc_node_mut(other, a).value()->set_fills({doc_solid_paint({0, 1, 0, 1})});
    const std::uint64_t revision = tab().revision;
    tab().document = std::make_shared<const Document>(std::move(other));
    tab().revision = revision;
    EXPECT_EQ(cp_page_colors(store, tab()), (std::vector<Color>{{0, 1, 0, 1}}));
}

}  // namespace
}  // namespace zelto::shell
