// Whole-document queries: comment pins and people, snapshot documents, image keys, library pruning
// and effective variable modes.
#include <gtest/gtest.h>

#include <numbers>

#include "doc_tree_fixture.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/document/image_keys.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/var_modes.hpp"

namespace zelto {
namespace {

using namespace testing;

// Frame 10 turns by 90 degrees and then shifts by 100 in x, so the offset (5, 0) of a pin on the
// rectangle inside it first becomes (0, 5) and then (100, 5). Were the two steps applied in the
// other order, the result would be (0, 105).
TEST(CommentPins, PinFollowsItsLayer) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10, Affine::translate(100, 0) * Affine::rotate(std::numbers::pi / 2));
    NodeId r = add(doc, f, make_node(11, RectangleKind{}));
    Comment c;
    c.x = 5;
    c.y = 0;
    // Without an anchor, x and y are already world coordinates.
    EXPECT_EQ(doc_comment_world_pos(c, doc), (Point{5, 0}));
    c.anchor = r;
    Point w = doc_comment_world_pos(c, doc);
    // The rotation goes through a sine and cosine of pi / 2, which are not exact in floating
    // point, hence the tolerance.
    EXPECT_NEAR(w.x, 100, 1e-9);
    EXPECT_NEAR(w.y, 5, 1e-9);
    // No node has id 999, so the position falls back to the raw x and y, as if the comment had no
    // anchor.
    c.anchor = 999;
    EXPECT_EQ(doc_comment_world_pos(c, doc), (Point{5, 0}));
    c.anchor = p;
    EXPECT_EQ(doc_comment_world_pos(c, doc), (Point{5, 0}));
}

// People are gathered from message authors, reply authors and reactions. The order ignores case
// first and lets the exact text break ties: plain byte order would put "ann" after "Bob ". Names
// are kept as written, so "Bob" and "Bob " remain two entries.
TEST(CommentPins, People) {
    Document doc = doc_new_document("d");
    EXPECT_TRUE(doc_comment_people(doc).empty());
    Comment c;
    c.message.author = "ann";
    // The second name is all spaces and must not show up in the result.
    c.message.reactions.push_back(Reaction{"👍", {"Bob", "  "}});
    Message reply;
    reply.author = "Ann";
    Message reply2;
    reply2.author = "Bob ";
    Message reply3;
    // U+3000 is the ideographic space, so the blank check has to know more than ASCII spaces.
    reply3.author = "\u3000";
    c.replies = {reply, reply2, reply3};
    // Having read a comment does not make someone a participant: "Zed" is missing from the
    // expected list.
    c.read_by = std::vector<std::string>{"Zed"};
    doc.comments = std::vector<Comment>{c};
    EXPECT_EQ(doc_comment_people(doc), (std::vector<std::string>{"Ann", "ann", "Bob", "Bob "}));
}

// The copy takes the frame's subtree from the snapshot and the rest from the live document. The
// snapshot is given a wrong parent and a record with the page's id, to show that neither can reach
// outside the frame.
TEST(CommentPins, SnapshotDocument) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    NodeId kept = add(doc, f, make_node(11, RectangleKind{}));
    DevSnapshot snap;
    Node old_root = *doc_node(doc, f);
    old_root.name = "before";
    // No such parent exists. The copy must keep the frame's live parent, or the frame would come
    // loose from its page.
    old_root.parent = 12345;
    snap.nodes.push_back(Shared<Node>(old_root));
    snap.nodes.push_back(Shared<Node>(*doc_node(doc, kept)));
    Node fake_page = make_node(p, PageKind{});
    fake_page.name = "hijack";
    snap.nodes.push_back(Shared<Node>(fake_page));
    doc.dev_snapshots.mut()[f] = Shared<DevSnapshot>(std::move(snap));
    // This layer is added after the snapshot was taken, so the copy must lack it while the given
    // document keeps it.
    NodeId added = add(doc, f, make_node(12, RectangleKind{}));

    // Snapshots are looked up by the exact id they are stored under. Layer 11 is recorded inside
    // the frame's snapshot but has no entry of its own.
    EXPECT_EQ(doc_with_dev_snapshot(doc, kept), std::nullopt);
    auto copy = doc_with_dev_snapshot(doc, f);
    ASSERT_TRUE(copy);
    EXPECT_EQ(doc_node(*copy, f)->name, "before");
    EXPECT_EQ(doc_node(*copy, f)->parent, p);
    EXPECT_FALSE(copy->nodes.contains(added));
    EXPECT_EQ(doc_node(*copy, p)->name, "Page 1");
    // The copy carries no snapshots and no changed marks.
    EXPECT_TRUE(copy->dev_snapshots->empty());
    EXPECT_TRUE(copy->changed.empty());
    EXPECT_TRUE(doc.nodes.contains(added)) << "the given document is unchanged";
    EXPECT_EQ(doc_node(doc, f)->name, "n10");

    // A snapshot of another root gives nothing.
    DevSnapshot other;
    // This snapshot is stored under the frame's id but holds no record for the frame, so there is
    // no root to restore.
    other.nodes.push_back(Shared<Node>(*doc_node(doc, kept)));
    doc.dev_snapshots.mut()[f] = Shared<DevSnapshot>(std::move(other));
    EXPECT_EQ(doc_with_dev_snapshot(doc, f), std::nullopt);
}

