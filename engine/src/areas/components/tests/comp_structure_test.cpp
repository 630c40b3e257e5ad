// What a layer is to the component system: chains, slot frames, locked layers, variants, names.
#include <gtest/gtest.h>

#include <random>

#include "areas/components/comp_reach.hpp"
#include "areas/components/comp_sync_steps.hpp"
#include "comp_fixture.hpp"
#include "core/batch_component_memo.hpp"
#include "core/engine_caches.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/engine/routines/component_routines.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

// A bare one-page document edited directly, with no command or sync behind it: a source link, a
// slot mark or a property is there only because a test wrote it. `page` is read out of `doc`, so
// `doc` must stay declared before it.
struct Tree {
    Document doc = doc_new_document("t");
    NodeId page = doc.pages.front();
    NodeId add(NodeKind kind, NodeId parent, double x = 0, double y = 0, double w = 10, double h = 10) {
        return add_node(doc, std::move(kind), "L", x, y, w, h, parent);
    }
    // Dereferences the result without a null check, so the id must name a layer that is still
    // present; tests that remove layers ask doc_node first.
    Node& mut(NodeId id) { return *doc_node_mut_opt(doc, id); }
    // `component` must be a ComponentKind, since the result of as_mut is used unchecked. The 7 is
    // only a value to read back: SlotFramesAreFoundThroughSourceWithinSixteenHops expects the list
    // {7} for the slot.
    void slot_prop(NodeId component, const std::string& name) {
        mut(component).as_mut<ComponentKind>()->props[name] = PropSlot{{7}};
    }
};

TEST(CompStructure, ChainStartsWithTheNodeAndStopsBelowAFilledSlot) {
    Tree t;
    const NodeId inst = t.add(InstanceKind{}, t.page);
    const NodeId slot = t.add(FrameKind{}, inst);
    const NodeId content = t.add(FrameKind{}, slot);
    const NodeId leaf = t.add(RectangleKind{}, content);
    // The order is nearest first, from the layer itself up to and including the page.
    EXPECT_EQ(comp_ancestor_chain_to_slot(t.doc, leaf), (std::vector<NodeId>{leaf, content, slot, inst, t.page}));
    // An id that names no layer still yields a chain of one, the id itself, so a caller can't take
    // a non-empty chain as proof that the layer exists.
    EXPECT_EQ(comp_ancestor_chain_to_slot(t.doc, 999'999), (std::vector<NodeId>{999'999}));
    // The "slot" override is what marks a frame as filled. The chain from below then ends before
    // that frame, so the instance above it drops out as well, and the three answers that follow
    // change with it.
    t.mut(slot).overrides_mut().insert("slot");
    EXPECT_EQ(comp_ancestor_chain_to_slot(t.doc, leaf), (std::vector<NodeId>{leaf, content}));
    // Slot content is its instance's own: no instance encloses it and nothing locks it.
    EXPECT_FALSE(comp_enclosing_instance(t.doc, leaf));
    EXPECT_FALSE(comp_is_inside_instance(t.doc, leaf));
    EXPECT_FALSE(comp_is_locked_instance_layer(t.doc, leaf));
    // An outermost instance is itself locked and inside none.
    EXPECT_EQ(comp_enclosing_instance(t.doc, inst), inst);
    EXPECT_FALSE(comp_is_inside_instance(t.doc, inst));
    EXPECT_TRUE(comp_is_locked_instance_layer(t.doc, inst));
    // The mark frees what lies under the slot frame, not the frame: it is still a locked layer of
    // its instance.
    EXPECT_TRUE(comp_is_locked_instance_layer(t.doc, slot));
}

