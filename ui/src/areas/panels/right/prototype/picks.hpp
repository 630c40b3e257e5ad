#pragma once
// A variable chosen in the picker for a prototype action or a condition, the value a set-variable
// action keeps when it leaves expression mode, and the literal editor's typed values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;
struct VariablePickerState;

enum class ProtoPickKind : std::uint8_t { set_variable, condition_variable, condition_right };

struct ProtoVariablePick {
    ProtoPickKind kind = ProtoPickKind::set_variable;
    std::uint64_t block = 0;  // the condition kinds'
    ProtoActionRef action;
};

// Applies the chosen variable (id or name) to what the pick is for; a pick that addresses nothing,
// or an action of the wrong kind, changes nothing.
void proto_apply_picked_variable(WindowFrame wf, const ProtoVariablePick& pick, std::string_view variable);
// The variable picker's choice for a request of a prototype kind, applied to the action it names; a
// kind the editor does not open the picker for changes nothing.
void proto_picker_chosen(WindowFrame wf, const VariablePickerState& request, std::string_view variable);
// Opens the variable picker for `pick`, listing variables of `type` (any when none), below `anchor`.
void proto_variable_picker_open(UiContext& ctx, const ProtoVariablePick& pick, std::optional<VariableType> type,
                                UiVec2 anchor);
// The pick a picker request stands for; none for a kind that is not one of the editor's.
std::optional<ProtoVariablePick> proto_pick_of_request(const VariablePickerState& request);

// The value a set-variable action takes when its expression becomes a fixed value: the expression's
// literal when it is one of the variable's type, else the stored value unless null, else the
// variable's current value.
Json proto_fixed_value_of(const ActionSetVariable& action, const Variable& variable, const Variables& variables);

// The collection a mode action names: the first, in stored order, whose id or name is `text` exactly.
const Collection* proto_named_collection(const Variables& variables, std::string_view text);
// Its mode whose id (never its name) is `text`.
const Mode* proto_named_mode(const Collection* collection, std::string_view text);
// The action a picked collection writes: its id and its first mode; none when it has no modes.
std::optional<ActionSetVariableMode> proto_collection_picked(const Collection& collection);

struct ProtoLiteralNone {
    friend bool operator==(const ProtoLiteralNone&, const ProtoLiteralNone&) = default;
};
using ProtoLiteral = std::variant<Color, double, std::string, bool, ProtoLiteralNone>;

// What a committed colour text gives: a colour when it parses and its six-digit form differs.
std::optional<Color> proto_literal_colour_typed(const Color& old, std::string_view typed);
// A number field's reported value: taken when finite and not the old one.
std::optional<double> proto_literal_number_typed(double old, double typed);
// The literal's editor at `width`; the new value when the user changed it this frame.
std::optional<ProtoLiteral> proto_literal_editor(UiContext& ctx, UiId id, const ProtoLiteral& value, float width);

}  // namespace zelto::shell
