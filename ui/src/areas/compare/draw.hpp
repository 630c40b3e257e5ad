#pragma once
// Text in a named face, drawn without taking layout space, and its width: shared by the compare views
// and the version and branch panels that use them.
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/look.hpp"

namespace zelto {

float dev_text_width(UiContext& ctx, const char* family, std::string_view s, float size);
// A line of text as an item of the layout: `height` high, the text centred in it.
void dev_text_item(UiContext& ctx, const char* family, std::string_view s, float size, UiColor c, float height);
// A banner's semibold title and its detail on one 24-point line, read as one status: the title,
// then the detail.
void dev_banner_title(UiContext& ctx, UiId id, std::string_view title, UiColor title_colour, std::string_view detail,
                      UiColor detail_colour);

}  // namespace zelto
