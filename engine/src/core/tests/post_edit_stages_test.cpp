// Each stage of the post-edit pass on its own, with the services a test gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/text/text_metrics.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

// The settled version before an edit, and the document the edit writes to.
struct Stages : ::testing::Test {
    Document doc = new_empty_document("d");
    Document prev;
    EngineServices services;
    NodeId page = doc.pages.front();

    void settle() {
        engine_doc_reconcile(doc, prev, services);
        prev = doc_document_clone(doc);
        doc.changed.clear();
        prev.changed.clear();
    }
    PostEditPass pass() {
        PostEditPass p(doc, prev, services);
        p.take_changes();
        return p;
    }
    const Node& node(NodeId id) { return *doc_node(doc, id); }
    Node& edit(NodeId id) { return *doc_node_mut_opt(doc, id); }
};

TEST_F(Stages, VariableScopeTakesSubtreesOfLayersWhoseModesOrParentChanged) {
    const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId inner = add_rect(doc, 0, 0, 10, 10, frame);
    const NodeId leaf = add_rect(doc, 200, 0, 10, 10);
    settle();

    edit(leaf).name = "renamed";
    {
        auto p = pass();
        post_edit_variable_scope(p);
        ASSERT_TRUE(p.variable_scope);
        EXPECT_EQ(*p.variable_scope, (std::vector<NodeId>{leaf}));
    }
    edit(frame).var_modes_mut()["collection"] = "dark";
    {
        auto p = pass();
        post_edit_variable_scope(p);
        ASSERT_TRUE(p.variable_scope);
        EXPECT_EQ(*p.variable_scope, (std::vector<NodeId>{frame, inner}));
    }

    // A new frame takes what came with it, deep down, and an older layer moved into it.
    settle();
    const NodeId fresh = add_node(doc, FrameKind{}, "New", 300, 0, 100, 100);
    const NodeId fresh_inner = add_node(doc, FrameKind{}, "New inner", 0, 0, 50, 50, fresh);
    const NodeId fresh_leaf = add_rect(doc, 0, 0, 10, 10, fresh_inner);
    ASSERT_TRUE(doc_move_node(doc, leaf, fresh_inner));
    {
        auto p = pass();
        post_edit_variable_scope(p);
        ASSERT_TRUE(p.variable_scope);
        for (NodeId id : {fresh, fresh_inner, fresh_leaf, leaf})
            EXPECT_TRUE(std::ranges::binary_search(*p.variable_scope, id)) << id;
        EXPECT_TRUE(std::ranges::is_sorted(*p.variable_scope));
        EXPECT_EQ(std::ranges::adjacent_find(*p.variable_scope), p.variable_scope->end());
    }

    // Changed variables may reach any layer: no scope.
    Variable v;
    v.id = "v1";
    doc.variables.mut().variables.push_back(v);
    PostEditPass all(doc, prev, services);
    all.take_changes();
    EXPECT_FALSE(all.variables_same);
    post_edit_variable_scope(all);
    EXPECT_FALSE(all.variable_scope);
}

// What the stages hand the services of modules: the scope, the live layers only, and what an
// instance sync wrote gets its variables and styles applied.
struct Calls {
    static inline std::vector<std::string> log;
    static inline std::vector<NodeId> seen;
};

TEST_F(Stages, ServiceStagesCallOnlyTheGivenServices) {
    const NodeId a = add_rect(doc, 0, 0, 10, 10);
    const NodeId b = add_rect(doc, 20, 0, 10, 10);
    const NodeId synced = add_rect(doc, 40, 0, 10, 10);
    settle();
    Calls::log.clear();
    services.var_apply_bound_values = [](Document&, const Document*, const std::vector<NodeId>* scope, const EngineServices&,
                                         EngineCaches&) {
        Calls::log.push_back(scope ? "vars " + std::to_string(scope->size()) : "vars all");
    };
    services.style_apply_to_layers = [](Document&, const Document*, const std::vector<NodeId>* scope) {
        Calls::log.push_back(scope ? "styles " + std::to_string(scope->size()) : "styles all");
    };
    services.style_detach_edited_links = [](Document&, const Document&, const std::vector<NodeId>& ids) {
        Calls::seen = ids;
        Calls::log.push_back("detach");
    };
    services.comp_sync_instances = [](Document& d, const Document&, const std::vector<NodeId>&,
                                      const std::vector<NodeId>&, EngineCaches&) {
        doc_node_mut_opt(d, 4)->name = "synced";  // the third rectangle
        Calls::log.push_back("sync");
    };
    services.proto_comments_follow_layers = [](Document&, const Document&, const WrittenLayers*) {
        Calls::log.push_back("comments");
    };
    ASSERT_EQ(synced, NodeId{4});

    edit(a).name = "A";
    edit(a).styles_mut().fill = "S:1";
    ASSERT_TRUE(doc_remove_node(doc, b));
    auto p = pass();
    post_edit_variable_scope(p);
    post_edit_styles_and_variables(p);
    post_edit_style_links(p);
    // Neither the removed layer nor one without style links (the page) is handed on.
    EXPECT_EQ(Calls::seen, (std::vector<NodeId>{a}));
    post_edit_sync_instances(p);
    EXPECT_TRUE(std::binary_search(p.working.begin(), p.working.end(), synced));
    post_edit_comments_follow(p);
    // The page (its child list changed) and a are in scope; then what the sync wrote.
    EXPECT_EQ(Calls::log, (std::vector<std::string>{"vars 2", "styles 2", "detach", "sync", "vars 1", "styles 1",
                                                    "comments"}));
    EXPECT_EQ(node(synced).name, "synced");
}

