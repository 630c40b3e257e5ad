#include "zelto/ui/host/context.hpp"
#include "host/headings.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelto {

namespace {

// Per toolkit context: the marks of the frame being drawn and of the one before.
struct HeadingMarks {
    int frame = -1;
    std::vector<UiId> now, before;
};

HeadingMarks& heading_marks(UiContext& ctx) {
    ImGuiContext* toolkit = ImGui::GetCurrentContext();
    HeadingMarks& m = ctx.store().get_or_create<HeadingMarks>(
        ui_id("section_heading_marks", static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(toolkit))));
    const int frame = toolkit ? ImGui::GetFrameCount() : 0;
    if (m.frame != frame) {
        // Marks of a frame that is not the one just before are stale: nothing was drawn in between.
        m.before = m.frame == frame - 1 ? std::move(m.now) : std::vector<UiId>();
        m.now.clear();
        m.frame = frame;
    }
    return m;
}

}  // namespace

void ui_heading_mark(UiContext& ctx, UiId id) { heading_marks(ctx).now.push_back(id); }

bool ui_heading_marked_before(UiContext& ctx, UiId id) {
    const HeadingMarks& m = heading_marks(ctx);
    return std::ranges::find(m.before, id) != m.before.end();
}

}  // namespace zelto
