// The index of bound layers kept from version to version equals a fresh scan of whatever version it
// is asked for: later edits, earlier versions (undo), another document and back.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <random>

#include "areas/variables/var_apply.hpp"
#include "areas/variables/var_binding_index.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// The yardstick for both tests, built without any cache. Layers are filed under the reference text
// as stored, so an id and a name for the same variable make separate entries, and a reference no
// layer uses has no entry at all.
VarBindingIndex scanned(const NodeMap& nodes) {
    VarBindingIndex out;
    for (const auto& [id, record] : nodes)
        for (const auto& [key, ref] : record->bound()) out[ref].insert(id);
    return out;
}

// About half the layers get a fill reference, drawn from v0 to v6. No such variables are added:
// the index deals in reference texts and layer ids only.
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

// A random walk over edits, with the index checked against a scan after every step.
TEST(VarBindingIndex, EqualsAScanOfEveryVersionAskedFor) {
    std::mt19937 rng(51);
    Document doc = bound_page(300, rng);
    // An unrelated, smaller document, to be asked about in between.
    const Document other = bound_page(40, rng);
    std::vector<Document> versions{doc};
    // One cache for the whole walk, so each answer can build on the one before. A fresh cache per
    // step would test nothing but scanning.
    EngineCaches caches;
    const char* keys[] = {"fill", "opacity", "stroke"};
    for (int step = 0; step < 400; ++step) {
        const auto& kids = doc_node(doc, doc.pages.front())->children;
        const auto what = rng() % 10;
        if (what < 5 && !kids.empty()) {
            // Bind, rebind or unbind a field (two fields may name the same variable).
            auto& bound = doc_node_mut_opt(doc, kids[rng() % kids.size()])->bound_mut();
            const char* key = keys[rng() % 3];
            // Unbinds about one time in three. The layer may have no such binding, in which case
            // nothing changes.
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
            // The check at the end of the same step then asks for the first document again, so the
            // cache has to go there and back.
            ASSERT_EQ(var_binding_index(caches, other.nodes), scanned(other.nodes)) << "step " << step;
        }
        doc.changed.clear();
        // Earlier versions stay in the list after a jump back, so later jumps can land on any
        // state reached so far.
        versions.push_back(doc);
        ASSERT_EQ(var_binding_index(caches, doc.nodes), scanned(doc.nodes)) << "step " << step << " kind " << what;
    }
}

