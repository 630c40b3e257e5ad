/*
 * Turns a document and its loaded libraries into what the variables window shows, and turns typed
 * text back into names, values and commands, without drawing or running anything itself.
 * vars_build_views lists the sources, vars_settle_selection fits the window's stored selection to
 * them, and vars_visible then picks the rows for the chosen collection, group and search. Groups
 * are not stored anywhere: they are read from the slashes in variable names, so renaming one means
 * building a rename for each variable below it. Views hold pointers into the documents, and
 * several results are views into variable names, so they must not outlive those documents or be
 * used after the names change.
 */
#include "variables/model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {

namespace {

// A length limit too large to be reached by real text, for callers that want var_trim_cut to trim
// without cutting.
constexpr std::size_t kNoCut = std::numeric_limits<std::size_t>::max() / 4;

// The slash has to follow directly after path, so "colors/red" is not in "color". An empty path
// matches only names that begin with a slash, which is why callers treat "no group" separately.
bool starts_with_group(std::string_view name, std::string_view path) {
    return name.size() > path.size() && name.starts_with(path) && name[path.size()] == '/';
}

}  // namespace

// The document's own view always comes first, even when it is empty, and libraries follow in the
// order they are enabled. vars_settle_selection relies on index 0 being the own view.
std::vector<VariablesView> vars_build_views(const Document& doc, std::span<const LoadedLibrary> loaded) {
    const Libraries& libs = *doc.libraries;
    // Records copied in from libraries sit among the document's own. Their local ids are gathered
    // so that the first view can leave them out.
    std::set<std::string_view> copied_collections, copied_variables;
    for (const ImportedRecord& r : libs.collections) copied_collections.insert(r.local);
    for (const ImportedRecord& r : libs.variables) copied_variables.insert(r.local);
    VariablesView own;
    own.store = &*doc.variables;
    for (const Collection& c : doc.variables->collections)
        if (!copied_collections.contains(c.id)) own.collections.push_back(&c);
    for (const Variable& v : doc.variables->variables)
        if (!copied_variables.contains(v.id)) own.variables.push_back(&v);
    std::vector<VariablesView> views;
    views.push_back(std::move(own));
    for (const LibraryLink& link : libs.enabled) {
        // The link has to match by both path and manifest id, so a different library now found at
        // the same path is not shown. Links without a loaded match are skipped.
        const auto found = std::ranges::find_if(loaded, [&](const LoadedLibrary& l) {
            return l.library && l.library->document && l.path == link.path && l.library->manifest.id == link.id;
        });
        if (found == loaded.end()) continue;
        const PublishedLibrary& lib = *found->library;
        std::set<std::string_view> collections;
        for (const LibraryCollection& c : lib.manifest.collections)
            if (c.published) collections.insert(c.id);
        // Kept in a named vector because the set below holds views into its strings.
        const std::vector<std::string> published = lib_published_variable_ids(lib);
        const std::set<std::string_view> variables(published.begin(), published.end());
        VariablesView view;
        view.store = &*lib.document->variables;
        for (const Collection& c : view.store->collections)
            if (collections.contains(c.id)) view.collections.push_back(&c);
        for (const Variable& v : view.store->variables)
            if (variables.contains(v.id)) view.variables.push_back(&v);
        view.library_key = lib.manifest.id;
        view.library_name = lib.manifest.name;
        views.push_back(std::move(view));
    }
    return views;
}

// An unset library means the document's own view. A library may be stored by its key or by its
// name, so both forms are accepted.
bool vars_view_selected(const VariablesView& view, const VariablesWindowState& state) {
    if (!state.library) return !view.library_key;
    return view.library_key && (*state.library == *view.library_key ||
                                (view.library_name && *state.library == *view.library_name));
}

// Ids are tried across the whole view before any name, so a collection whose name equals another
// one's id cannot take its place.
const Collection* vars_find_collection(const VariablesView& view, std::string_view key) {
    for (const Collection* c : view.collections)
        if (c->id == key) return c;
    for (const Collection* c : view.collections)
        if (c->name == key) return c;
    return nullptr;
}

// Makes the stored selection point at something that exists, writes it back to state and returns
// the index of the chosen view. With no views at all it clears library and collection and returns
// 0, which is then not a valid index.
std::size_t vars_settle_selection(const std::vector<VariablesView>& views, VariablesWindowState& state) {
    // views.size() means that no view has been found yet, and it also ends the search loop at the
    // first match.
    std::size_t chosen = views.size();
    for (std::size_t i = 0; i < views.size() && chosen == views.size(); ++i)
        if (vars_view_selected(views[i], state)) chosen = i;
    const Collection* collection = nullptr;
    if (chosen < views.size() && !views[chosen].collections.empty()) {
        // A stored key that is not found leaves collection null and leads to the fallback below;
        // the view's first collection is taken only when no key is stored.
        if (state.collection) collection = vars_find_collection(views[chosen], *state.collection);
        else collection = views[chosen].collections.front();
    }
    // The fallback goes to the document's own view, even if the selected library was found but
    // lacks the wanted collection.
    if (!collection) {
        chosen = 0;
        if (!views.empty() && !views[0].collections.empty()) collection = views[0].collections.front();
    }
    if (views.empty()) {
        state.library.reset();
        state.collection.reset();
        return 0;
    }
    // Writing back the key and id replaces names the state may have held, so later comparisons by
    // id succeed.
    state.library = views[chosen].library_key;
    state.collection = collection ? std::optional<std::string>(collection->id) : std::nullopt;
    return chosen;
}

