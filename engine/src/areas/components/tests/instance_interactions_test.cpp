// The interactions an instance plays with: its own additions replace the main component's for
// their trigger, the component's other interactions follow.
#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {
namespace {

// Builds an interaction with a single navigate action. The differing dest numbers tell apart
// interactions that share a trigger, such as click (1) and own_click (3).
Interaction on(Trigger t, NodeId dest) {
    Interaction i;
    i.trigger = std::move(t);
    i.actions.emplace_back(ActionNavigate{dest, false});
    return i;
}

// A set with two variants, main and other, and an instance of main beside the set on the page.
// Members are initialised in declaration order, so doc has to stand before page, which reads its
// page list.
struct Family {
    Document doc = doc_new_document("D");
    NodeId page = doc.pages.front();
    NodeId set = 0, main = 0, other = 0, inst = 0;
    Family() {
        // The order matters: the variants need the id of the set as their parent, and the instance
        // stores the id of main.
        set = *doc_create_node(doc, page, ComponentSetKind{}, "Set", 0, 0, 400, 200);
        main = *doc_create_node(doc, set, ComponentKind{}, "A", 0, 0, 100, 100);
        other = *doc_create_node(doc, set, ComponentKind{}, "B", 200, 0, 100, 100);
        inst = *doc_create_node(doc, page, InstanceKind{main, {}}, "I", 0, 500, 100, 100);
    }
    // Replaces the whole list of the layer; nothing is appended.
    void give(NodeId id, std::vector<Interaction> list) { doc_node_mut_opt(doc, id)->interactions_mut() = std::move(list); }
};

TEST(InstanceInteractions, OwnAdditionsReplaceTheComponentsForTheirTrigger) {
    const Interaction click = on(TriggerOnClick{}, 1), hover = on(TriggerOnHover{}, 2);
    const Interaction own_click = on(TriggerOnClick{}, 3), variant_drag = on(TriggerOnDrag{}, 4);
    const Interaction key_a = on(TriggerKeyPress{"a"}, 5), key_b = on(TriggerKeyPress{"b"}, 6);
    const Interaction wait_1 = on(TriggerAfterDelay{100}, 7), wait_2 = on(TriggerAfterDelay{200}, 8);
    using List = std::vector<Interaction>;
    // A trigger is compared with its data: keys a and b, or delays of 100 and 200, are different
    // triggers, so both interactions stay, the instance's first. With main {click to 1, hover to
    // 2} and the instance {click to 3}, the result is {click to 3, hover to 2}. A copy of the
    // other variant's drag isn't an own addition and disappears, leaving main's hover.
    const struct {
        const char* what;
        List main, other, inst;
        std::optional<List> want;  // none: nothing to change
    } cases[] = {
        {"inherits", {click}, {}, {}, List{click}},
        {"equal to the component's: inherited", {click}, {}, {click}, std::nullopt},
        {"own click first, the component's click left out", {click, hover}, {}, {own_click}, List{own_click, hover}},
        {"equal to another variant's: inherited, dropped", {hover}, {variant_drag}, {variant_drag}, List{hover}},
        {"keys differ", {key_a}, {}, {key_b}, List{key_b, key_a}},
        {"delays differ", {wait_1}, {}, {wait_2}, List{wait_2, wait_1}},
        {"same key replaces", {key_a, hover}, {}, {on(TriggerKeyPress{"a"}, 9)}, List{on(TriggerKeyPress{"a"}, 9), hover}},
        {"already the result", {click, hover}, {}, {own_click, hover}, std::nullopt},
        {"the instance loses its copies", {}, {click}, {click}, List{}},
    };
    // Each case gets a new Family, so no interactions carry over from the case before.
    for (const auto& k : cases) {
        Family f;
        f.give(f.main, k.main);
        f.give(f.other, k.other);
        f.give(f.inst, k.inst);
        const auto got = instance_effective_interactions(f.doc, *doc_node(f.doc, f.inst));
        // None differs from an empty List: none means the instance already holds the right list,
        // an empty List means its interactions have to go.
        if (!k.want) {
            EXPECT_FALSE(got) << k.what;
            continue;
        }
        ASSERT_TRUE(got) << k.what;
        EXPECT_EQ(got->first, f.inst) << k.what;
        EXPECT_EQ(got->second, *k.want) << k.what;
    }
}

TEST(InstanceInteractions, NoInstanceOrNoMainComponent) {
    Family f;
    f.give(f.main, {on(TriggerOnClick{}, 1)});
    // A component has no effective list of its own here, even with interactions set.
    EXPECT_FALSE(instance_effective_interactions(f.doc, *doc_node(f.doc, f.main)));
    // With main removed the instance points at a missing component, and its own hover alone gives
    // no result.
    ASSERT_TRUE(doc_remove_node(f.doc, f.main));
    f.give(f.inst, {on(TriggerOnHover{}, 2)});
    EXPECT_FALSE(instance_effective_interactions(f.doc, *doc_node(f.doc, f.inst)));
}

}  // namespace
}  // namespace zelto
