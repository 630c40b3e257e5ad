#pragma once
// The variable widgets of the property panels: the chip a bound field shows, the "Apply variable"
// button, the numeric field that shows its variable, and the variable picker they open.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto {
struct Document;
struct LoadedLibrary;
}

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// What the picker is open for, by its stored tag; the prototype kinds are the interactions editor's.
enum class VarPickerKind : std::uint8_t {
    ProtoActionVariable = 0,  // the variable of a set-variable action
    ProtoConditionLeft = 1,   // the variable of a condition clause
    ProtoConditionRight = 2,  // a condition clause's right side, bound to a variable
    NodeField = 3,
    AliasValue = 4,
    ProtoOther = 5,
    StyleField = 6,
};
inline constexpr std::uint8_t kVarTypeAny = 255;

// The prototype action a choice of a prototype kind is for: the layer, the index of its interaction,
// the path of action indices (through nested conditional blocks) and, for a condition, the block.
struct ProtoPickTarget {
    NodeId layer = 0;
    std::uint64_t interaction = 0;
    std::vector<std::uint64_t> path;
    std::uint64_t block = 0;
};

// The one open request of the picker, kept in the toolkit's memory under "variable_picker".
struct VariablePickerState {
    VarPickerKind kind = VarPickerKind::NodeField;
    std::vector<NodeId> ids;  // the layers of a field
    std::string first;        // the variable (alias) or the style (style field)
    std::string second;       // the field key, or the mode (alias)
    std::uint8_t type = kVarTypeAny;  // a VariableType, or any
    float x = 0, y = 0;       // the picker opens below this point
    ProtoPickTarget proto = {};  // the prototype kinds' action
};

// A variable chosen in the picker; the library's key for a library variable.
struct VarChoice {
    std::string variable;
    std::optional<std::string> library;
};

// The name of the variable every layer binds `key` to, none when they differ, one is unbound or the
// variable is gone.
std::optional<std::string> var_bound_variable_name(const Document& doc, std::span<const NodeId> ids,
                                                   std::string_view key);
// Draws the chip of a bound field in `rect`; false (nothing drawn) when the field is not bound.
bool var_bound_chip(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                    std::optional<VariableType> type, UiRect rect);
// Detach unbinds every layer; open shows the picker under the chip.
void var_chip_action(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                     std::optional<VariableType> type, const BoundFieldAction& action);
// A 32-high row with the bound field when `key` is bound, nothing otherwise.
void var_bound_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                   std::optional<VariableType> type, const FieldLabel& label, float max_width);
// The numeric field (step 1) showing the bound variable's chip instead of the number.
NumFieldOut var_number_field(WindowFrame wf, UiContext& ctx, UiId id, std::span<const NodeId> ids, std::string_view key,
                             std::optional<double> value, float width, std::string_view mixed, const FieldLabel& lead,
                             std::string_view suffix);
// The 18-square "Apply variable" button at the right end of the row, named for `field`; true when activated.
bool var_apply_button(UiContext& ctx, UiRect row, UiId id, std::string_view field);

void var_picker_open(UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                     std::optional<VariableType> type, UiVec2 anchor);
void var_picker_open_alias(UiContext& ctx, std::string_view variable, std::string_view mode,
                           std::optional<VariableType> type, UiVec2 anchor);
void var_picker_open_style(UiContext& ctx, std::string_view style, std::string_view field,
                           std::optional<VariableType> type, UiVec2 anchor);
std::optional<VariablePickerState> var_picker_request(UiContext& ctx);
// Binds the layers' field to the chosen variable.
void var_bind_chosen(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const VarChoice& choice);

// Takes a variable chosen for a request of a prototype kind: the interactions editor, which lies above
// this folder, saves it into its action.
using VarPickerProtoChosen = void (*)(WindowFrame wf, const VariablePickerState& request, std::string_view variable);

// The picker, once a frame after the panels, while a request is stored. Without `proto_chosen` a
// prototype choice closes the picker, logs and changes nothing.
void variable_picker(WindowFrame wf, UiContext& ctx, VarPickerProtoChosen proto_chosen);

// One collection a frame can choose a mode for.
struct ModeCollectionEntry {
    const Collection* collection = nullptr;
    std::optional<std::string> library_id;           // the library's key, for a library's collection
    std::string library_name;
    std::optional<std::string> collection_key;       // the library's own id of it, once the library is loaded
    std::optional<std::string> local_collection_id;  // the document's copy of it
};
// The library collections with at least two modes: the published ones of the loaded libraries in
// their order (the document's copy standing for one it imported), then the document's copies of
// library collections not listed yet.
std::vector<ModeCollectionEntry> var_library_mode_collections(const Document& doc,
                                                              std::span<const LoadedLibrary> loaded);
// The document's own collections with at least two modes, then the library ones.
std::vector<ModeCollectionEntry> var_mode_collections(const Document& doc, std::span<const LoadedLibrary> loaded = {});

}  // namespace zelto::shell