Paint image(std::string key, bool visible = true) {
    ImagePaint ip;
    ip.image = std::move(key);
    Paint p;
    p.kind = ip;
    p.visible = visible;
    return p;
}

// Keys come from fills, strokes, text runs and paint styles. Hidden paints count too, since they
// can be shown again and still need their image. "hidden" occurs in both a fill and a style, and
// the set keeps it once.
TEST(ImageKeys, UsedKeys) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    Node r = make_node(10, RectangleKind{});
    r.fills_mut() = {image("hidden", false)};
    r.strokes_mut() = {image("stroke")};
    add(doc, p, r);
    TextData t;
    t.characters = "ab";
    StyleRun run;
    run.start = 1;
    run.end = 2;
    run.style.fills = std::vector<Paint>{image("run")};
    t.runs = {run};
    add(doc, p, make_node(11, t));
    Style paint_style;
    paint_style.kind = StylePaint{{image("hidden"), image("style")}};
    Style text_style;
    // Fills inside a text style are not collected, which is why "text-style-only" is absent below.
    StyleText st;
    st.style.fills = std::vector<Paint>{image("text-style-only")};
    text_style.kind = st;
    doc.styles = std::vector<Style>{paint_style, text_style};
    EXPECT_EQ(doc_used_image_keys(doc), (std::set<std::string>{"hidden", "run", "stroke", "style"}));
}

// Each prune call edits its list in place and keeps the entries that still have a counterpart. A
// component entry needs a node that is a component or a component set: 11 is a frame and 99 does
// not exist, so both go, and 12 stays ahead of 10 as listed.
TEST(ImageKeys, PruneLibraryDescription) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    add(doc, p, make_node(10, ComponentKind{}));
    add(doc, p, make_node(11, FrameKind{}));
    add(doc, p, make_node(12, ComponentSetKind{}));
    std::vector<LibraryAsset> comps(4);
    comps[0].id = 12;
    comps[1].id = 11;
    comps[2].id = 99;
    comps[3].id = 10;
    doc_lib_prune_components(comps, doc);
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].id, 12u);
    EXPECT_EQ(comps[1].id, 10u);

    std::vector<LibraryStyle> styles(1);
    doc_lib_prune_styles(styles, {});
    EXPECT_TRUE(styles.empty());

    Variable v;
    v.id = "VariableID:1";
    v.collection = "C2";
    // Both entries share one id and differ in collection. Matching needs both fields, so the "C1"
    // entry is dropped although its id exists.
    std::vector<LibraryVariable> vars(2);
    vars[0].id = "VariableID:1";
    vars[0].collection = "C1";
    vars[1].id = "VariableID:1";
    vars[1].collection = "C2";
    doc_lib_prune_variables(vars, {v});
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].collection, "C2");

    Collection c;
    c.id = "C2";
    std::vector<LibraryCollection> cols(2);
    cols[0].id = "C1";
    cols[1].id = "C2";
    doc_lib_prune_collections(cols, {c});
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0].id, "C2");
}

// Choices are merged per collection while walking from the node up to its page, and the nearest
// one wins. For "C" the frame's "A" beats the page's "B", while "C1" from the page and "C2" from
// the frame are both inherited.
TEST(VarModes, NearestChoiceWins) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    NodeId r = add(doc, f, make_node(11, RectangleKind{}));
    (*doc_node_mut(doc, p))->var_modes_mut() = {{"C", "B"}, {"C1", "x"}};
    (*doc_node_mut(doc, f))->var_modes_mut() = {{"C", "A"}, {"C2", "y"}};
    EXPECT_EQ(doc_node_var_modes(doc, r), (ModeChoices{{"C", "A"}, {"C1", "x"}, {"C2", "y"}}));
    (*doc_node_mut(doc, r))->var_modes_mut() = {{"C", "Z"}};
    // A node's own choice counts as nearest of all.
    EXPECT_EQ(doc_node_var_modes(doc, r).at("C"), "Z");
    EXPECT_EQ(doc_node_var_modes(doc, p), (ModeChoices{{"C", "B"}, {"C1", "x"}}));
    // An unknown id gives an empty map rather than an error.
    EXPECT_TRUE(doc_node_var_modes(doc, 999).empty());
}

}  // namespace
}  // namespace zelto
