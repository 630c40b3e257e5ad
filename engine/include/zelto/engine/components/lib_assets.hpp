#pragma once
// Components as library assets: their folder path and asset name, the library a stored copy came
// from, and the name prefix that keeps an asset out of the published library.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// (folders, name): the names of the node's ancestors from its page down, each trimmed, then the
// "/"-separated groups of its own name but the last; the last group is the name.
std::pair<std::vector<std::string>, std::string> lib_asset_path(const Document& doc, NodeId id);
// The same with the page the walk up met (none when the node lies on no page), from one walk.
struct LibAssetPlace {
    std::vector<std::string> folders;
    std::string name;
    std::optional<NodeId> page;
};
LibAssetPlace lib_asset_place(const Document& doc, NodeId id);
// The library of the imported component whose root is the node's asset root, for a node in the
// library store; none otherwise.
std::optional<std::string> lib_component_library_id(const Document& doc, NodeId id);
// Hiding puts "." before a name that starts with neither "." nor "_"; showing takes every leading
// "." and "_" away, then leading white space ("Component" when nothing is left).
std::string lib_hidden_asset_name(std::string_view name, bool hide);

}  // namespace zelto
