#pragma once
// Fixture of the list, pattern and nudge command tests: an engine with one document and helpers
// to run commands and read layers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::test {

struct EditLists : ::testing::Test {
    Engine e;
    void SetUp() override { e = engine_new_with_document(new_empty_document("Doc")); }
    DocTab& tab() { return e.tabs[0]; }
    const Document& doc() { return *tab().document; }
    NodeId page() { return doc().pages.front(); }
    const Node& node(NodeId id) {
        const Node* n = doc_node(doc(), id);
        if (!n) throw std::runtime_error("missing node");
        return *n;
    }
    // Writes straight into the tab's document (set-up, not a command).
    Node& edit(NodeId id) { return *doc_node_mut_opt(doc_mut(tab()), id); }
    NodeId make(NodeKind kind, double x, double y, double w, double h, NodeId parent = 0) {
        auto id = doc_create_node(doc_mut(tab()), parent ? parent : page(), std::move(kind), "Layer", x, y, w, h);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    NodeId rect(double x = 0, double y = 0, double w = 10, double h = 10, NodeId parent = 0) {
        return make(RectangleKind{}, x, y, w, h, parent);
    }
    Json run(std::string_view cmd, const Json& args) {
        auto r = e.execute(cmd, args);
        if (!r) throw std::runtime_error(fmt::format("{} failed: {}", cmd, cmd_error_fmt(r.error())));
        return *r;
    }
    // "ok" or the error's text.
    std::string err(std::string_view cmd, const Json& args) {
        auto r = e.execute(cmd, args);
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    }
    static Json ids(std::initializer_list<NodeId> list) {
        Json a = Json::array();
        for (NodeId id : list) a.push_back(Json(static_cast<std::uint64_t>(id)));
        return a;
    }
};

}  // namespace zelto::test
