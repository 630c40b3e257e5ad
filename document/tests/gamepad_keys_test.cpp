/*
 * Checks that a document is found to use gamepad keys through a node's key-press trigger, while an
 * ordinary keyboard shortcut doesn't count.
 */
#include <gtest/gtest.h>

#include "zelto/document/document.hpp"
#include "zelto/document/key_names.hpp"

namespace zelto {
namespace {

TEST(Keys, DocumentUsesGamepadKeys) {
    Document doc = doc_new_document("d");
    EXPECT_FALSE(doc_uses_gamepad_keys(doc));
    // A node outside every page counts too.
    Node loose = doc_node_new(900, FrameKind{}, "loose", 10, 10);
    Interaction i;
    i.trigger = TriggerKeyPress{"Shift+K"};
    loose.interactions_mut().push_back(i);
    doc_nodes_insert(doc.nodes, 900, NodeRef(loose));
    EXPECT_FALSE(doc_uses_gamepad_keys(doc));
    // Surrounding spaces and lower case must not stop the name from being recognised as a gamepad
    // key.
    i.trigger = TriggerKeyPress{" gamepad lb "};
    loose.interactions_mut().push_back(i);
    doc_nodes_insert(doc.nodes, 900, NodeRef(loose));
    EXPECT_TRUE(doc_uses_gamepad_keys(doc));
}

}  // namespace
}  // namespace zelto
