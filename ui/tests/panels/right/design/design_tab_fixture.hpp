#pragma once
// The Design tab's values over a shell with one empty document: layers are made on its page (or
// under a parent), edited in place and turned by an angle the way the panel reads it back.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell::test {

inline constexpr double kPi = std::numbers::pi;

struct DesignTab : ShellFixture {
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    Node& edit(NodeId id) { return **doc_node_mut(d(), id); }
    NodeId make(NodeKind k, NodeId parent = 0, double x = 0, double y = 0) {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), "L", x, y, 10, 10);
    }
    void turn(NodeId id, double degrees_ccw) {
        const double r = -degrees_ccw * kPi / 180;  // the panel shows −atan2(b, a)
        Affine& t = edit(id).transform;
        t.m[0] = std::cos(r);
        t.m[1] = std::sin(r);
        t.m[2] = -std::sin(r);
        t.m[3] = std::cos(r);
    }
};

}  // namespace zelto::shell::test
