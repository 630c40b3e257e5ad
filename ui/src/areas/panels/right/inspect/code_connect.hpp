#pragma once
// The link between a component and its code component, per code language, in the Inspect tab: the
// "Connect to code" section, and the code block's text with its live preview of a template being typed.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Component languages: React, Leptos, SwiftUI and Compose.
bool code_connect_language(CodeLanguage language);
// "{name} from {path}", or the name alone without a path.
std::string code_connect_from_text(const CodeLink& link);
// The names of a `codeConnect.set` result's "unknown" list joined with ", "; none when it is empty.
std::optional<std::string> code_connect_unknown_names(const Json& result);
// The template field's id for a component and language.
UiId code_connect_template_id(NodeId component, CodeLanguage language);

void code_connect_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId layer, CodeLanguage language);
// While the layer's template is being typed (its field focused, a draft kept), the snippet that draft
// writes, uncached; else the generated code, cached per change of the document.
std::string inspect_layer_code(WindowFrame wf, UiContext& ctx, NodeId id, CodeLanguage language);

}  // namespace zelto::shell