// The sync's memo of chain answers agrees with the plain walks whatever order the layers are asked
// in, so an answer kept for a parent (a filled slot among them) serves its children rightly.
TEST(CompStructure, MemoizedChainsAnswerAsThePlainWalks) {
    // A fixed seed repeats the same draws on each run, so a failing id can be looked at again.
    std::mt19937 rng(76);
    Tree t;
    std::vector<NodeId> containers{t.page}, all, components;
    for (int i = 0; i < 400; ++i) {
        const NodeId parent = containers[rng() % containers.size()];
        // Of 20 values, 0 to 2 make an instance, 3 and 4 a component, 5 to 7 a rectangle and 8 to
        // 19 a frame: about 15, 10, 15 and 60 percent of the layers.
        const auto roll = rng() % 20;
        const NodeId id = roll < 3   ? t.add(InstanceKind{}, parent)
                          : roll < 5 ? t.add(ComponentKind{}, parent)
                          : roll < 8 ? t.add(RectangleKind{}, parent)
                                     : t.add(FrameKind{}, parent);
        // Only frames become filled slots, about a quarter of them, so many chains are cut at
        // differing depths.
        if (roll >= 8 && rng() % 4 == 0) t.mut(id).overrides_mut().insert("slot");
        // Rectangles are left out and so stay leaves. Parents are drawn from layers already added,
        // which keeps the tree free of parent cycles.
        if (roll >= 8 || roll < 5) containers.push_back(id);
        if (roll >= 3 && roll < 5) components.push_back(id);
        all.push_back(id);
    }
    // Instances show components anywhere, cycles among them included.
    for (NodeId id : all)
        if (InstanceKind* inst = t.mut(id).as_mut<InstanceKind>(); inst && !components.empty())
            inst->component = components[rng() % components.size()];
    for (int round = 0; round < 4; ++round) {
        std::shuffle(all.begin(), all.end(), rng);
        // One memo serves the whole shuffled round, so the first questions fill it and later ones,
        // often about parents or children of those, are answered from what it kept. The next round
        // starts empty with another order.
        ChainMemo memo(t.doc);
        for (NodeId id : all) {
            // The caller may hand over the layer's record or pass null; about half the questions
            // go each way, and the answer must not depend on it.
            const Node* known = rng() % 2 ? doc_node(t.doc, id) : nullptr;
            ASSERT_EQ(memo.first_instance(id, known), comp_enclosing_instance(t.doc, id)) << id;
            ASSERT_EQ(memo.enclosing_component(id, known), comp_enclosing_component(t.doc, id)) << id;
            ASSERT_EQ(memo.inside_instance(id), comp_is_inside_instance(t.doc, id)) << id;
            ASSERT_EQ(memo.outermost_instance(id), comp_outermost_instance(t.doc, id)) << id;
        }
    }
    // The reach memo keeps answers and each component's mains across questions: asked in any
    // order it answers as a fresh one, and finds the component above a layer as the plain walk up.
    for (int round = 0; round < 2; ++round) {
        std::shuffle(all.begin(), all.end(), rng);
        CompReachMemo reach(t.doc);
        for (NodeId id : all) {
            const NodeId main = components[rng() % components.size()];
            const NodeId target = components[rng() % components.size()];
            // The expected answer comes from a memo made for this one question, which has nothing
            // kept from earlier ones. Instances may form cycles of components here, so the walk
            // must also end on those.
            ASSERT_EQ(reach.reaches(main, target), CompReachMemo(t.doc).reaches(main, target)) << main << " " << target;
            std::optional<NodeId> plain;
            // The walk starts with the layer itself, so a layer that is a component can be its own
            // answer. The `!plain` test in the loop below then keeps the nearest match and ignores
            // those further up.
            std::vector<NodeId> up{id};
            for (NodeId a : doc_ancestor_ids(t.doc, id)) up.push_back(a);
            for (NodeId a : up)
                if (!plain && doc_node(t.doc, a)->is<ComponentKind>() && comp_component_reaches(t.doc, main, a)) plain = a;
            ASSERT_EQ(reach.cycle_with_ancestors(main, id), plain) << main << " " << id;
        }
    }
}

