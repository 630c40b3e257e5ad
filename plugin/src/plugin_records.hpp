/*
 * Ties the members of each record to their JSON keys, so that the generic record codec can do the
 * reading and writing. Each table is a function-local static, built once on first use and shared
 * by reference afterwards. The tables settle only shape and presence; limits, bounds and duplicate
 * names are left to checks such as plugin_param_check. The order of the specialisations matters,
 * as one must be declared before anything instantiates the template for that type.
 */
#pragma once
// How the plugin records read from JSON: the field tables of manifests, commands, permissions, parameters
// and panels. Unknown keys are skipped; a repeated key and a missing required one are refused.
#include <optional>

#include "zelto/base/json.hpp"
#include "zelto/base/json_box.hpp"
#include "zelto/codec/plugin_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/plugin/params.hpp"

namespace zelto {

// Any JSON value, null taken for none: a parameter's default, a widget's state.
struct ParamDefaultCodec {
    // An explicit null reads as no value, and any other value is normalised before it is boxed, so
    // this read never fails.
    [[nodiscard]] static CodecResult<std::optional<JsonBox>> read(const Json& v, const ReadCtx&) {
        if (v.is_null()) return std::optional<JsonBox>{};
        return std::optional<JsonBox>(JsonBox(json_normalize(v)));
    }
    // None is written as null, which read turns back into none, so the value survives a round
    // trip.
    static Json write(const std::optional<JsonBox>& v) { return v ? v->get() : Json(nullptr); }
    // Must keep the same mapping as write, only sent straight to the sink.
    static void write_text(JsonSink& s, const std::optional<JsonBox>& v) {
        if (v)
            s.value(v->get());
        else
            s.null();
    }
};

template <>
struct RecordTraits<Param> {
    static const RecordDef<Param>& def() {
        using R = Param;
        // No key is marked required, so a parameter without a name still reads and
        // plugin_param_check decides on it. The default has its own codec because it may hold any
        // kind of JSON value, and its member is called default_value because default is a C++
        // keyword.
        static const RecordDef<R> d{"Param",
                                    {field<R, &R::name>("name"), field<R, &R::label>("label"), field<R, &R::type>("type"),
                                     field<R, &R::default_value, ParamDefaultCodec>("default", Absent::defaulted, "value"),
                                     field<R, &R::options>("options"), field<R, &R::min>("min"),
                                     field<R, &R::max>("max")},
                                    {}};
        return d;
    }
};
// Lets a parameter be read as a value inside another record, as the command and panel tables below
// need for their lists of parameters.
template <>
struct ValueCodec<Param> : RecordCodec<Param> {};

template <>
struct RecordTraits<Permissions> {
    static const RecordDef<Permissions>& def() {
        using R = Permissions;
        // Neither key is marked required, so an empty object is accepted.
        static const RecordDef<R> d{"Permissions", {field<R, &R::access>("access"), field<R, &R::commands>("commands")}, {}};
        return d;
    }
};
template <>
struct ValueCodec<Permissions> : RecordCodec<Permissions> {};

template <>
struct RecordTraits<PluginCommand> {
    static const RecordDef<PluginCommand>& def() {
        using R = PluginCommand;
        // A command must carry an id and a label, but may leave out params when it takes none.
        static const RecordDef<R> d{"PluginCommand",
                                    {field<R, &R::id>("id", Absent::required), field<R, &R::label>("label", Absent::required),
                                     field<R, &R::params>("params")},
                                    {}};
        return d;
    }
};
template <>
struct ValueCodec<PluginCommand> : RecordCodec<PluginCommand> {};

template <>
struct RecordTraits<Manifest> {
    static const RecordDef<Manifest>& def() {
        using R = Manifest;
        // Only id, name and main are required; a manifest with just these three reads.
        static const RecordDef<R> d{
            "Manifest",
            {field<R, &R::id>("id", Absent::required), field<R, &R::name>("name", Absent::required),
             field<R, &R::version>("version"), field<R, &R::description>("description"), field<R, &R::author>("author"),
             field<R, &R::main>("main", Absent::required), field<R, &R::api>("api"),
             field<R, &R::permissions>("permissions"), field<R, &R::commands>("commands"),
             field<R, &R::widget>("widget")},
            [] {
                // This record differs from a freshly constructed Manifest only in its api number,
                // set to 1. The lambda runs once, when the static table is built.
                Manifest m;
                m.api = 1;
                return m;
            }()};
        return d;
    }
};

template <>
struct RecordTraits<Panel> {
    static const RecordDef<Panel>& def() {
        using R = Panel;
        // A panel may leave out both keys as far as reading goes; plugin_panel_from_json then
        // checks the title, the number of controls and their names.
        static const RecordDef<R> d{"Panel", {field<R, &R::title>("title"), field<R, &R::controls>("controls")}, {}};
        return d;
    }
};

}  // namespace zelto
