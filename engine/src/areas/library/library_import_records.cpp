// Style and variable copies from a library.
#include <algorithm>

#include "areas/library/library_closure.hpp"
#include "areas/library/library_import.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

namespace {

// Copies styles, variables, collections and image entries from a library into the document, and
// records which local id stands for which library id. Styles, collections and variables follow one
// pattern: a recorded copy that still exists is reused, it is overwritten in place when update is
// set and its version is behind, and otherwise a copy is added under a new local id. The maps
// returned let callers rewrite references. lib_import_styles calls lib_import_variables for what
// its styles bind, and there collections come before variables, as each variable needs its local
// collection.
template <class Entries>
std::uint64_t asset_version(const Entries& entries, std::string_view id, std::uint64_t fallback) {
    for (const auto& e : entries)
        if (e.id == id) return e.version;
    return fallback;
}

// The first record of this library and key whose copy still exists.
template <class Exists>
const ImportedRecord* existing(const std::vector<ImportedRecord>& records, std::string_view library,
                               std::string_view key, Exists exists) {
    for (const ImportedRecord& r : records)
        if (r.library == library && r.key == key && exists(r.local)) return &r;
    return nullptr;
}

// Gives a position, not a pointer, so that callers can search the read-only list and then write to
// the same place through mut().
template <class List>
std::optional<std::size_t> index_of(const List& list, std::string_view id) {
    std::size_t i = 0;
    for (const auto& x : list) {
        if (x.id == id) return i;
        ++i;
    }
    return std::nullopt;
}

// The text may be an id or a name, and the first variable in list order that fits either is taken.
// lib_import_variables goes on with the id found, so both spellings lead to one copy.
const Variable* find_variable(const VariableList& list, std::string_view text) {
    for (const Variable& v : list)
        if (v.id == text || v.name == text) return &v;
    return nullptr;
}

void image_keys_of(const std::vector<Paint>& paints, std::set<std::string>& keys) {
    for (const Paint& p : paints)
        if (const auto* image = std::get_if<ImagePaint>(&p.kind)) keys.insert(image->image);
}

}  // namespace

// Replacing or appending changes the list, so a record pointer obtained from existing() must not
// be used after this call.
void lib_put_imported_record(std::vector<ImportedRecord>& list, ImportedRecord record) {
    for (ImportedRecord& r : list)
        if (r.library == record.library && r.key == record.key) {
            r = std::move(record);
            return;
        }
    list.push_back(std::move(record));
}

// An entry the document already has under a key stays as it is, and a key the library lacks is
// passed over.
void lib_copy_missing_images(Document& doc, const Document& library, const std::set<std::string>& keys) {
    for (const std::string& key : keys) {
        if (doc.image_index->contains(key)) continue;
        if (auto it = library.image_index->find(key); it != library.image_index->end())
            doc.image_index.mut().emplace(key, it->second);
    }
}

// Ids the library doesn't have are missing from the result, and remap_ref then clears references
// to them.
LibIdTextMap lib_import_styles(Document& doc, const PublishedLibrary& library, const std::set<std::string>& ids,
                               bool update) {
    const LibraryManifest& m = library.manifest;
    const Document& lib = *library.document;
    LibIdTextMap out;
    std::set<std::string> images;
    // Variables the copies bind, imported with them so `bound` names local variables.
    std::set<std::string> bound;
    std::vector<std::string> touched;
    for (const std::string& id : ids) {
        auto found = std::ranges::find_if(*lib.styles, [&](const Style& s) { return s.id == id; });
        if (found == lib.styles->end()) continue;
        const std::uint64_t version = asset_version(m.styles, id, m.version);
        const ImportedRecord* record = existing(doc.libraries->styles, m.id, id, [&](std::string_view local) {
            return index_of(*doc.styles, local).has_value();
        });
        if (record) {
            // Copied out first, because record points into the list that lib_put_imported_record
            // is about to change.
            const std::string local = record->local;
            if (update && record->version < version) {
                Style copy = *found;
                copy.id = local;
                // Position and local id stay the same, so layers that use the style see the new
                // version without being touched.
                doc.styles.mut()[*index_of(*doc.styles, local)] = std::move(copy);
                lib_put_imported_record(doc_libraries_make_mut(doc).styles, {m.id, id, local, version});
                touched.push_back(local);
            }
            out[id] = local;
        } else {
            const std::string local = lib_local_id(m.id, id, [&](const std::string& c) {
                return index_of(*doc.styles, c).has_value();
            });
            Style copy = *found;
            copy.id = local;
            doc.styles.mut().push_back(std::move(copy));
            lib_put_imported_record(doc_libraries_make_mut(doc).styles, {m.id, id, local, version});
            touched.push_back(local);
            out[id] = local;
        }
        // Collected for reused styles as well, so an image entry the document has lost since comes
        // back.
        if (const auto* paint = std::get_if<StylePaint>(&found->kind)) image_keys_of(paint->paints, images);
        for (const auto& [field, variable] : found->bound) bound.insert(variable);
    }
    lib_copy_missing_images(doc, lib, images);
    if (!touched.empty()) {
        // update is false here: variables the document already has are used at their present
        // version, and only missing ones are added.
        const LibVariableMaps maps = lib_import_variables(doc, library, bound, {}, false);
        auto& styles = doc.styles.mut();
        for (const std::string& local : touched) {
            // Touched styles were stored with the library's variable ids and are translated now.
            // Reused ones already hold local ids; sending them through the map would find nothing
            // and drop their bindings.
            Style& s = styles[*index_of(styles, local)];
            std::map<std::string, std::string> mapped;
            for (const auto& [field, variable] : s.bound)
                if (auto it = maps.variables.find(variable); it != maps.variables.end()) mapped.emplace(field, it->second);
            s.bound = std::move(mapped);
        }
    }
    return out;
}

