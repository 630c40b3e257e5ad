#pragma once
// An installed plugin's manifest as the engine writes it back: as a JSON value in command results,
// and as JSON text (compact when publishing, pretty in `zelto-plugin.json`) whose keys keep the
// declaration order. Empty texts and lists, absent values and a false widget flag are left out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/result_record.hpp"
#include "zelto/document/plugin_manifest.hpp"

namespace zelto {

ZELTO_CODEC_ENUM_NAMES(PluginAccess, "read", "write");
ZELTO_CODEC_ENUM_NAMES(ParamKind, "text", "number", "boolean", "select", "color", "list", "button", "note");

Json json_ser_permissions_e(const Permissions& p);
Json json_ser_param_e(const Param& p);
Json json_ser_params_e(const std::vector<Param>& list);
Json json_ser_plugin_command_e(const PluginCommand& c);
Json json_ser_manifest_e(const Manifest& m);

// The manifest text with keys in declaration order: no whitespace at all, or two-space pretty form.
std::string plugin_manifest_text_compact(const Manifest& m);
std::string plugin_manifest_text_pretty(const Manifest& m);

}  // namespace zelto
