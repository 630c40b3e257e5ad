#pragma once
// The kit every template builder makes its document through: each call runs one ordinary command on
// the build's scratch engine, so a template holds only what a user's commands make. A builder stops
// at the first failing call and returns its error unchanged.
//
// Names other notes use for the same routines: `tpl_run_for_node_id` is `kit_run_for_id`; the
// build entry is `tpl_build_document(entry, background)`; theme modes, click navigation, flows and
// stat cards are `tpl_set_theme_mode`, `tpl_navigate_on_click`, `tpl_flow_start`, `tpl_stat_card`.
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class CommandRegistry;

// The scratch engine lives behind a pointer so the kit's users need not compile the engine's header.
struct TemplateKit {
    TemplateKit(std::unique_ptr<Engine> e);
    TemplateKit(TemplateKit&&) noexcept;
    TemplateKit& operator=(TemplateKit&&) noexcept;
    ~TemplateKit();

    std::unique_ptr<Engine> engine;
    // Style name → style id; paint and text styles share it, the later of one name wins.
    std::map<std::string, std::string, std::less<>> style_ids;
    // Whether the engine's command log keeps what the build ran (for tests and the replay); a
    // template's own build drops it: the arguments of every command were most of its heap's high mark.
    bool keep_log = true;
};

using KitId = std::expected<NodeId, CmdError>;

// A scratch kit whose engine holds one new empty document of that name.
TemplateKit tpl_kit_new(std::string name, std::shared_ptr<const CommandRegistry> registry = nullptr);
// Where the engine looks its commands up (null: the catalogue).
std::shared_ptr<const CommandRegistry> kit_registry_of(const Engine& e);
// The document of the scratch engine's last tab, moved out when no one else holds it, without
// its tab (history, selection); "no open document" when the engine has no tab.
[[nodiscard]] std::expected<Document, CmdError> kit_take_document(TemplateKit& kit);

// Runs a command on the scratch engine.
[[nodiscard]] CmdResult kit_execute(TemplateKit& kit, std::string_view command, const Json& args);
[[nodiscard]] CmdStatus kit_run(TemplateKit& kit, std::string_view command, const Json& args);
// What a build ran, for tests: the number of logged commands and entry i as {"args", "id"}.
std::size_t kit_log_size(const TemplateKit& kit);
Json kit_log_entry(const TemplateKit& kit, std::size_t i);
// The active tab's document.
const Document& kit_document(const TemplateKit& kit);
// Undo snapshots the last tab holds.
std::size_t kit_undo_depth(const TemplateKit& kit);

// Every entry of `b` put into `a` when both are objects; else `a` unchanged.
Json tpl_merge_props(Json a, Json b);
// A number for a command's arguments: null when not finite.
Json tpl_num(double v);

// Runs the command; its result's `id` (an integer, or an id text read after its last ':').
KitId kit_run_for_id(TemplateKit& kit, std::string_view command, const Json& args);
// `node.create` with type, parent, select false and the props (style names resolved), the extra
// arguments merged over them.
KitId kit_node_create(TemplateKit& kit, std::string_view type, NodeId parent, Json extra, Json props);
[[nodiscard]] CmdStatus tpl_node_set(TemplateKit& kit, NodeId id, const Json& props);

// Registers the id of a `style.create` result under the style's name.
void kit_register_style(TemplateKit& kit, std::string_view name, const Json& result);
// `textStyle`, `fill` and `stroke` naming a registered style become `textStyle`, `fillStyle` and
// `strokeStyle` holding its id; everything else is copied.
Json kit_resolve_style_names(const TemplateKit& kit, Json props);

[[nodiscard]] CmdStatus tpl_rename_page(TemplateKit& kit, std::string_view name);
[[nodiscard]] CmdStatus tpl_select_page(TemplateKit& kit, NodeId page);
// The current page after `page.add` (the new page, unless the name made a divider).
KitId tpl_add_page(TemplateKit& kit, std::string_view name);
KitId kit_current_page(const TemplateKit& kit);

struct TplRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// A top-level frame of fixed size, clipped, with a fill and a 1-unit stroke outside.
Json tpl_fixed_frame_props(std::string_view fill, std::string_view stroke, double width, double height);

KitId tpl_sized_node(TemplateKit& kit, std::string_view type, NodeId parent, std::string_view name, TplRect rect,
                     Json props);
// Hugs its content both ways, does not clip, and has no fill unless the props give one.
KitId tpl_auto_layout_frame(TemplateKit& kit, std::string_view type, NodeId parent, std::string_view name,
                            std::string_view layout, double gap, Json padding, Json props);
KitId tpl_text_node(TemplateKit& kit, NodeId parent, std::string_view text, std::string_view text_style,
                    std::string_view fill, Json props);
// Takes its auto-layout parent's width and grows in height.
KitId tpl_text_fill_width(TemplateKit& kit, NodeId parent, std::string_view text, std::string_view text_style,
                          std::string_view fill);

}  // namespace zelto
