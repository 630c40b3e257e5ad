// Shared steps of the library commands.
#include "areas/library/library_lookup.hpp"

#include "zelto/document/library.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/library/library_cache.hpp"

namespace zelto {

std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_open_library_ref(Engine& e,
                                                                                      std::string_view reference) {
    return lib_read_library_source(lib_engine_cache(e), reference, kLibraryFileCap);
}

Json lib_manifest_assets_json(const PublishedLibrary& library) {
    const LibraryManifest& m = library.manifest;
    Json components = Json::array(), styles = Json::array(), collections = Json::array(), variables = Json::array();
    for (const LibraryAsset& a : m.components)
        if (a.published)
            components.push_back(Json{{"id", a.id}, {"name", a.name}, {"set", a.set}, {"version", a.version}});
    for (const LibraryStyle& s : m.styles)
        if (s.published) styles.push_back(Json{{"id", s.id}, {"name", s.name}, {"type", s.type}, {"version", s.version}});
    for (const LibraryCollection& c : m.collections) {
        if (!c.published) continue;
        Json modes = Json();
        if (library.document)
            for (const Collection& x : library.document->variables->collections)
                if (x.id == c.id || x.name == c.id) {
                    modes = Json::array();
                    for (const Mode& mode : x.modes) modes.push_back(Json{{"id", mode.id}, {"name", mode.name}});
                    break;
                }
        collections.push_back(Json{{"id", c.id}, {"name", c.name}, {"modes", std::move(modes)}, {"version", c.version}});
    }
    for (const LibraryVariable& v : m.variables)
        if (v.published)
            variables.push_back(Json{
                {"id", v.id}, {"name", v.name}, {"type", v.type}, {"collection", v.collection}, {"version", v.version}});
    return Json{{"components", std::move(components)},
                {"styles", std::move(styles)},
                {"collections", std::move(collections)},
                {"variables", std::move(variables)}};
}

Json lib_forward_args(const Json& args, std::initializer_list<std::string_view> keys, Json base) {
    if (!args.is_object()) return base;
    for (std::string_view key : keys) {
        auto it = args.find(key);
        if (it == args.end() || it->is_null()) continue;
        base[std::string(key)] = *it;
    }
    return base;
}

}  // namespace zelto
