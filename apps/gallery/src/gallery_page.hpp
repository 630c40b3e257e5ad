#pragma once
// The gallery's page: every shared widget in its states, laid out at fixed places, with the values the
// widgets change. What changed is reported as one line each ("value scrub 47") to a sink.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::gallery {

inline constexpr float kPageWidth = 960, kPageHeight = 640;

struct GalleryValues {
    bool checked = false;
    int radio = 0;
    bool expanded = false;
    bool snap = true;
    std::string text_box = "Hello";
    std::string inline_text = "Frame 1";
    std::string preset = "100%";
    std::string area = "Notes";
    std::string field_name = "Page 1";
    std::optional<double> scrub = 10;
    std::optional<double> expr = 100;
    double bound = 8;
    std::string align = "Center";
    std::size_t segment = 0;
    std::optional<std::size_t> icon_segment = 1;
    std::vector<std::string> order{"Alpha", "Beta", "Gamma", "Delta"};
    int primary_clicks = 0;
};

class GalleryPage {
public:
    explicit GalleryPage(std::function<void(std::string_view)> report) : report_(std::move(report)) {}

    // Draws one frame of the page into the toolkit's frame (a toolkit frame must have begun).
    void draw(UiContext& ctx);
    const GalleryValues& values() const { return v_; }

private:
    void column_buttons(UiContext& ctx);
    void column_fields(UiContext& ctx);
    void column_lists(UiContext& ctx);
    void keyboard_focus(UiContext& ctx);
    // Reports "value <name> open" and "closed" as the widget's popup opens and closes.
    void report_popup(UiContext& ctx, const std::string& name, const UiResult& widget);
    // Reports "rect <name> x0 y0 x1 y1" of the last laid-out item once the layout has settled.
    void place(std::string_view name, float x0, float y0, float x1, float y1);
    void place_last(std::string_view name, float x0, float y0);
    void say(const std::string& line) { report_(line); }

    std::function<void(std::string_view)> report_;
    GalleryValues v_;
    int frame_ = 0;
    bool keyboard_moved_ = false;
    std::map<std::string, bool> popups_open_;
    std::string last_ring_;
};

}  // namespace zelto::gallery
