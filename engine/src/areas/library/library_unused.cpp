// Dropping a library's copies that nothing in the file uses: components in rounds (a deleted copy can
// leave others unused), then styles, variables (through their alias chains) and collections.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "areas/components/library_entries.hpp"
#include "areas/library/library_updates.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/document/action_depth.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

namespace {

constexpr std::size_t kRounds = 100'000;
constexpr std::size_t kMarked = 100'000;

std::set<NodeId> used_roots(const Document& doc) {
    std::set<NodeId> out;
    for (const auto& [id, ref] : doc.nodes) {
        const InstanceKind* inst = ref->as<InstanceKind>();
        if (!inst) continue;
        const std::optional<NodeId> root = lib_asset_root(doc, inst->component);
        if (root && !out.contains(*root) && !doc_is_ancestor_or_self(doc, *root, id)) out.insert(*root);
    }
    return out;
}

std::expected<void, CmdError> drop_components(Document& doc, std::string_view library) {
    for (std::size_t round = 0; round < kRounds; ++round) {
        const std::set<NodeId> used = used_roots(doc);
        std::set<NodeId> unused;
        for (const ImportedComponent& c : doc.libraries->components)
            if (c.library == library && !used.contains(c.root)) unused.insert(c.root);
        if (unused.empty()) return {};
        for (NodeId root : unused)
            if (doc_node(doc, root) && doc_is_in_library_store(doc, root))
                if (auto r = doc_remove_node(doc, root); !r) return std::unexpected(cmd_error_from_doc(r.error()));
        std::erase_if(doc_libraries_make_mut(doc).components, [&](const ImportedComponent& c) {
            return c.library == library && unused.contains(c.root);
        });
    }
    return {};
}

template <class Visit>
void each_action(const std::vector<Interaction>& interactions, Visit visit) {
    std::vector<std::pair<const std::vector<Action>*, std::uint32_t>> stack;
    for (const Interaction& i : interactions) stack.emplace_back(&i.actions, 0);
    while (!stack.empty()) {
        const auto [actions, depth] = stack.back();
        stack.pop_back();
        for (const Action& a : *actions) {
            visit(a);
            if (const auto* c = std::get_if<ActionConditional>(&a.v); c && doc_action_blocks_entered(depth))
                for (const ConditionalBlock& b : c->blocks) stack.emplace_back(&b.actions, depth + 1);
        }
    }
}

// The library's link records (`list`, a member of Libraries) whose local entry is not in `used` go;
// answers their local ids, whose entries the caller removes.
std::set<std::string> drop_unused_records(Document& doc, std::vector<ImportedRecord> Libraries::*list,
                                          std::string_view library, const std::set<std::string>& used) {
    std::set<std::string> gone;
    for (const ImportedRecord& r : (*doc.libraries).*list)
        if (r.library == library && !used.contains(r.local)) gone.insert(r.local);
    if (!gone.empty())
        std::erase_if(doc_libraries_make_mut(doc).*list,
                      [&](const ImportedRecord& r) { return r.library == library && gone.contains(r.local); });
    return gone;
}

void drop_styles(Document& doc, std::string_view library) {
    const std::set<std::string> gone = drop_unused_records(doc, &Libraries::styles, library, lib_styles_in_use(doc, false));
    if (!gone.empty()) std::erase_if(doc.styles.mut(), [&](const Style& s) { return gone.contains(s.id); });
}

std::set<std::string> used_variables(const Document& doc) {
    std::vector<std::string> work;
    for (const auto& [id, ref] : doc.nodes) {
        for (const auto& [field, variable] : ref->bound()) work.push_back(variable);
        for (const Interaction& i : ref->interactions())
            for (const Action& a : i.actions)
                for (std::string_view v : doc_action_variable_refs(a)) work.emplace_back(v);
    }
    // The file's styles bind variables too; a library variable only a style binds is still in use.
    for (const Style& s : *doc.styles)
        for (const auto& [field, variable] : s.bound) work.push_back(variable);
    const VariableList& vars = doc.variables->variables;
    for (const Variable& v : vars)
        if (v.extends) work.push_back(*v.extends);
    for (std::string& id : lib_alias_targets_of_locals(vars, *doc.libraries)) work.push_back(std::move(id));
    std::set<std::string> marked;
    while (!work.empty() && marked.size() < kMarked) {
        const std::string id = std::move(work.back());
        work.pop_back();
        const Variable* found = nullptr;
        for (const Variable& v : vars)
            if (v.id == id || v.name == id) {
                found = &v;
                break;
            }
        if (!found || !marked.insert(found->id).second) continue;
        for (const auto& [mode, value] : found->values)
            if (const auto* a = std::get_if<VariableAlias>(&value)) work.push_back(a->id);
    }
    return marked;
}

void drop_variables(Document& doc, std::string_view library) {
    const std::set<std::string> gone = drop_unused_records(doc, &Libraries::variables, library, used_variables(doc));
    if (!gone.empty()) doc.variables.mut().variables.erase_if([&](const Variable& v) { return gone.contains(v.id); });
}

void drop_collections(Document& doc, std::string_view library) {
    std::set<std::string> used;
    for (const Variable& v : doc.variables->variables) used.insert(v.collection);
    for (const Collection& c : doc.variables->collections)
        if (c.extends) used.insert(*c.extends);
    for (const auto& [id, ref] : doc.nodes) {
        for (const auto& [collection, mode] : ref->var_modes()) used.insert(collection);
        each_action(ref->interactions(), [&](const Action& a) {
            if (const auto* m = std::get_if<ActionSetVariableMode>(&a.v)) used.insert(m->collection);
        });
    }
    const std::set<std::string> gone = drop_unused_records(doc, &Libraries::collections, library, used);
    if (!gone.empty()) std::erase_if(doc.variables.mut().collections, [&](const Collection& c) { return gone.contains(c.id); });
}

}  // namespace

std::set<std::string> lib_styles_in_use(const Document& doc, bool outside_store) {
    std::set<std::string> out;
    for (const auto& [id, ref] : doc.nodes) {
        if (outside_store && doc_is_in_library_store(doc, id)) continue;
        const StyleRefs& s = ref->styles();
        for (const auto* r : {&s.fill, &s.stroke, &s.effect, &s.grid, &s.text})
            if (*r) out.insert(**r);
        if (const TextData* text = ref->as<TextData>()) {
            if (text->style.style_id) out.insert(*text->style.style_id);
            for (const StyleRun& run : text->runs)
                if (run.style.style_id) out.insert(*run.style.style_id);
        }
    }
    return out;
}

std::expected<void, CmdError> lib_remove_unused_copies(Document& doc, std::string_view library) {
    if (auto r = drop_components(doc, library); !r) return r;
    drop_styles(doc, library);
    drop_variables(doc, library);
    drop_collections(doc, library);
    return {};
}

}  // namespace zelto