// A batch's memo of components, kept from step to step, answers as the plain walk after every round of
// moves, kind changes and renames once the round's writes are noted; and it serves only the document
// and first version it was kept for.
TEST(CompStructure, ABatchsKeptComponentsAnswerAsThePlainWalkAfterEachStepsWrites) {
    std::mt19937 rng(167);
    Tree t;
    std::vector<NodeId> containers{t.page};
    for (int i = 0; i < 300; ++i) {
        const NodeId parent = containers[rng() % containers.size()];
        const NodeId id = rng() % 5 == 0 ? t.add(ComponentKind{}, parent) : t.add(FrameKind{}, parent);
        containers.push_back(id);
    }
    // Skips the page at index 0: it can receive moved layers but is never itself moved, renamed or
    // given another kind.
    const std::vector<NodeId> layers(containers.begin() + 1, containers.end());
    // Drops the ids noted while the tree was built, so that the first round hands over its own
    // edits only.
    t.doc.changed.clear();
    // Lives across all 40 rounds, while the ChainMemo that reads and fills it is made anew in
    // each. An answer gone stale in one round would therefore show up in a later one.
    BatchComponentMemo kept;
    for (int round = 0; round < 40; ++round) {
        for (int edit = 0; edit < 3; ++edit) {
            const NodeId id = layers[rng() % layers.size()];
            switch (rng() % 3) {
                case 0: {
                    const NodeId to = containers[rng() % containers.size()];
                    (void)doc_move_node(t.doc, id, to);  // a move into its own subtree is refused
                    break;
                }
                case 1:
                    // Turning a frame into a component or back changes the answer for the layers
                    // below it too, down to the next component, though only this one layer is
                    // written.
                    t.mut(id).kind = t.mut(id).is<ComponentKind>() ? NodeKind(FrameKind{}) : NodeKind(ComponentKind{});
                    break;
                default:
                    // A rename leaves every enclosing component as it was, so this covers a noted
                    // write that should change no answer.
                    t.mut(id).name = fmt::format("Renamed {}", round);
            }
        }
        const std::vector<NodeId> written = t.doc.changed.take();
        // Must come before the round's questions: the memo still holds answers from before these
        // moves and kind changes.
        batch_component_memo_note_writes(kept, t.doc, written);
        std::shuffle(containers.begin(), containers.end(), rng);
        ChainMemo memo(t.doc, &kept);
        for (NodeId id : containers)
            ASSERT_EQ(memo.enclosing_component(id), comp_enclosing_component(t.doc, id)) << id << " round " << round;
    }
    // Without this the loop would also pass if nothing were ever kept and each answer were walked
    // afresh.
    EXPECT_FALSE(kept.known.empty());

    EngineCaches caches;
    // `base` and `current` hold equal content in two separate objects, so the checks below can
    // tell a match by object from a match by content.
    const auto base = std::make_shared<const Document>(t.doc);
    const auto current = std::make_shared<const Document>(t.doc);
    batch_component_memo_step(caches, base, current, {});
    EXPECT_NE(batch_component_memo_of(caches, *base, *current, {}), nullptr);
    // The same two documents in swapped roles get nothing.
    EXPECT_EQ(batch_component_memo_of(caches, *current, *base, {}), nullptr);
    const Document copy = *current;
    // `copy` equals `current` in content but is another object, and that is enough to be refused.
    EXPECT_EQ(batch_component_memo_of(caches, *base, copy, {}), nullptr);
    batch_component_memo_forget(caches);
    EXPECT_EQ(batch_component_memo_of(caches, *base, *current, {}), nullptr);
}