// Every style an edit changed reaches the re-apply hook in one call; moved or untouched ones do not.
TEST_F(Stages, ChangedStylesReachTheReapplyHookInOneCall) {
    auto paint_style = [](std::string id, float r) {
        Style s;
        s.id = std::move(id);
        s.name = s.id;
        StylePaint p;
        p.paints.push_back(Paint{SolidPaint{Color{r, 0, 0, 1}}});
        s.kind = std::move(p);
        return s;
    };
    doc.styles.mut() = {paint_style("S:a", 0.1f), paint_style("S:b", 0.2f), paint_style("S:c", 0.3f),
                        paint_style("S:d", 0.4f)};
    settle();
    static std::vector<std::vector<std::string>> calls;
    calls.clear();
    services.style_reapply_by_ids = [](Document&, std::span<const std::string> ids, EngineCaches&) {
        calls.emplace_back(ids.begin(), ids.end());
    };
    // b and d change; a moves behind c unchanged; a new style e is added.
    std::vector<Style>& styles = doc.styles.mut();
    std::get<StylePaint>(styles[1].kind).paints[0] = Paint{SolidPaint{Color{0, 1, 0, 1}}};
    styles[3].name = "renamed";
    std::swap(styles[0], styles[2]);
    styles.push_back(paint_style("S:e", 0.5f));
    auto p = pass();
    post_edit_styles_and_variables(p);
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"S:b", "S:d", "S:e"}}));

    // Styles only reordered: no call.
    settle();
    calls.clear();
    std::swap(doc.styles.mut()[0], doc.styles.mut()[1]);
    auto q = pass();
    post_edit_styles_and_variables(q);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Stages, SizingIsNormalizedWhereTheEditReaches) {
    const NodeId row = add_node(doc, FrameKind{}, "Row", 0, 0, 300, 100);
    edit(row).layout_mut() = AutoLayout{};
    const NodeId filler = add_rect(doc, 0, 0, 10, 10, row);
    edit(filler).child_layout_mut().sizing_h = Sizing::fill;
    // Left over from an earlier version: not part of any edit below.
    const NodeId stale = add_rect(doc, 0, 400, 10, 10);
    settle();
    edit(stale).child_layout_mut().sizing_h = Sizing::fill;
    prev = doc_document_clone(doc);
    doc.changed.clear();
    ASSERT_EQ(node(filler).child_layout().sizing_h, Sizing::fill);

    // A new layer on the page is normalized; the page's other children are not revisited.
    const NodeId loose = add_rect(doc, 500, 0, 10, 10);
    edit(loose).child_layout_mut().sizing_v = Sizing::fill;
    {
        auto p = pass();
        post_edit_normalize_sizing(p);
        EXPECT_EQ(node(loose).child_layout().sizing_v, Sizing::fixed);
        EXPECT_EQ(node(stale).child_layout().sizing_h, Sizing::fill);
    }
    settle();

    // The row losing its auto layout takes its children along: fill has no flow to fill.
    edit(row).layout_mut().reset();
    auto p = pass();
    post_edit_normalize_sizing(p);
    EXPECT_EQ(node(filler).child_layout().sizing_h, Sizing::fixed);
}

TEST_F(Stages, AutoSizedTextTakesItsLaidOutSize) {
    TextData t;
    t.characters = "Hello there";
    t.auto_resize = AutoResize::widthAndHeight;
    const NodeId text = add_node(doc, t, "T", 0, 0, 1, 1);
    const NodeId rect = add_rect(doc, 0, 0, 1, 1);
    auto p = pass();
    post_edit_auto_size_text(p);
    const auto want = text_auto_size(node(text));
    ASSERT_TRUE(want);
    EXPECT_DOUBLE_EQ(node(text).width, want->first);
    EXPECT_DOUBLE_EQ(node(text).height, want->second);
    EXPECT_DOUBLE_EQ(node(rect).width, 1);
}

TEST_F(Stages, GroupsWrapWhatIsLeftAndEmptyOnesGo) {
    const NodeId group = add_node(doc, GroupKind{}, "G", 0, 0, 1, 1);
    const NodeId a = add_rect(doc, 0, 0, 10, 10, group);
    const NodeId b = add_rect(doc, 90, 40, 10, 10, group);
    const NodeId lone = add_node(doc, GroupKind{}, "Lone", 0, 0, 1, 1);
    const NodeId only = add_rect(doc, 0, 0, 5, 5, lone);
    settle();
    EXPECT_DOUBLE_EQ(node(group).width, 100);

    ASSERT_TRUE(doc_remove_node(doc, b));
    ASSERT_TRUE(doc_remove_node(doc, only));
    auto p = pass();
    post_edit_find_removed_parents(p);
    EXPECT_EQ(p.removed_parents, (std::vector<NodeId>{group, lone}));
    post_edit_fit_groups(p);
    EXPECT_DOUBLE_EQ(node(group).width, 10);
    EXPECT_DOUBLE_EQ(node(group).height, 10);
    EXPECT_FALSE(doc_node(doc, lone));
    EXPECT_TRUE(doc_node(doc, a));
}

