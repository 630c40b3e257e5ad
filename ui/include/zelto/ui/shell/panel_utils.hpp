#pragma once
// Small helpers other panels and the control channel share: home-screen names, a delayed repaint, one
// entry of the assets browser and a layer's applied style for a style picker.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/doc/document.hpp"
#include "zelto/ui/home/state.hpp"
#include "zelto/ui/shell/state_fwd.hpp"

namespace zelto::shell {

// "recents", "online", "templates", exactly as written.
std::optional<HomeSection> home_section_from_name(std::string_view name);
enum class HomeView : std::uint8_t { grid, list };
std::optional<HomeView> home_view_from_name(std::string_view name);

// Asks for this window to be drawn again after max(seconds, 0); a time that is not finite asks nothing.
void ui_repaint_after_secs(RepaintAsk& repaint, double seconds);

struct AssetEntry {
    std::string path;  // folders joined with " / "
    std::string full_name;
    std::string name;
    NodeId node = 0;
    std::uint8_t kind = 0;
    bool is_private = false;  // "." or "_" first: left out of a publish by default
    friend bool operator==(const AssetEntry&, const AssetEntry&) = default;
};
// Stand-in for the libraries' asset path until they are built: the ancestors below the page, then
// the "/"-separated groups of the name before its last one; the last group is the asset's name.
std::pair<std::vector<std::string>, std::string> asset_path_standin(const Document& doc, NodeId node,
                                                                    std::string_view name);
AssetEntry asset_entry_new(const Document& doc, NodeId node, std::string_view name, std::uint8_t kind);

// The style id the layer applies for a picker's target: 0 fill, 1 stroke, 2 effect, 3 grid, 4 text
// (anything else counts as fill).
std::optional<std::string> node_style_ref_for_target(std::uint8_t target, const Node& node);

}  // namespace zelto::shell
