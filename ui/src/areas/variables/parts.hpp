#pragma once
// The parts of the variables window, each drawn by the one above it within a frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "variables/model.hpp"
#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The window's left column: "Collections", its create button and the scrolling list.
void collections_column(WindowFrame wf, UiContext& ctx, const std::vector<VariablesView>& views,
                        const std::vector<Collection>& collections, VariablesWindowState& st, float height);
void create_collection(WindowFrame wf, UiContext& ctx, const std::vector<Collection>& collections,
                       VariablesWindowState& st);
// The right side: the search header, then the table or the empty view.
void collection_header(WindowFrame wf, UiContext& ctx, const VariablesView& view, const Document& doc,
                       VariablesWindowState& st, float width, float height);
void variables_table(WindowFrame wf, UiContext& ctx, const VariablesView& view, const Collection& collection,
                     VariablesWindowState& st, float width, const std::vector<const Variable*>& listed,
                     std::string_view query);
void variable_cell(WindowFrame wf, UiContext& ctx, const VariablesView& view, const Collection& collection,
                   const Variable& variable, const Mode& mode, float c, float cy, bool read_only,
                   VariablesWindowState& st);
void create_variable_row(WindowFrame wf, UiContext& ctx, const VariablesView& view, std::string_view collection,
                         VariablesWindowState& st);
void variables_empty_state(WindowFrame wf, UiContext& ctx, UiColor colour, const std::vector<Collection>& collections,
                           VariablesWindowState& st);
void variable_details(WindowFrame wf, UiContext& ctx, const Tokens& t, const Variable& variable, const Document& doc);

// The inline rename field of a target: the typed text on Enter (as typed), none otherwise; Escape or
// focus elsewhere closes it without a text.
std::optional<std::string> variables_rename_field(UiContext& ctx, VariablesWindowState& st,
                                                  const RenameTarget& target, std::string_view text, UiRect rect,
                                                  float size);
void variables_start_rename(UiContext& ctx, VariablesWindowState& st, RenameTarget target);
UiId rename_target_id(const RenameTarget& target);

// Context menus, drawn inside their popups.
void collection_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const Collection& collection);
void library_collection_menu(WindowFrame wf, UiContext& ctx, std::string_view library, const Collection& collection,
                             VariablesWindowState& st);
// Makes a collection of the file that extends the library's and selects it.
void extend_collection(WindowFrame wf, std::string_view library, std::string_view collection, VariablesWindowState& st);
void group_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const VariablesView& view,
                const Collection& collection, std::string_view path);
void mode_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const Collection& collection, std::size_t index);
void variable_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const Variable& variable, bool inherited);
void export_menu(WindowFrame wf, UiContext& ctx);

void export_variables_to_file(WindowFrame wf, std::string_view format);
void variable_set_value(WindowFrame wf, std::string_view variable, std::string_view mode, Json value);
// One step of a number drag inside the window's own gesture "Edit variable", closed by the last step.
void vars_drag_step(WindowFrame wf, VariablesWindowState& st, const Json& args, bool finished);
// Ends the window's drag gesture, if one is open.
void vars_drag_end(UiState& ui, VariablesWindowState& st);

Tokens vars_tokens(UiContext& ctx);

}  // namespace zelto::shell