// Names need to be free only within the given collection; the same name in another collection does
// not count as taken.
std::string unique_name(std::string_view base, const VariablesView& view, std::string_view collection) {
    return vars_free_name(base, [&](std::string_view name) {
        return std::ranges::any_of(view.variables,
                                   [&](const Variable* v) { return v->collection == collection && v->name == name; });
    });
}

std::string unique_mode_name(std::string_view base, const Collection& collection) {
    return vars_free_name(base, [&](std::string_view name) {
        return std::ranges::any_of(collection.modes, [&](const Mode& m) { return m.name == name; });
    });
}

// Takes the lowest free number: with "Mode 1" and "Mode 3" present the result is "Mode 2".
std::string vars_new_mode_name(const Collection& collection) {
    // Numbered as the first mode is ("Mode 1"), never a bare "Mode" beside it.
    for (std::size_t n = 1;; ++n) {
        std::string name = fmt::format("Mode {}", n);
        if (std::ranges::none_of(collection.modes, [&](const Mode& m) { return m.name == name; })) return name;
    }
}

std::string vars_collection_name(const std::vector<Collection>& collections) {
    return vars_free_name("Collection", [&](std::string_view name) {
        return std::ranges::any_of(collections, [&](const Collection& c) { return c.name == name; });
    });
}

// Cuts at the last slash: "a/b/c" gives "a/b", and a name without a slash gives an empty group.
// The result points into name.
std::string_view vars_group_of(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : name.substr(0, slash);
}

// Each slash ends one group, so "a/b/c" adds both "a" and "a/b". The set removes duplicates and
// puts a parent ahead of the groups inside it.
std::vector<std::string> vars_group_paths(const VariablesView& view, std::string_view collection) {
    std::set<std::string> paths;
    for (const Variable* v : view.variables) {
        if (v->collection != collection) continue;
        for (std::size_t at = v->name.find('/'); at != std::string::npos; at = v->name.find('/', at + 1))
            paths.insert(v->name.substr(0, at));
    }
    return {paths.begin(), paths.end()};
}

// A variable counts for each group above it. "a/b/c" and "a/d" give 2 for "a" and 1 for "a/b". The
// paths are views into the variables' names.
std::vector<std::pair<std::string_view, std::size_t>> vars_group_counts(const VariablesView& view,
                                                                       std::string_view collection) {
    std::map<std::string_view, std::size_t> counts;
    for (const Variable* v : view.variables) {
        if (v->collection != collection) continue;
        const std::string_view name = v->name;
        for (std::size_t at = name.find('/'); at != std::string_view::npos; at = name.find('/', at + 1))
            ++counts[name.substr(0, at)];
    }
    return {counts.begin(), counts.end()};
}

std::size_t vars_group_depth(std::string_view path) {
    return static_cast<std::size_t>(std::ranges::count(path, '/'));
}

// An empty path counts the whole collection; otherwise variables in nested groups are included.
std::size_t vars_count_in_group(const VariablesView& view, std::string_view collection, std::string_view path) {
    return static_cast<std::size_t>(std::ranges::count_if(view.variables, [&](const Variable* v) {
        return v->collection == collection && (path.empty() || starts_with_group(v->name, path));
    }));
}

// Replaces only the last part of the path. Typing "x/y" for "a/b" gives "a/x-y": slashes become
// dashes so that a rename cannot change the nesting. Blank text gives no result.
std::optional<std::string> vars_renamed_group(std::string_view old, std::string_view text) {
    std::string label = var_trim_cut(text, kNoCut);
    if (label.empty()) return std::nullopt;
    std::ranges::replace(label, '/', '-');
    const std::size_t slash = old.rfind('/');
    if (slash == std::string_view::npos) return label;
    return std::string(old.substr(0, slash + 1)) + label;
}

// Swaps the prefix and keeps the rest of each name, so nested groups move along. Variables outside
// old_path are skipped, and the caller has to pass variables of one collection only.
Json group_rename_commands(const std::vector<const Variable*>& variables, std::string_view old_path,
                           std::string_view new_path) {
    Json out = Json::array();
    for (const Variable* v : variables) {
        if (!starts_with_group(v->name, old_path)) continue;
        const std::string name = std::string(new_path) + v->name.substr(old_path.size());
        out.push_back(Json{{"command", "variable.update"}, {"params", Json{{"variable", v->id}, {"name", name}}}});
    }
    return out;
}

