#pragma once
// Fixture of the list, pattern and nudge command tests: an engine with one document and helpers
// to run commands and read layers.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"

namespace zelto::test {

struct EditLists : EngineFixture {
    NodeId page() { return doc().pages.front(); }
    NodeId make(NodeKind kind, double x, double y, double w, double h, NodeId parent = 0) {
        auto id = doc_create_node(doc_mut(tab()), parent ? parent : page(), std::move(kind), "Layer", x, y, w, h);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    NodeId rect(double x = 0, double y = 0, double w = 10, double h = 10, NodeId parent = 0) {
        return make(RectangleKind{}, x, y, w, h, parent);
    }
};

}  // namespace zelto::test
