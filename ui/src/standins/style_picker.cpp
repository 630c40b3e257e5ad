// Stand-in: the style picker and the applied-style row come with the assets panel.
#include "zelto/ui/standins/style_picker.hpp"

#include "zelto/doc/text_style.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

void ui_style_row_stand_in(UiState&, UiContext&, const Document&, std::span<const NodeId>, bool) {}

std::string ui_style_picker_open_stand_in(std::span<const NodeId>, bool) {
    return std::string(ui_tr_text("The style picker is not available yet"));
}

std::optional<std::string> style_common_text_id_stand_in(std::span<const TextStyle> styles) {
    if (styles.empty() || !styles[0].style_id) return std::nullopt;
    for (const TextStyle& s : styles)
        if (s.style_id != styles[0].style_id) return std::nullopt;
    return styles[0].style_id;
}

}  // namespace zelto::shell
