/*
 * Keeps each window's dropped paths in the context's store, under an id made from the window's
 * number, where push and take both find them.
 */
#include "zelto/ui/host/context.hpp"
#include "host/drop_queue.hpp"

namespace zelto::shell {

namespace {
UiId drops_id(std::uint32_t window) { return ui_id("canvas_drops", window); }
}  // namespace

void canvas_drop_push(UiContext& ctx, std::uint32_t window, std::string path_bytes) {
    ctx.store().get_or_create<std::vector<std::string>>(drops_id(window)).push_back(std::move(path_bytes));
}

std::vector<std::string> canvas_drops_take(UiContext& ctx, std::uint32_t window) {
    std::vector<std::string> out;
    // Taking from a window without a queue doesn't create one.
    if (auto* q = ctx.store().find<std::vector<std::string>>(drops_id(window))) out.swap(*q);
    return out;
}

}  // namespace zelto::shell