// Besides the variables asked for, this copies those their aliases lead to and the collections of
// them all. collection_ids adds collections that may have no variable among these.
LibVariableMaps lib_import_variables(Document& doc, const PublishedLibrary& library,
                                     const std::set<std::string>& variable_ids,
                                     const std::set<std::string>& collection_ids, bool update) {
    const LibraryManifest& m = library.manifest;
    const Variables& lib = *library.document->variables;
    LibVariableMaps out;
    std::vector<std::string> work(variable_ids.begin(), variable_ids.end());
    std::set<std::string> taken;
    // taken holds ids and ends alias circles: if A and B point at each other, A comes up a second
    // time, is already in the set and is passed over. Once kLibClosureLimit is reached the
    // remaining entries are skipped, but what was taken is still copied.
    while (!work.empty()) {
        const std::string entry = std::move(work.back());
        work.pop_back();
        const Variable* v = find_variable(lib.variables, entry);
        if (!v || taken.size() >= kLibClosureLimit || !taken.insert(v->id).second) continue;
        for (const auto& [mode, value] : v->values)
            if (const auto* alias = std::get_if<VariableAlias>(&value)) work.push_back(alias->id);
    }
    std::set<std::string> collections(collection_ids.begin(), collection_ids.end());
    for (const std::string& id : taken)
        if (const Variable* v = find_variable(lib.variables, id)) collections.insert(v->collection);
    for (const std::string& id : collections) {
        auto found = std::ranges::find_if(lib.collections, [&](const Collection& c) { return c.id == id; });
        if (found == lib.collections.end()) continue;
        const std::uint64_t version = asset_version(m.collections, id, m.version);
        auto exists = [&](std::string_view local) { return index_of(doc.variables->collections, local).has_value(); };
        // The id stays empty until it is known whether a local copy is reused. Modes are taken
        // over with their ids, which lets variable values keep their mode keys.
        Collection copy{std::string(), found->name, found->modes, std::nullopt};
        if (const ImportedRecord* record = existing(doc.libraries->collections, m.id, id, exists)) {
            const std::string local = record->local;
            if (update && record->version < version) {
                copy.id = local;
                doc.variables.mut().collections[*index_of(doc.variables->collections, local)] = std::move(copy);
                lib_put_imported_record(doc_libraries_make_mut(doc).collections, {m.id, id, local, version});
            }
            out.collections[id] = local;
            continue;
        }
        // exists reads the document's current list, so it also sees collections added in earlier
        // rounds.
        copy.id = lib_local_id(m.id, id, [&](const std::string& c) { return exists(c); });
        out.collections[id] = copy.id;
        lib_put_imported_record(doc_libraries_make_mut(doc).collections, {m.id, id, copy.id, version});
        // Moved from last, after the map and the record have taken the id.
        doc.variables.mut().collections.push_back(std::move(copy));
    }
    // Splits the work in two: all local ids are fixed first and values written after, so an alias
    // can name a variable whose copy comes later. variable points into the library, which isn't
    // changed here.
    struct Pending {
        std::string local;
        const Variable* variable;
        std::uint64_t version;
        bool fresh;
    };
    std::vector<Pending> pending;
    for (const std::string& id : taken) {
        auto found = std::ranges::find_if(lib.variables, [&](const Variable& v) { return v.id == id; });
        // A variable whose collection wasn't imported is left out, which is why the at() in the
        // second pass can't throw.
        if (found == lib.variables.end() || !out.collections.contains(found->collection)) continue;
        const std::uint64_t version = asset_version(m.variables, id, m.version);
        auto exists = [&](std::string_view local) { return index_of(doc.variables->variables, local).has_value(); };
        if (const ImportedRecord* record = existing(doc.libraries->variables, m.id, id, exists)) {
            out.variables[id] = record->local;
            if (update && record->version < version) pending.push_back({record->local, &*found, version, false});
            continue;
        }
        // Unlike collections, new variables aren't in the document yet, so ids given out earlier
        // in this loop must be checked in the map as well.
        const std::string local = lib_local_id(m.id, id, [&](const std::string& c) {
            return exists(c) || std::ranges::any_of(out.variables, [&](const auto& kv) { return kv.second == c; });
        });
        out.variables[id] = local;
        pending.push_back({local, &*found, version, true});
    }
    for (const Pending& p : pending) {
        Variable copy = *p.variable;
        copy.id = p.local;
        copy.collection = out.collections.at(p.variable->collection);
        copy.extends.reset();
        copy.overrides.clear();
        // Rebuilt from the library's values, because the aliases among them hold library
        // references.
        copy.values.clear();
        for (const auto& [mode, value] : p.variable->values) {
            if (const auto* alias = std::get_if<VariableAlias>(&value)) {
                // An alias may use a name, so it is resolved to the variable's id before the map
                // is asked. If the target wasn't copied, that mode gets no value: with light an
                // alias to such a variable and dark a plain value, only dark remains.
                const Variable* target = find_variable(lib.variables, alias->id);
                auto local = target ? out.variables.find(target->id) : out.variables.end();
                if (local != out.variables.end()) copy.values.emplace(mode, VariableAlias{local->second});
                continue;
            }
            copy.values.emplace(mode, value);
        }
        Variables& vars = doc.variables.mut();
        if (p.fresh) vars.variables.push_back(std::move(copy));
        else vars.variables.set(*index_of(vars.variables, p.local), std::move(copy));
        lib_put_imported_record(doc_libraries_make_mut(doc).variables, {m.id, p.variable->id, p.local, p.version});
    }
    return out;
}

}  // namespace zelto
