#pragma once
// Sections of the Inspect tab: the inspected layer's developer links and the read-only plugins' commands.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
struct InstalledPlugin;
}  // namespace zelto

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The layer's own links (at most 32, editable unless inside an instance) and those it inherits from its
// main component and that component's set; nothing for a page or a missing layer.
void dev_resources_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId id);

// The component playground for a component, set or instance: values tried on a scratch instance with
// its preview, rows and code. The instance's code while a value is tried, for the Code section.
std::optional<std::string> dev_playground(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId id,
                                          CodeLanguage language);
// What the playground shows for the layer now, made again only when the tried values, the tab, its
// change counter, the layer or the language differ from what it was made for (a failure is kept too);
// none when there is no playground for the layer.
const PlaygroundCache* playground_update(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId id,
                                         CodeLanguage language);
// The rows of a component-properties description: variant, boolean and text properties with a string name.
std::vector<PlaygroundProperty> playground_rows(const Json& description);

// A command of an installed plugin that only reads the document, and its row's label: the plugin's
// name, followed by " · " and the command's label when the plugin has two commands or more.
struct DevPluginItem {
    std::string plugin;
    std::string command;
    std::string label;
};
// Read-only plugins' commands in list and manifest order.
std::vector<DevPluginItem> dev_plugin_items(std::span<const InstalledPlugin> plugins);
// The "Plugins" section, or nothing without a read-only plugin; a clicked row starts its command.
void dev_plugins_section(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
