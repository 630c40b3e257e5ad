// The widget area: inserting, clicking and listing plugin widgets. Their handlers come with the plugin
// module.
#include "core/area_rows.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

std::span<const CommandSpec> widget_rows() {
    static const CommandSpec kRows[] = {
        {"widget.insert", "Insert widget", R"~({plugin (a widget plugin's id), x?, y? (top-left; default: centred in the view), fuel?} the plugin draws it; one undo step → {id, plugin, state, targets, output, logs, calls, fuel})~", nullptr, false, {}, 25060},
        {"widget.click", "Click widget", R"~({id (a widget or a layer in one), target (see widget.list), fuel?} calls the widget's plugin back, which redraws it; one undo step → like widget.insert)~", nullptr, false, {}, 25070},
        {"widget.list", "List widgets", R"~({} → {widgets: [{id, plugin, name, page, state, targets}]})~", nullptr, false, {}, 25080},
    };
    return kRows;
}

}  // namespace zelto
