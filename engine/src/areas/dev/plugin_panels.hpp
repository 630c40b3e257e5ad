#pragma once
// The panels plugins keep open after a run. Each keeps the instance of the run that showed it, so a
// control's event calls the same instance back with its memory as the plugin left it.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/plugin/host.hpp"
#include "zelto/plugin/sandbox.hpp"

namespace zelto {

struct PluginOpenPanel {
    PluginInstance instance;
    Manifest plugin;      // as validated for the run that showed it; the host checks its access
    std::string command;  // the command whose run showed it
    std::string title;    // that run's undo-step title, reused by every event
    Panel panel;
    Json params;  // the checked params of that run
    Json values;  // control name → value, for every control that holds one
};

// At most one panel per plugin, in the order they were shown: the last was shown most recently.
// With them, the other plugin state of this run that is never saved: the directory listed last.
struct PluginSlicedRun;  // plugin_run.cpp
struct PluginPanels {
    std::vector<PluginOpenPanel> open;
    std::shared_ptr<const PluginDirListing> directory;
    // The run going on a slice at a time, if any (zelto/engine/plugin_run_slices.hpp).
    std::shared_ptr<PluginSlicedRun> running;
};

// An engine's empty set, made with it (wiring/engine_parts.cpp).
PluginPanelsPtr plugin_panels_new();
PluginPanels& plugin_panels(Engine& e);
const PluginPanels& plugin_panels(const Engine& e);

// {plugin, command, title (the plugin's name when the panel has none), controls, values}.
Json plugin_panel_json(const PluginOpenPanel& panel);
// The position of the plugin's open panel, or the list's size when it has none.
std::size_t plugin_panel_index(const PluginPanels& panels, std::string_view plugin);
// The description of the plugin's open panel, or null.
Json plugin_panel_json_of(const Engine& e, std::string_view plugin);
// Drops every panel of the plugin with its instance, without calling it; true when one was open.
bool plugin_panel_close(Engine& e, std::string_view plugin);

// What a `plugin.run` did to its plugin's panel: a closed panel goes, a shown one replaces the
// plugin's panel at the end of the list and keeps the run's instance; otherwise nothing changes.
void plugin_panel_after_run(Engine& e, PanelState change, PluginInstance instance, const Manifest& plugin,
                            std::string command, std::string title, Json params);

}  // namespace zelto
