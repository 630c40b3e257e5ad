#pragma once
// Command parameters and panel controls: their check, the conversion of given values to their kind, their
// defaults, the resolution of a run's parameters and the values of a newly shown panel.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/plugin_manifest.hpp"

namespace zelto {

struct Panel {
    std::string title;
    std::vector<Param> controls;
};

inline constexpr std::size_t kPanelMaxBytes = 65'536;

// Checks one parameter and normalises it in place: trimmed label and options, a converted default (one that
// does not convert is dropped).
[[nodiscard]] std::expected<void, std::string> plugin_param_check(Param& param);
[[nodiscard]] std::expected<Panel, std::string> plugin_panel_from_json(std::string_view bytes);
[[nodiscard]] std::expected<Json, std::string> plugin_param_coerce(const Param& param, const Json& value);
Json plugin_param_default(const Param& param);
// `params` is the run's `params` argument, null when it was not given.
[[nodiscard]] std::expected<Json, std::string> plugin_resolve_params(const PluginCommand& command, const Json& params);
Json plugin_panel_values(std::span<const Param> controls, const Json& previous);

}  // namespace zelto
