#pragma once
// What a document says about its plugin widgets: which frames are widgets, their state and click
// targets, and the entry `widget.list` gives for one.
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// A frame holding the "zelto.widget" key; a layer of another kind with the key is none.
bool widget_is(const Node& n);
// The plugin that draws the widget, when the layer is one.
std::optional<std::string> widget_plugin_of(const Document& doc, NodeId widget);
// The stored state when its text is at most 16384 bytes and parses to an object; otherwise {}.
Json widget_state(const Document& doc, NodeId widget);
// The click targets of the widget's subtree in pre-order, each name once, first occurrence first.
std::vector<std::string> widget_targets(const Document& doc, NodeId widget);
// {id, plugin, name, page, state, targets}.
Json widget_list_entry(const Document& doc, NodeId widget);

}  // namespace zelto
