#pragma once
// The click-to-edit name field of text_inputs.hpp for callers whose command judges the text: it gives
// back every text committed, one equal to the shown text or blank too.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto {

// (committed text, still focused), as ui_text_field_focus.
std::pair<std::optional<std::string>, bool> ui_text_field_focus_exact(UiContext& ctx, UiId id, std::string_view text,
                                                                      UiRect rect, UiFieldFont font, bool focus_now,
                                                                      std::string_view name = {});

}  // namespace zelto