// Keeps the selection on the same group after a rename. With "a" renamed to "z", a selected "a/b"
// becomes "z/b", and unrelated groups stay unchanged.
std::optional<std::string> vars_group_after_rename(const std::optional<std::string>& group, std::string_view old,
                                                   std::string_view renamed) {
    if (!group) return group;
    if (*group == old) return std::string(renamed);
    if (starts_with_group(*group, old)) return std::string(renamed) + group->substr(old.size());
    return group;
}

// Lower-cased with the same function vars_visible applies to names, which makes the search ignore
// case. Blank text becomes an empty query, which filters nothing.
std::string vars_query(std::string_view search) { return doc_unicode_lower(var_trim_cut(search, kNoCut)); }

std::vector<const Variable*> vars_visible(const VariablesView& view, std::string_view collection,
                                          const std::optional<std::string>& group, std::string_view query) {
    std::vector<std::pair<std::string_view, const Variable*>> kept;
    for (const Variable* v : view.variables) {
        if (v->collection != collection) continue;
        // Variables in nested groups are kept too, so choosing "color" also lists
        // "color/brand/red".
        if (group && !starts_with_group(v->name, *group)) continue;
        // The search looks at the full name, so typing a group's name finds the variables inside
        // it.
        if (!query.empty() && doc_unicode_lower(v->name).find(query) == std::string::npos) continue;
        kept.emplace_back(vars_group_of(v->name), v);
    }
    // Brings the variables of each group together. The empty group sorts first, and the stable
    // sort keeps the view's order within a group.
    std::ranges::stable_sort(kept, {}, [](const auto& k) { return k.first; });
    std::vector<const Variable*> out;
    out.reserve(kept.size());
    for (const auto& k : kept) out.push_back(k.second);
    return out;
}

// Returns the colour in its stored hex form, or nothing when the text is not a colour.
std::optional<std::string> vars_hex_commit(std::string_view text, const Color& current) {
    const std::optional<Color> parsed = doc_parse_color_hex(text);
    if (!parsed) return std::nullopt;
    const std::string trimmed = var_trim_cut(text, kNoCut);
    std::string_view digits = trimmed;
    if (digits.starts_with('#')) digits.remove_prefix(1);
    Color c = *parsed;
    // Only eight digits state an alpha of their own. Typing "#FF0000" over a half-transparent
    // colour keeps its alpha of 0.5, limited to 0 to 1; an alpha that is not finite becomes 0.
    if (digits.size() != 8) c.a = std::isfinite(current.a) ? std::clamp(current.a, 0.0f, 1.0f) : 0.0f;
    return doc_color_hex(c);
}

// Gives the bare value without a type tag. An alias becomes an object, which tells it apart from a
// plain string, and a number that is not finite becomes null because JSON cannot express it.
Json vars_value_arg(const VariableValue& value) {
    struct Visit {
        Json operator()(const Color& c) const { return Json(doc_color_hex(c)); }
        Json operator()(double d) const { return std::isfinite(d) ? Json(d) : Json(nullptr); }
        Json operator()(const std::string& s) const { return Json(s); }
        Json operator()(bool b) const { return Json(b); }
        Json operator()(const VariableAlias& a) const { return Json{{"alias", a.id}}; }
    };
    return std::visit(Visit{}, value);
}

// Shows an alias by its target's name instead of the value it leads to, and falls back to the id
// when the target is not in store. Other values use the resolved text, or empty text when nothing
// resolved.
std::string vars_list_value_text(const Variables& store, const Variable& v, const std::optional<VariableValue>& resolved) {
    const Collection* c = doc_collection_find(store.collections, v.collection);
    // The value of the collection's first mode decides. If the collection, its modes or that value
    // is absent, the first entry in v.values is used instead.
    auto stored = c && !c->modes.empty() ? v.values.find(c->modes.front().id) : v.values.end();
    if (stored == v.values.end()) stored = v.values.begin();
    if (stored != v.values.end())
        if (const auto* a = std::get_if<VariableAlias>(&stored->second)) {
            const Variable* target = doc_variable_find(store, a->id);
            return fmt::format("→ {}", target ? target->name : a->id);
        }
    return resolved ? doc_variable_value_text(*resolved) : std::string();
}

// Unlike vars_value_arg this names the type beside the value, so an alias id and a string remain
// distinguishable. Colours are written as separate channels instead of hex, and numbers that are
// not finite become null.
Json variable_value_json(const VariableValue& value) {
    struct Visit {
        Json operator()(const Color& c) const {
            return Json{{"type", "color"},
                        {"value", Json{{"r", double(c.r)}, {"g", double(c.g)}, {"b", double(c.b)}, {"a", double(c.a)}}}};
        }
        Json operator()(double d) const {
            return Json{{"type", "number"}, {"value", std::isfinite(d) ? Json(d) : Json(nullptr)}};
        }
        Json operator()(const std::string& s) const { return Json{{"type", "string"}, {"value", s}}; }
        Json operator()(bool b) const { return Json{{"type", "boolean"}, {"value", b}}; }
        Json operator()(const VariableAlias& a) const { return Json{{"type", "alias"}, {"value", a.id}}; }
    };
    return std::visit(Visit{}, value);
}

}  // namespace zelto
