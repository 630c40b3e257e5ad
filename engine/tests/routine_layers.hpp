#pragma once
// A layer made for the routine tests: 10 by 10 at the parent's origin, its creation checked.
#include <gtest/gtest.h>

#include "zelto/doc/tree_edit.hpp"

namespace zelto::test {

inline NodeId make(Document& doc, NodeId parent, NodeKind kind, const char* name = "Layer") {
    auto id = doc_create_node(doc, parent, std::move(kind), name, 0, 0, 10, 10);
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

}  // namespace zelto::test