// Walking down from the main and up from the target give one answer, and so do both at once,
// whatever the instances name (components, other layers, instances, missing ids) and however the
// document changed since the index of instances was last brought up to date.
TEST(CompStructure, ReachUpFromTheTargetAnswersAsReachDown) {
    std::mt19937 rng(141);
    Tree t;
    std::vector<NodeId> containers{t.page}, all, components, instances;
    for (int i = 0; i < 300; ++i) {
        const NodeId parent = containers[rng() % containers.size()];
        const auto roll = rng() % 10;
        const NodeId id = roll < 3   ? t.add(InstanceKind{}, parent)
                          : roll < 5 ? t.add(ComponentKind{}, parent)
                                     : t.add(FrameKind{}, parent);
        containers.push_back(id);
        if (roll < 3) instances.push_back(id);
        if (roll >= 3 && roll < 5) components.push_back(id);
        all.push_back(id);
    }
    const auto pick_main = [&] {
        // Mostly components; now and then any layer or an id that names nothing.
        const auto roll = rng() % 10;
        // Of ten draws, seven give a component, two any added layer and one the missing id, so
        // most questions are real ones and the odd cases still turn up.
        return roll < 7 ? components[rng() % components.size()] : roll < 9 ? all[rng() % all.size()] : NodeId{999'999};
    };
    // The reference for the index: a full pass over the stored nodes that groups instance ids by
    // the component they name, including names that are no component or are missing.
    const auto scan = [&] {
        CompInstancesByMain out;
        for (auto it = t.doc.nodes.begin(); it != t.doc.nodes.end(); ++it)
            if (const InstanceKind* inst = it.value() ? it.value()->as<InstanceKind>() : nullptr)
                out[inst->component].push_back(it.value()->id);
        return out;
    };
    // Shared by all six rounds, so from the second round on the index has earlier entries to
    // correct rather than an empty start.
    EngineCaches caches;
    for (int round = 0; round < 6; ++round) {
        for (NodeId id : instances)
            if (InstanceKind* inst = doc_node(t.doc, id) && rng() % 3 == 0 ? t.mut(id).as_mut<InstanceKind>() : nullptr)
                inst->component = pick_main();
        // The loop above writes only about a third of the instances, so the first round gives each
        // one a main. Nothing has been removed yet, which is why no presence check is needed here.
        if (round == 0)
            for (NodeId id : instances) t.mut(id).as_mut<InstanceKind>()->component = pick_main();
        // Layers leave (their instances with them) and move, so the index loses and moves entries.
        for (int k = 0; k < 3; ++k) {
            const NodeId gone = all[rng() % all.size()];
            if (doc_node(t.doc, gone) && gone != t.page) (void)doc_remove_node(t.doc, gone);
        }
        for (int k = 0; k < 10; ++k) {
            const NodeId id = instances[rng() % instances.size()], to = containers[rng() % containers.size()];
            // Both ids come from the lists made at the start, so either may have been removed
            // since. A move below itself is skipped as well.
            if (doc_node(t.doc, id) && doc_node(t.doc, to) && !doc_is_ancestor_or_self(t.doc, id, to))
                (void)doc_move_node(t.doc, id, to);
        }
        // Checked before the reach questions, so a wrong index fails here and not as a puzzling
        // reach answer.
        ASSERT_EQ(*comp_instances_by_main(t.doc, &caches), scan()) << round;
        std::vector<NodeId> present;
        for (NodeId id : components)
            if (doc_node(t.doc, id)) present.push_back(id);
        // `either` and `up` are given the shared caches and `both` is not, so the walks are tried
        // with and without them.
        CompReachMemo either(t.doc, CompReachMemo::Walk::either, &caches), up(t.doc, CompReachMemo::Walk::up, &caches),
            both(t.doc, CompReachMemo::Walk::both);
        for (int q = 0; q < 400; ++q) {
            // Every fourth question may draw an odd main (q = 0, 4, 8) and every eighth an odd
            // target (q = 1, 9, 17). The two never fall on the same q, so at least one side is a
            // component still present.
            const NodeId main = q % 4 == 0 ? pick_main() : present[rng() % present.size()];
            const NodeId target = q % 8 == 1 ? pick_main() : present[rng() % present.size()];
            // The reference walks down only and is made fresh for each question, so it shares
            // nothing with the three memos under test.
            const bool down = CompReachMemo(t.doc, CompReachMemo::Walk::down).reaches(main, target);
            ASSERT_EQ(up.reaches(main, target), down) << round << " " << main << " " << target;
            ASSERT_EQ(both.reaches(main, target), down) << round << " " << main << " " << target;
            ASSERT_EQ(either.reaches(main, target), down) << round << " " << main << " " << target;
        }
    }
}

TEST(CompStructure, SlotFramesAreFoundThroughSourceWithinSixteenHops) {
    Tree t;
    const NodeId comp = t.add(ComponentKind{}, t.page);
    t.slot_prop(comp, "Content");
    const NodeId frame = t.add(FrameKind{}, comp);
    t.mut(frame).prop_refs_mut()["slot"] = "Content";
    EXPECT_EQ(comp_slot_prop_of_frame(t.doc, frame), (std::pair<std::string, std::vector<NodeId>>{"Content", {7}}));
    // A chain of copies, each linked to the one before by `source` only; none is inside `comp`.
    std::vector<NodeId> copies{frame};
    for (int i = 0; i < 17; ++i) {
        const NodeId c = t.add(FrameKind{}, t.page);
        t.mut(c).source = copies.back();
        copies.push_back(c);
    }
    // copies[i] is i hops from `frame`, which sits at index 0: copies[16] needs sixteen hops and
    // is still found, copies[17] needs one more and is not.
    EXPECT_TRUE(comp_slot_prop_of_frame(t.doc, copies[16]));
    EXPECT_FALSE(comp_slot_prop_of_frame(t.doc, copies[17]));
    // A child of the slot frame is no slot frame: parents are never walked.
    const NodeId inner = t.add(FrameKind{}, frame);
    EXPECT_FALSE(comp_slot_prop_of_frame(t.doc, inner));
    // This query does walk up the parents, unlike the one above, and so finds the frame from
    // inside it.
    EXPECT_EQ(comp_enclosing_slot_frame(t.doc, inner), frame);
    // A binding to a property that isn't a slot answers nothing and doesn't try the source.
    t.mut(comp).as_mut<ComponentKind>()->props["Flag"] = PropBoolean{};
    t.mut(copies[1]).prop_refs_mut()["slot"] = "Flag";
    EXPECT_FALSE(comp_slot_prop_of_frame(t.doc, copies[1]));
    // A cycle of sources ends.
    t.mut(copies[2]).source = copies[3];
    // Neither of the two has a binding of its own to stop at, so the sources alone would lead back
    // and forth without end.
    t.mut(copies[3]).source = copies[2];
    EXPECT_FALSE(comp_slot_prop_of_frame(t.doc, copies[3]));
}

TEST(CompStructure, ChildrenOfSlotFrameCopiesAreNotLocked) {
    Tree t;
    const NodeId comp = t.add(ComponentKind{}, t.page);
    t.slot_prop(comp, "Content");
    const NodeId frame = t.add(FrameKind{}, comp);
    t.mut(frame).prop_refs_mut()["slot"] = "Content";
    const NodeId inst = t.add(InstanceKind{comp, {}}, t.page);
    const NodeId copy = t.add(FrameKind{}, inst);
    // This one link makes `copy` a slot frame: it has no binding itself and gets it from `frame`,
    // one hop away.
    t.mut(copy).source = frame;
    const NodeId child = t.add(RectangleKind{}, copy);
    const NodeId other = t.add(RectangleKind{}, inst);
    // `other` shows the contrast: it lies directly in the same instance but has no link to a slot
    // frame, and is locked.
    EXPECT_TRUE(comp_is_locked_instance_layer(t.doc, other));
    EXPECT_FALSE(comp_is_locked_instance_layer(t.doc, copy));
    EXPECT_FALSE(comp_is_locked_instance_layer(t.doc, child));
    // An instance locks its children even when passed false, and a slot frame's copy frees them
    // even when passed true. For the plain layer `other` the flag decides.
    EXPECT_TRUE(comp_children_locked(t.doc, inst, false));
    EXPECT_FALSE(comp_children_locked(t.doc, copy, true));
    EXPECT_TRUE(comp_children_locked(t.doc, other, true));
    EXPECT_FALSE(comp_children_locked(t.doc, other, false));
    // Only the component's own bound frame is listed, not its copy in the instance.
    EXPECT_EQ(comp_list_slot_frames(t.doc, comp), (std::vector<std::pair<NodeId, std::string>>{{frame, "Content"}}));
}

TEST(CompStructure, DefaultVariantIsNearestTheTopLeft) {
    struct Case {
        std::vector<std::pair<double, double>> at;
        std::size_t want;
    };
    // Variants are ranked by x + y. In the last case the sums are 100, 90 and 20, so index 2 wins.
    // In the first both sums are 100, and y = 0 beats y = 100.
    for (const Case& c : std::to_array<Case>({
             {{{0, 100}, {100, 0}}, 1},       // equal sums: the smaller y
             {{{5, 5}, {5, 5}}, 0},           // a full tie keeps the earlier child
             {{{50, 50}, {0, 90}, {10, 10}}, 2},
         })) {
        Tree t;
        const NodeId set = t.add(ComponentSetKind{}, t.page);
        std::vector<NodeId> kids;
        // Variants are added in the order of `at`, so `want` is also the index of the child.
        for (auto [x, y] : c.at) kids.push_back(t.add(ComponentKind{}, set, x, y));
        EXPECT_EQ(comp_set_default_variant(t.doc, set), kids[c.want]);
        EXPECT_EQ(comp_resolve_component(t.doc, set), kids[c.want]);
    }
    Tree t;
    const NodeId set = t.add(ComponentSetKind{}, t.page);
    // A frame in the set is no variant, so the set counts as having none and resolves to nothing.
    t.add(FrameKind{}, set);
    EXPECT_FALSE(comp_set_default_variant(t.doc, set));
    EXPECT_FALSE(comp_resolve_component(t.doc, set));
}

TEST(CompStructure, VariantAxesKeepFirstSeenOrderAndTrimUnicodeSpace) {
    Tree t;
    const NodeId set = t.add(ComponentSetKind{}, t.page);
    for (const char* name : {"Size=Small, State=Default", "Size=Large, State=Default", "Size = Small,State=Hover",
                             "Icon", "Size=", "\u3000Tone\u00a0=\u2003Dark"}) {
        const NodeId v = t.add(ComponentKind{}, set);
        t.mut(v).name = name;
    }
    // "Icon" has no equals sign and adds nothing, while "Size=" adds an empty value to Size. Axes
    // and values stand in the order first met, so Hover comes after Default.
    EXPECT_EQ(comp_variant_axes(t.doc, set),
              (std::vector<VariantAxis>{{"Size", {"Small", "Large", ""}}, {"State", {"Default", "Hover"}}, {"Tone", {"Dark"}}}));
    using P = std::optional<std::pair<std::string, std::string>>;
    EXPECT_EQ(comp_variant_pair_parse("\u00a0Size\u3000=\u2002Large\u00a0"), (P{{"Size", "Large"}}));
}

TEST(CompStructure, DefaultNamesComeFromTheSetOrTheComponent) {
    Tree t;
    const NodeId set = t.add(ComponentSetKind{}, t.page);
    t.mut(set).name = "Button";
    const NodeId v = t.add(ComponentKind{}, set);
    const NodeId lone = t.add(ComponentKind{}, t.page);
    t.mut(lone).name = "Badge";
    // The variant's own name is "L" from Tree::add, and the set's name wins over it.
    EXPECT_EQ(comp_default_instance_name(t.doc, v), "Button");
    EXPECT_EQ(comp_default_instance_name(t.doc, lone), "Badge");
    // An id that names no layer still gets a usable name.
    EXPECT_EQ(comp_default_instance_name(t.doc, 424242), "Instance");
    EXPECT_EQ(comp_set_name_of_variant(t.doc, v), "Button");
    EXPECT_FALSE(comp_set_name_of_variant(t.doc, lone));
}

TEST(CompStructure, InstanceAtPointPrefersTheNamedSet) {
    Tree t;
    // The mains lie at 500 and 800, far from the points asked about, so only the instances can be
    // hit.
    const NodeId set = t.add(ComponentSetKind{}, t.page, 500, 500);
    t.mut(set).name = "Buttons";
    const NodeId v = t.add(ComponentKind{}, set);
    const NodeId other = t.add(ComponentKind{}, t.page, 800, 800);
    const NodeId outer = t.add(InstanceKind{v, {}}, t.page, 0, 0, 100, 100);
    const NodeId nested = t.add(InstanceKind{other, {}}, outer, 0, 0, 100, 100);
    const NodeId leaf = add_rect(t.doc, 10, 10, 20, 20, nested);
    (void)leaf;
    // `nested` is the deeper hit, but it shows a component outside "Buttons", so the named set
    // brings the answer up to `outer`. Without a name, the next check gets `nested`.
    EXPECT_EQ(comp_instance_at_point(t.doc, t.page, 15, 15, std::string("Buttons"), std::nullopt), outer);
    EXPECT_EQ(comp_instance_at_point(t.doc, t.page, 15, 15, std::nullopt, std::nullopt), nested);
    EXPECT_EQ(comp_instance_at_point(t.doc, t.page, 15, 15, std::nullopt, nested), outer);
    // Leaving out `outer` also rules out `nested` inside it, while leaving out `nested` in the
    // check above still allowed `outer`.
    EXPECT_FALSE(comp_instance_at_point(t.doc, t.page, 15, 15, std::nullopt, outer));
    EXPECT_FALSE(comp_instance_at_point(t.doc, t.page, 300, 300, std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace zelto
