// Palette and asset orders under a stable sort, and the drag interaction match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "widgets/drag_match.hpp"
#include "widgets/orders.hpp"

namespace zelto {
namespace {

// Checks two sort predicates on short lists, then the search for the interaction that a drag
// starts. Sorting is stable, so entries a predicate ranks equal keep their input order and ties
// show in the result. The drag test fills a document with two nodes and compares the node id,
// interaction index and payload that come back for a list of candidates.
std::vector<std::string> palette_sorted(std::string_view query, std::vector<std::string> v) {
    std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return palette_result_order(query, a, b); });
    return v;
}

TEST(Orders, Palette) {
    // Names starting with the query come first whatever their case, the shorter one ahead; "Add
    // frame" has the match further in.
    EXPECT_EQ(palette_sorted("fr", {"Add frame", "Frame selection", "Frame"}),
              (std::vector<std::string>{"Frame", "Frame selection", "Add frame"}));
    // Both start with the query and are equally long, so this is a tie and not an alphabetical
    // order.
    EXPECT_EQ(palette_sorted("fr", {"Frame b", "Frame a"}), (std::vector<std::string>{"Frame b", "Frame a"}));
    EXPECT_EQ(palette_sorted("", {"ccc", "a", "bb"}), (std::vector<std::string>{"a", "bb", "ccc"}));
    // The accented capital matches too, which puts the longer name ahead.
    EXPECT_EQ(palette_sorted("é", {"xé", "Étoile"}), (std::vector<std::string>{"Étoile", "xé"}));
}

TEST(Orders, Assets) {
    struct Row {
        std::string first, second;
        std::uint64_t n;
    };
    // The first two rows stand in the reverse of the wanted order, so a predicate that called them
    // equal would fail.
    std::vector<Row> rows = {{"buttons", "primary", 2}, {"Buttons", "Primary", 1}, {"Icons", "a", 0}, {"icon", "z", 9}};
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return asset_row_order({a.first, a.second, a.n}, {b.first, b.second, b.n});
    });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].n, 1u);  // letter case does not separate; the number does
    EXPECT_EQ(rows[1].n, 2u);
    EXPECT_EQ(rows[2].first, "icon");  // a prefix first
    EXPECT_EQ(rows[3].first, "Icons");
}

Interaction drag(Transition t) {
    Interaction i;
    i.trigger = TriggerOnDrag{};
    i.transition = t;
    return i;
}

TEST(DragMatch, DirectionsAndOrder) {
    Document doc = doc_new_document("d");
    Node a = doc_node_new(900, FrameKind{}, "a", 10, 10);
    Interaction click;
    click.trigger = TriggerOnClick{};
    // The index in a result counts the whole list, clicks included: top is 1 and left is 2.
    a.interactions_mut() = {click, drag(TransitionPush{Direction::top}), drag(TransitionPush{Direction::left})};
    doc_nodes_insert(doc.nodes, 900, NodeRef(a));
    Node b = doc_node_new(901, FrameKind{}, "b", 10, 10);
    // A dissolve has no direction, so even a zero drag matches it, at index 1.
    b.interactions_mut() = {click, drag(TransitionDissolve{})};
    doc_nodes_insert(doc.nodes, 901, NodeRef(b));

    using C = DragCandidate<int>;
    const C only_a[] = {{900, 7}};
    // The document has no node 12345, so the search must pass over it and go on to 901.
    const C gone_then_b[] = {{12345, 1}, {901, 2}};
    struct Case {
        std::span<const C> candidates;
        double dx, dy;
        std::optional<std::tuple<NodeId, std::size_t, int>> want;
    };
    const Case cases[] = {
        {only_a, -20, 5, std::tuple<NodeId, std::size_t, int>{900, 2, 7}},   // left, not top
        {only_a, -10, -10, std::tuple<NodeId, std::size_t, int>{900, 1, 7}},  // both fit: the first in the list
        {only_a, 20, 0, std::nullopt},
        {only_a, 0, 0, std::nullopt},  // a zero drag fits no direction
        {gone_then_b, 0, 0, std::tuple<NodeId, std::size_t, int>{901, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(proto_drag_trigger_match<int>(c.candidates, doc, c.dx, c.dy), c.want) << c.dx << "," << c.dy;
    // Negative dy points to the top. A diagonal still fits, as 5,5 does for right, but 5,6 does
    // not because the other axis is larger.
    const struct {
        Direction d;
        double dx, dy;
        bool fits;
    } dirs[] = {{Direction::right, 5, 5, true}, {Direction::right, 5, 6, false}, {Direction::bottom, 0, 1, true},
                {Direction::bottom, 0, -1, false}, {Direction::top, 3, -3, true}, {Direction::left, -1, 0, true}};
    for (auto d : dirs) EXPECT_EQ(proto_drag_fits(drag(TransitionSlideIn{d.d}), d.dx, d.dy), d.fits);
}

}  // namespace
}  // namespace zelto
