#pragma once
// A document with one page to put layers on, and readers of written field lists.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto::fig_test {

struct PageDoc {
    Document doc = doc_new_document("D");

    NodeId add(NodeKind kind, std::string name, double w = 10, double h = 10, std::optional<NodeId> parent = {}) {
        auto id = doc_create_node(doc, parent.value_or(doc.pages[0]), std::move(kind), std::move(name), 0, 0, w, h);
        EXPECT_TRUE(id);
        return id ? *id : 0;
    }
    Node& mut(NodeId id) { return *doc_node_mut_opt(doc, id); }
    const Node& get(NodeId id) const { return *doc_node(doc, id); }
};

// A "Theme" collection (modes Light and Dark) holding the colour variable "brand": red, then blue.
inline Variables theme_with_brand() {
    Variables vars;
    vars.collections.push_back(Collection{"C", "Theme", {Mode{"m1", "Light"}, Mode{"m2", "Dark"}}, {}});
    Variable brand;
    brand.id = "VB";
    brand.name = "brand";
    brand.collection = "C";
    brand.resolvedType = VariableType::color;
    brand.values = {{"m1", Color{1, 0, 0, 1}}, {"m2", Color{0, 0, 1, 1}}};
    vars.variables = {brand};
    return vars;
}

inline const KiwiValue* field(const FigFields& f, std::string_view name) {
    for (const auto& e : f)
        if (e.name == name) return &e.value;
    return nullptr;
}

inline std::vector<std::string> names(std::span<const KiwiEntry> f) {
    std::vector<std::string> out;
    for (const auto& e : f) out.emplace_back(e.name);
    return out;
}

inline std::vector<std::string> names(const KiwiValue& object) { return names(object.entries()); }

// The layer's fields as the tree walk writes them, in a writer that gave every layer its id.
inline FigFields write_layer(FigWriter& w, NodeId id, bool probe = false) {
    if (w.layer_ids.empty()) {
        std::uint32_t n = 0;
        for (NodeId nid = 1; nid < w.document.next_id; ++nid)
            if (doc_node(w.document, nid)) w.layer_ids.emplace(nid, ++n);
    }
    const Node* node = doc_node(w.document, id);
    const Node* parent = node->parent ? doc_node(w.document, *node->parent) : nullptr;
    FigFields f;
    fig_write_node(w, *node, parent, f, probe);
    return f;
}

inline std::string dbg(const KiwiValue* v) { return v ? kiwi_value_debug(*v) : std::string("absent"); }

}  // namespace zelto::fig_test