// The pass after a value change brings the kept index along with the edit and carries it over its
// own writes; read back without a diff, it must equal a fresh scan after every kind of edit.
TEST(VarBindingIndex, ThePassKeepsItAsAFreshScanAfterEachKindOfEdit) {
    Document doc = new_empty_document("Pass");
    Variables& store = doc.variables.mut();
    // A single mode, so each variable has one value and only values and bindings can vary.
    store.collections.push_back(Collection{"C", "Theme", {Mode{"C/1", "Light"}}, std::nullopt});
    for (int i = 0; i < 4; ++i) {
        Variable v;
        v.id = fmt::format("VariableID:{}", i + 1);
        v.name = fmt::format("v{}", i);
        v.collection = "C";
        v.values = {{"C/1", Color{0, 0, 0, 1}}};
        store.variables.push_back(std::move(v));
    }
    // A number variable beside the four colours, for the step that binds "visible". Its value
    // never changes in the loop.
    Variable n;
    n.id = "VariableID:9";
    n.name = "n";
    n.collection = "C";
    n.resolvedType = VariableType::number;
    n.values = {{"C/1", 50.0}};
    store.variables.push_back(std::move(n));
    const NodeId page = doc.pages.front();
    std::vector<NodeId> layers;
    for (int i = 0; i < 40; ++i) {
        layers.push_back(*doc_create_node(doc, page, RectangleKind{}, "R", i * 10.0, 0, 5, 5));
        // Four variables in turn over forty layers: each one starts with exactly ten readers, and
        // layer 0 reads VariableID:1.
        doc_node_mut_opt(doc, layers.back())->bound_mut()["fill"] = fmt::format("VariableID:{}", i % 4 + 1);
    }
    doc.changed.clear();
    // The index is asked for once before the first edit, so that the passes have one to bring
    // along.
    EngineCaches caches;
    (void)var_binding_index(caches, doc.nodes);
    std::vector<Document> versions{doc};
    // Looks the record up anew on each call, because steps that bring back an earlier version
    // replace the whole document. The layer must exist, as the result of the lookup is
    // dereferenced unchecked.
    auto bound = [&](std::size_t i) -> std::map<std::string, std::string>& {
        return doc_node_mut_opt(doc, layers[i])->bound_mut();
    };
    struct BindingEdit {
        const char* kind;
        std::function<void()> edit;
    };
    // One entry per kind of edit, run in this order, each on the document the one before it left.
    const BindingEdit steps[] = {
        {"a value alone", [] {}},
        {"bind", [&] { bound(3)["stroke"] = "VariableID:2"; }},
        {"bind by name", [&] { bound(4)["stroke"] = "v3"; }},
        {"rebind", [&] { bound(5)["fill"] = "VariableID:3"; }},
        {"unbind", [&] { bound(6).erase("fill"); }},
        {"two fields on one variable", [&] { bound(7)["stroke"] = bound(7)["fill"]; }},
        {"an edit that leaves bindings", [&] { doc_node_mut_opt(doc, layers[8])->name = "Moved"; }},
        {"delete", [&] { (void)doc_remove_node(doc, layers[9]); }},
        {"create", [&] {
             const NodeId id = *doc_create_node(doc, page, RectangleKind{}, "N", 0, 0, 5, 5);
             doc_node_mut_opt(doc, id)->bound_mut()["fill"] = "VariableID:1";
         }},
        {"opacity on a colour beside a plain key", [&] {
             // The colour can't be applied to opacity, yet the index must still list the layer
             // under it, and under the number as well.
             bound(10)["opacity"] = "VariableID:1";
             bound(10)["visible"] = "VariableID:9";
         }},
        {"undo to the start", [&] { doc = versions.front(); }},
        {"redo to the last", [&] { doc = versions.back(); }},
        {"the variable's other layers bound away", [&] {
             // Layers 0, 4, 8 and so on are the ones that read VariableID:1. Once they all move to
             // VariableID:2 that reference has no layers left, and an empty entry kept for it
             // would differ from the scan.
             for (std::size_t i = 0; i < layers.size(); i += 4)
                 if (doc_node(doc, layers[i])) bound(i)["fill"] = "VariableID:2";
         }},
    };
    int shade = 0;
    // The second round starts from the document and cache the first one left. With 13 steps and 4
    // colours, each kind of edit also meets another variable than before.
    for (int round = 0; round < 2; ++round) {
        for (const BindingEdit& step : steps) {
            // Taken before the edit, so the difference handed to the pass holds both the edit and
            // the value change.
            const Document previous = doc;
            step.edit();
            // Every step changes a value too, so the pass narrows to the layers reading it.
            const std::size_t which = static_cast<std::size_t>(++shade) % 4;
            // Only the four colours are picked. Shades used on the same variable lie four apart
            // and so end in different digits, which makes the value really change.
            doc.variables.mut().variables.mut(which).values["C/1"] = Color{static_cast<float>(shade % 10) / 10, 0, 0, 1};
            doc.changed.clear();
            var_apply_bound_values(doc, &previous, nullptr, engine_build_services(), caches);
            doc.changed.clear();
            versions.push_back(doc);
            // The nodes are those the pass has just written, so the index must match without
            // further repair.
            ASSERT_EQ(var_binding_index(caches, doc.nodes), scanned(doc.nodes)) << step.kind << ", round " << round;
        }
    }
}

}  // namespace
}  // namespace zelto
