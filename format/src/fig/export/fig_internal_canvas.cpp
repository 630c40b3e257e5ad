// The hidden canvas that holds the file's styles and variables.
#include <algorithm>

#include "zelto/format/fig/fig_writer.hpp"

namespace zelto {

void fig_write_internal_canvas(FigWriter& w) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(w.layer_ids.size() + 1, 0xFFFFFFFFu));
    FigFields f;
    f.push_back({"guid", fig_guid_value(1, n)});
    f.push_back({"phase", KiwiValue::enumeration("CREATED")});
    f.push_back({"parentIndex", KiwiValue::object({{"guid", fig_guid_value(0, 0)},
                                                   {"position", KiwiValue::str(fig_position_string(w.document.pages.size()))}})});
    f.push_back({"type", KiwiValue::enumeration("CANVAS")});
    f.push_back({"name", KiwiValue::str("Internal Only Canvas")});
    FigFields defaults = fig_default_node_fields();
    defaults[0].value = KiwiValue::boolean(false);
    for (auto& e : defaults) f.push_back(std::move(e));
    f.push_back({"internalOnly", KiwiValue::boolean(true)});
    w.node_changes.push_back(KiwiValue::object(std::move(f)));
}

}  // namespace zelto
