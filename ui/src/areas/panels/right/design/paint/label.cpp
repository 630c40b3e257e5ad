#include "panels/right/design/paint/label.hpp"

#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

std::string paint_label(const Paint& p) {
    // A hex colour is no text to translate.
    if (std::holds_alternative<SolidPaint>(p.kind)) return doc_paint_label(p);
    return std::string(ui_tr_text(doc_paint_label(p)));
}

}  // namespace zelto::shell
