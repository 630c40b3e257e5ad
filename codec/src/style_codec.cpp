#include "zelto/codec/style_codec.hpp"

#include "zelto/codec/enum_codec.hpp"

namespace zelto {

Json json_ser_style_e(const Style& s) {
    Json o = Json::object();
    o["id"] = s.id;
    o["name"] = s.name;
    o["description"] = s.description;
    o["type"] = std::string(doc_variant_name(s.kind));
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, StylePaint>) o["paints"] = json_ser_paints_e(k.paints);
            else if constexpr (std::is_same_v<K, StyleText>) o["style"] = json_ser_text_style_e(k.style);
            else if constexpr (std::is_same_v<K, StyleEffect>) o["effects"] = json_ser_effects_e(k.effects);
            else o["grids"] = codec_write_list<LayoutGrid>(k.grids);
        },
        s.kind);
    if (!s.bound.empty()) o["bound"] = ValueCodec<std::map<std::string, std::string>>::write(s.bound);
    return o;
}

Json json_ser_styles_e(const std::vector<Style>& styles) {
    Json a = Json::array();
    for (const auto& s : styles) a.push_back(json_ser_style_e(s));
    return a;
}

Json json_ser_style_refs_e(const StyleRefs& r) {
    auto opt = [](const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); };
    Json o = Json::object();
    o["fill"] = opt(r.fill);
    o["stroke"] = opt(r.stroke);
    o["effect"] = opt(r.effect);
    o["grid"] = opt(r.grid);
    o["text"] = opt(r.text);
    return o;
}

Json json_ser_variable_type_e(VariableType t) { return json_ser_enum_e(t); }

Json json_ser_mode_e(const Mode& m) {
    Json o = Json::object();
    o["id"] = m.id;
    o["name"] = m.name;
    return o;
}

Json json_ser_collection_e(const Collection& c) {
    Json modes = Json::array();
    for (const auto& m : c.modes) modes.push_back(json_ser_mode_e(m));
    Json o = Json::object();
    o["id"] = c.id;
    o["name"] = c.name;
    o["modes"] = std::move(modes);
    if (c.extends) o["extends"] = *c.extends;
    return o;
}

Json json_ser_variable_e(const Variable& v) {
    Json values = Json::object();
    for (const auto& [mode, value] : v.values) values[mode] = json_ser_variable_value_e(value);
    Json o = Json::object();
    o["id"] = v.id;
    o["name"] = v.name;
    o["collection"] = v.collection;
    o["resolvedType"] = json_ser_variable_type_e(v.resolvedType);
    o["values"] = std::move(values);
    o["description"] = v.description;
    if (v.scopes) o["scopes"] = *v.scopes;
    if (v.hiddenFromPublishing) o["hiddenFromPublishing"] = true;
    if (v.extends) o["extends"] = *v.extends;
    if (!v.overrides.empty()) o["overrides"] = Json(std::vector<std::string>(v.overrides.begin(), v.overrides.end()));
    if (!v.codeSyntax.empty()) o["codeSyntax"] = ValueCodec<std::map<std::string, std::string>>::write(v.codeSyntax);
    return o;
}

Json json_ser_variables_e(const Variables& v) {
    Json collections = Json::array(), variables = Json::array();
    for (const auto& c : v.collections) collections.push_back(json_ser_collection_e(c));
    for (const auto& x : v.variables) variables.push_back(json_ser_variable_e(x));
    Json o = Json::object();
    o["collections"] = std::move(collections);
    o["variables"] = std::move(variables);
    return o;
}

Json json_ser_image_preset_e(const ImagePreset& p) {
    Json o = Json::object();
    o["name"] = p.name;
    o["filters"] = json_ser_image_filters_e(p.filters);
    return o;
}

}  // namespace zelto
