#pragma once
// How the text commands reach their text: the range frame (character styles of the selected
// characters while editing, else of whole text layers in the targets' subtrees) and the layer frame
// (settings of the edited layer, else of every text layer in the targets' subtrees).
#include <functional>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct CmdCtx;

using TextStyleEdit = std::function<void(TextStyle&)>;
using TextLayerEdit = std::function<void(TextData&)>;

[[nodiscard]] CmdResult text_range_frame(const CmdCtx& ctx, const Json& args, const TextStyleEdit& edit);
[[nodiscard]] CmdResult text_layer_frame(const CmdCtx& ctx, const Json& args, const TextLayerEdit& edit);
// The refusal of a text command whose targets hold no text layer: it would change nothing.
CmdError text_none_targeted();

// Every text layer reached once, each subtree in turn (a layer named and also inside a named frame
// is edited once); every visited layer is taken for writing, text or not. Gives the number of text
// layers edited.
std::size_t text_each_in_subtrees(Document& doc, const std::vector<NodeId>& targets,
                           const std::function<void(TextData&)>& edit);

// Whether every character in reach of a toggle already passes `test` (the toggle then turns the
// property off): the edited range while editing, else the named layers themselves.
bool text_all_styles_pass(const CmdCtx& ctx, const Json& args, const std::function<bool(const TextStyle&)>& test);

}  // namespace zelto
