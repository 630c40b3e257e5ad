#pragma once
// A layer made for the routine and prototype player tests, its creation checked.
#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"

namespace zelto::test {

inline NodeId make(Document& doc, NodeId parent, NodeKind kind, double x, double y, double w, double h,
                   const char* name = "Layer") {
    auto id = doc_create_node(doc, parent, std::move(kind), name, x, y, w, h);
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

// 10 by 10 at the parent's origin.
inline NodeId make(Document& doc, NodeId parent, NodeKind kind, const char* name = "Layer") {
    return make(doc, parent, std::move(kind), 0, 0, 10, 10, name);
}

}  // namespace zelto::test
