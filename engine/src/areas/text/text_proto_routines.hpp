#pragma once
// Small routines that text, prototype, branch, code-link and playground handlers hand to the
// engine's machinery: sort keys, default names, error values with their texts and the style changes
// of the bold, italic, weight and variable-axis commands.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

// (component, language) texts of a code link; a missing or non-text field is empty.
std::pair<std::string, std::string> codeconnect_link_sort_key(const Json& link);
// The face for the family and the argument "style" ("Regular" when absent); null when none.
SharedFace text_face_for_args(std::string_view family, const Json& args);
// "Flow {n}" for the smallest n from flows + 1 that no flow is named.
std::string proto_default_flow_name(const std::vector<Flow>& flows);
// The after-edit checks of a previewed edit made since `before`.
[[nodiscard]] CmdStatus text_preview_check(Engine& e, std::string_view command, const TabSnapshot& before);

CmdError collab_diff_nothing_to_undo();
// The layer's name in the first document that has it, else its id as decimal text.
std::string branch_layer_name(const Document* a, const Document* b, const Document* c, NodeId id);
// "can't merge: {}".
CmdError branch_merge_error(std::string_view error);
CmdError branch_error_message(std::string_view error);
// What a branch review judges a change against: the record a store holds under an entry key, or
// none when it holds nothing there.
using StoreEntryAt = std::function<std::optional<Json>(const Entry&)>;
// The row of a document-level change in a review's `document` list: a field set, or a style,
// comment, variable collection or variable put or removed. None for every other change.
std::optional<DocChange> branch_doc_change_summary(const StoreEntryAt& store, const ChangeOp& change);
// The kind word ("style", "comment", "variable collection" or "variable") and the title of an entry
// that a review names; none for the other kinds.
std::optional<std::pair<std::string, std::string>> branch_entry_label(const Entry& entry, const std::optional<Json>& value);

// "`{arg}`: {error}" as invalid parameters of the command.
CmdError proto_arg_error(std::string_view command, std::string_view argument, std::string_view error);
// "color: a|b", or "this device has no colours".
CmdError proto_device_color_error(std::string_view command, const std::vector<std::string>& colors);
CmdError playground_error(std::string_view text, std::string_view error);

// With `replace`, every axis goes first; then a number sets its axis and none removes it.
void text_set_variations(TextStyle& style, bool replace,
                         const std::vector<std::pair<std::string, std::optional<double>>>& axes);
// The weight a style stands for: its finite "wght" axis (rounded, 1..1000), else its name's.
int text_style_current_weight(const TextStyle& style);
// One step of 100 up or down the weight names; the weight axes are dropped.
void text_weight_step(TextStyle& style, bool up);
void text_bold_toggle(TextStyle& style, bool range_is_bold);
void text_italic_toggle(TextStyle& style, bool range_is_italic);

}  // namespace zelto
