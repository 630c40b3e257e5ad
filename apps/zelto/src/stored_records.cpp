#include "zelto/app/stored_records.hpp"

#include "record_fields.hpp"
#include "zelto/codec/plugin_codec.hpp"

namespace zelto {
namespace {

using namespace records;

template <class E>
[[nodiscard]] std::expected<E, Err> read_unit_enum(const Json& v) {
    const std::string* name = nullptr;
    if (v.is_string()) {
        name = &v.get_ref<const std::string&>();
    } else if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) {
        name = &v.begin().key();
    } else {
        return std::unexpected("variant name expected");
    }
    auto names = codec_enum_names<E>();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *name) return static_cast<E>(i);
    return std::unexpected("unknown variant");
}

template <class E>
Json enum_json(E e) {
    return Json(std::string(codec_enum_names<E>()[static_cast<std::size_t>(e)]));
}

// Bounds that are not finite are written as null.
Json bound_json(double v) { return json_f64(v); }

Json strings_json(const std::vector<std::string>& list) {
    Json a = Json::array();
    for (const auto& s : list) a.push_back(s);
    return a;
}

}  // namespace

std::expected<SharedLink, std::string> shared_link_from_json(const Json& v) {
    static const Fields<SharedLink> f{{
        {"id", member(&SharedLink::id, rd_str)},
        {"link", member(&SharedLink::link, rd_str)},
        {"code", member(&SharedLink::code, rd_opt(rd_str))},
        {"codeExpires", member(&SharedLink::code_expires, rd_opt(rd_u64))},
    }};
    return f.read(v);
}

Json shared_link_to_json(const SharedLink& l) {
    Json o = Json::object();
    o["code"] = l.code ? Json(*l.code) : Json(nullptr);
    if (l.code_expires) o["codeExpires"] = *l.code_expires;
    o["id"] = l.id;
    o["link"] = l.link;
    return o;
}

std::expected<OnlineShared, std::string> online_shared_from_json(const Json& v) {
    static const Fields<OnlineShared> f{{
        {"edit", member(&OnlineShared::edit, shared_link_from_json)},
        {"view", member(&OnlineShared::view, rd_opt(shared_link_from_json))},
    }};
    return f.read(v);
}

Json online_shared_to_json(const OnlineShared& s) {
    Json o = Json::object();
    o["edit"] = shared_link_to_json(s.edit);
    o["view"] = s.view ? shared_link_to_json(*s.view) : Json(nullptr);
    return o;
}

std::expected<OnlineFile, std::string> online_file_from_json(const Json& v) {
    static const Fields<OnlineFile> f{{
        {"server", member(&OnlineFile::server, rd_str)},
        {"file", member(&OnlineFile::file, rd_str)},
        {"name", member(&OnlineFile::name, rd_str)},
        {"owner", member(&OnlineFile::owner, rd_str)},
        {"edit", member(&OnlineFile::edit, rd_str)},
        {"view", member(&OnlineFile::view, rd_str)},
        {"created", member(&OnlineFile::created, rd_u64)},
        {"opened", member(&OnlineFile::opened, rd_u64)},
        {"shared", member(&OnlineFile::shared, rd_opt(online_shared_from_json))},
        {"editId", member(&OnlineFile::edit_id, rd_str)},
        {"viewId", member(&OnlineFile::view_id, rd_str)},
    }};
    return f.read(v);
}

Json online_file_to_json(const OnlineFile& f) {
    Json o = Json::object();
    o["created"] = f.created;
    o["edit"] = f.edit;
    if (!f.edit_id.empty()) o["editId"] = f.edit_id;
    o["file"] = f.file;
    o["name"] = f.name;
    o["opened"] = f.opened;
    o["owner"] = f.owner;
    o["server"] = f.server;
    o["shared"] = f.shared ? online_shared_to_json(*f.shared) : Json(nullptr);
    o["view"] = f.view;
    if (!f.view_id.empty()) o["viewId"] = f.view_id;
    return o;
}

std::expected<JoinedFile, std::string> joined_file_from_json(const Json& v) {
    static const Fields<JoinedFile> f{{
        {"server", member(&JoinedFile::server, rd_str)},
        {"file", member(&JoinedFile::file, rd_str)},
        {"name", member(&JoinedFile::name, rd_str)},
        {"link", member(&JoinedFile::link, rd_str)},
        {"opened", member(&JoinedFile::opened, rd_u64)},
    }};
    return f.read(v);
}

Json joined_file_to_json(const JoinedFile& f) {
    Json o = Json::object();
    o["file"] = f.file;
    o["link"] = f.link;
    o["name"] = f.name;
    o["opened"] = f.opened;
    o["server"] = f.server;
    return o;
}