TEST_F(Stages, AutoLayoutPlacesWhatAChangeMoved) {
    const NodeId row = add_node(doc, FrameKind{}, "Row", 0, 0, 300, 100);
    edit(row).layout_mut() = AutoLayout{};
    const NodeId a = add_rect(doc, 0, 0, 10, 10, row);
    const NodeId b = add_rect(doc, 0, 0, 10, 10, row);
    settle();
    EXPECT_DOUBLE_EQ(node(b).transform.e(), 30);  // padding 10, width 10, gap 10

    edit(a).width = 40;
    {
        auto p = pass();
        post_edit_auto_layout(p);
        EXPECT_DOUBLE_EQ(node(b).transform.e(), 60);
    }
    // A rename moves nothing: the row is not laid out again and b stays the earlier record.
    settle();
    edit(a).name = "Wide";
    auto p = pass();
    post_edit_auto_layout(p);
    EXPECT_TRUE(doc.nodes.find(b)->same(*prev.nodes.find(b)));
}

// Siblings written together share one walk up, but one written back as it was starts none: the
// frame is marked by the sibling that really changed, and a ready sibling by its own change.
TEST_F(Stages, DevMarksFollowTheSiblingsThatReallyChanged) {
    const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId same = add_rect(doc, 0, 0, 10, 10, frame);
    const NodeId moved = add_rect(doc, 20, 0, 10, 10, frame);
    const NodeId ready = add_rect(doc, 40, 0, 10, 10, frame);
    const NodeId untouched = add_rect(doc, 60, 0, 10, 10, frame);
    edit(ready).dev_status = DevStatus::readyForDev;
    settle();
    edit(same).name = node(same).name;  // written, unchanged
    {
        auto p = pass();
        post_edit_dev_marks(p);
        EXPECT_FALSE(node(frame).dev_changed);
    }
    settle();
    edit(frame).dev_status = DevStatus::readyForDev;
    settle();
    edit(same).name = node(same).name;
    edit(moved).width = 25;
    edit(ready).width = 45;
    auto p = pass();
    post_edit_dev_marks(p);
    EXPECT_TRUE(node(frame).dev_changed);
    EXPECT_TRUE(node(ready).dev_changed);
    EXPECT_FALSE(node(untouched).dev_changed);
}

TEST_F(Stages, DevSnapshotsOfLayersNoLongerReadyGo) {
    const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId child = add_rect(doc, 0, 0, 10, 10, frame);
    edit(frame).dev_status = DevStatus::readyForDev;
    settle();
    edit(child).name = "changed";
    auto p = pass();
    post_edit_dev_marks(p);
    EXPECT_TRUE(node(frame).dev_changed);
    ASSERT_EQ(doc.dev_snapshots->count(frame), 1u);

    post_edit_drop_stale_dev_snapshots(p);  // still ready and changed: kept
    EXPECT_EQ(doc.dev_snapshots->count(frame), 1u);
    edit(frame).dev_status = DevStatus::completed;
    post_edit_drop_stale_dev_snapshots(p);
    EXPECT_TRUE(doc.dev_snapshots->empty());
}

// A layer far down a long chain: its walk up passes far more layers than the edit wrote, and still
// marks a ready layer at the top only when that layer was ready before the edit too.
TEST_F(Stages, DevMarksReachFarUpALongChain) {
    struct Case {
        bool ready_before, ready_now, other_ready;
        bool want;
    };
    for (auto [ready_before, ready_now, other_ready, want] : std::to_array<Case>({
             {true, true, false, true},
             {false, true, false, false},  // made ready by this edit: no change yet
             {false, false, true, false},  // a ready layer elsewhere, none above
             {true, true, true, true},
         })) {
        doc = new_empty_document("d");
        page = doc.pages.front();
        const NodeId top = add_node(doc, FrameKind{}, "Top", 0, 0, 100, 100);
        NodeId at = top;
        for (int i = 0; i < 300; ++i) at = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100, at);
        const NodeId leaf = add_rect(doc, 0, 0, 10, 10, at);
        const NodeId other = add_rect(doc, 200, 0, 10, 10);
        if (ready_before) edit(top).dev_status = DevStatus::readyForDev;
        if (other_ready) edit(other).dev_status = DevStatus::readyForDev;
        settle();
        if (ready_now) edit(top).dev_status = DevStatus::readyForDev;
        edit(leaf).width = 20;
        auto p = pass();
        post_edit_dev_marks(p);
        EXPECT_EQ(node(top).dev_changed, want) << ready_before << ready_now << other_ready;
        EXPECT_FALSE(node(other).dev_changed);
    }
}

}  // namespace
}  // namespace zelto
