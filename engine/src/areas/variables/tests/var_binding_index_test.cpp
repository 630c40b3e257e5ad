// The index of bound layers kept from version to version equals a fresh scan of whatever version it
// is asked for: later edits, earlier versions (undo), another document and back.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>

#include "areas/variables/var_binding_index.hpp"
#include "core/engine_caches.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

VarBindingIndex scanned(const NodeMap& nodes) {
    VarBindingIndex out;
    for (const auto& [id, record] : nodes)
        for (const auto& [key, ref] : record->bound()) out[ref].insert(id);
    return out;
}

Document bound_page(int layers, std::mt19937& rng) {
    Document doc = new_empty_document("Index");
    const NodeId page = doc.pages.front();
    for (int i = 0; i < layers; ++i) {
        const NodeId id = *doc_create_node(doc, page, RectangleKind{}, "R", i * 10.0, 0, 5, 5);
        if (rng() % 2) doc_node_mut_opt(doc, id)->bound_mut()["fill"] = fmt::format("v{}", rng() % 7);
    }
    doc.changed.clear();
    return doc;
}

TEST(VarBindingIndex, EqualsAScanOfEveryVersionAskedFor) {
    std::mt19937 rng(51);
    Document doc = bound_page(300, rng);
    const Document other = bound_page(40, rng);
    std::vector<Document> versions{doc};
    EngineCaches caches;
    const char* keys[] = {"fill", "opacity", "stroke"};
    for (int step = 0; step < 400; ++step) {
        const auto& kids = doc_node(doc, doc.pages.front())->children;
        const auto what = rng() % 10;
        if (what < 5 && !kids.empty()) {
            // Bind, rebind or unbind a field (two fields may name the same variable).
            auto& bound = doc_node_mut_opt(doc, kids[rng() % kids.size()])->bound_mut();
            const char* key = keys[rng() % 3];
            if (rng() % 3 == 0) bound.erase(key);
            else bound[key] = fmt::format("v{}", rng() % 7);
        } else if (what == 5 && !kids.empty()) {
            (void)doc_remove_node(doc, kids[rng() % kids.size()]);
        } else if (what == 6) {
            const NodeId id = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "N", 0, 0, 5, 5);
            doc_node_mut_opt(doc, id)->bound_mut()["fill"] = "v0";
        } else if (what == 7) {
            // An earlier version, as undo brings back.
            doc = versions[rng() % versions.size()];
        } else if (what == 8) {
            ASSERT_EQ(var_binding_index(caches, other.nodes), scanned(other.nodes)) << "step " << step;
        }
        doc.changed.clear();
        versions.push_back(doc);
        ASSERT_EQ(var_binding_index(caches, doc.nodes), scanned(doc.nodes)) << "step " << step << " kind " << what;
    }
}

}  // namespace
}  // namespace zelto