std::expected<PluginAccess, std::string> plugin_access_from_json(const Json& v) { return read_unit_enum<PluginAccess>(v); }
std::expected<ParamKind, std::string> param_kind_from_json(const Json& v) { return read_unit_enum<ParamKind>(v); }

std::expected<Permissions, std::string> permissions_from_json(const Json& v) {
    static const Fields<Permissions> f{{
        {"access", member(&Permissions::access, plugin_access_from_json)},
        {"commands", member(&Permissions::commands, rd_strings)},
    }};
    return f.read(v);
}

Json permissions_to_json(const Permissions& p) {
    Json o = Json::object();
    o["access"] = enum_json(p.access);
    if (!p.commands.empty()) o["commands"] = strings_json(p.commands);
    return o;
}

std::expected<Param, std::string> param_from_json(const Json& v) {
    auto any_value = [](const Json& x) -> std::expected<std::optional<Json>, Err> {
        if (x.is_null()) return std::optional<Json>{};
        return std::optional<Json>(x);
    };
    static const Fields<Param> f{{
        {"name", member(&Param::name, rd_str)},
        {"label", member(&Param::label, rd_str)},
        {"type", member(&Param::type, param_kind_from_json)},
        {"default", member(&Param::default_value, any_value), false, "value"},
        {"options", member(&Param::options, rd_strings)},
        {"min", member(&Param::min, rd_opt(rd_f64))},
        {"max", member(&Param::max, rd_opt(rd_f64))},
    }};
    return f.read(v);
}

Json param_to_json(const Param& p) {
    Json o = Json::object();
    if (p.default_value) o["default"] = p.default_value->get();
    if (!p.label.empty()) o["label"] = p.label;
    if (p.max) o["max"] = bound_json(*p.max);
    if (p.min) o["min"] = bound_json(*p.min);
    o["name"] = p.name;
    if (!p.options.empty()) o["options"] = strings_json(p.options);
    o["type"] = enum_json(p.type);
    return o;
}

std::expected<PluginCommand, std::string> plugin_command_from_json(const Json& v) {
    static const Fields<PluginCommand> f{{
        {"id", member(&PluginCommand::id, rd_str), true},
        {"label", member(&PluginCommand::label, rd_str), true},
        {"params", member(&PluginCommand::params, rd_list(param_from_json))},
    }};
    return f.read(v);
}

Json plugin_command_to_json(const PluginCommand& c) {
    Json o = Json::object();
    o["id"] = c.id;
    o["label"] = c.label;
    if (!c.params.empty()) {
        Json a = Json::array();
        for (const Param& p : c.params) a.push_back(param_to_json(p));
        o["params"] = std::move(a);
    }
    return o;
}

std::expected<Manifest, std::string> manifest_from_json(const Json& v) {
    static const Fields<Manifest> f{{
        {"id", member(&Manifest::id, rd_str), true},
        {"name", member(&Manifest::name, rd_str), true},
        {"version", member(&Manifest::version, rd_str)},
        {"description", member(&Manifest::description, rd_str)},
        {"author", member(&Manifest::author, rd_str)},
        {"main", member(&Manifest::main, rd_str), true},
        {"api", member(&Manifest::api, rd_u32)},
        {"permissions", member(&Manifest::permissions, permissions_from_json)},
        {"commands", member(&Manifest::commands, rd_list(plugin_command_from_json))},
        {"widget", member(&Manifest::widget, rd_bool)},
    }};
    return f.read(v, manifest_default());
}

Json manifest_to_json(const Manifest& m) {
    Json o = Json::object();
    o["api"] = static_cast<std::uint64_t>(m.api);
    if (!m.author.empty()) o["author"] = m.author;
    Json commands = Json::array();
    for (const PluginCommand& c : m.commands) commands.push_back(plugin_command_to_json(c));
    o["commands"] = std::move(commands);
    if (!m.description.empty()) o["description"] = m.description;
    o["id"] = m.id;
    o["main"] = m.main;
    o["name"] = m.name;
    o["permissions"] = permissions_to_json(m.permissions);
    o["version"] = m.version;
    if (m.widget) o["widget"] = true;
    return o;
}

std::expected<InstalledPlugin, std::string> installed_plugin_from_json(const Json& v) {
    static const Fields<InstalledPlugin> f{{
        {"manifest", member(&InstalledPlugin::manifest, manifest_from_json), true},
        {"path", member(&InstalledPlugin::path, rd_opt(rd_str))},
        {"source", member(&InstalledPlugin::source, rd_opt(rd_str))},
    }};
    return f.read(v);
}

Json installed_plugin_to_json(const InstalledPlugin& p) {
    Json o = Json::object();
    o["manifest"] = manifest_to_json(p.manifest);
    o["path"] = p.path ? Json(*p.path) : Json(nullptr);
    if (p.source) o["source"] = *p.source;
    return o;
}

}  // namespace zelto
