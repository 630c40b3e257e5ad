// The component playground: property values tried on a scratch instance, its preview, its rows and
// its code, made again only when what it was made for changes. Nothing here sends a command.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/dev_playground.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/dev_sections.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "widgets/band.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "widgets/form_rows.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Lets property values be tried on a separate scratch document and shows the resulting preview,
// rows and code. The window's DevUi holds the shared state: the tried values, the layer they
// belong to and one cached result. dev_playground first asks playground_update for a current
// result, draws from it, and only then stores an edit or reset, so a change reaches the preview on
// the next frame, when the cache no longer matches. This limit caps a typed text value before it
// is stored.
constexpr std::size_t kPlaygroundTextScalars = 10000;

bool playground_eligible(const Node& n) {
    return n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// The map iterates in name order, so equal values give equal text once dumped; playground_update
// relies on that to compare them with the cached result.
Json playground_values_json(const std::map<std::string, PlaygroundValue>& values) {
    Json out = Json::object();
    for (const auto& [name, v] : values)
        out[name] = std::holds_alternative<bool>(v) ? Json(std::get<bool>(v)) : Json(std::get<std::string>(v));
    return out;
}

// Tolerates any shape of input: a description without a properties array gives no rows, and an
// entry without a string name and type is skipped. A variant "Size" with value "M" and options
// "S", 3 and "M" becomes a row showing "M" with the options "S" and "M".
std::vector<PlaygroundProperty> playground_rows_of(const Json& description) {
    std::vector<PlaygroundProperty> out;
    if (!description.is_object()) return out;
    const auto it = description.find("properties");
    if (it == description.end() || !it->is_array()) return out;
    for (const Json& p : *it) {
        if (!p.is_object()) continue;
        const auto name = p.find("name"), type = p.find("type");
        if (name == p.end() || !name->is_string() || type == p.end() || !type->is_string()) continue;
        PlaygroundProperty row;
        row.name = name->get<std::string>();
        const std::string kind = type->get<std::string>();
        const auto value = p.find("value");
        if (kind == "boolean") {
            row.kind = PlaygroundProperty::Kind::boolean;
            // A missing or non-boolean value counts as off.
            row.on = value != p.end() && value->is_boolean() && value->get<bool>();
        } else if (kind == "variant" || kind == "text") {
            row.kind = kind == "variant" ? PlaygroundProperty::Kind::variant : PlaygroundProperty::Kind::text;
            if (value != p.end() && value->is_string()) row.text = value->get<std::string>();
            if (const auto options = p.find("options"); row.kind == PlaygroundProperty::Kind::variant &&
                                                        options != p.end() && options->is_array())
                for (const Json& o : *options)
                    if (o.is_string()) row.options.push_back(o.get<std::string>());
        } else {
            continue;  // instance swaps and slots have no row
        }
        out.push_back(std::move(row));
    }
    return out;
}

// One row's 24-high strip, 16 in from both sides, centred in the row; a field takes what is left,
// at least 60.
struct PlaygroundRow : UiBand {
    // The top inset centres the strip: a 28-high row gets (28 - 24) / 2 = 2 and a 32-high row gets
    // 4.
    explicit PlaygroundRow(float height) : UiBand(height, 16, (height - 24) / 2) {}
    float rest() const { return std::max(left(), 60.0f); }
};

using PlaygroundEdit = std::optional<std::pair<std::string, PlaygroundValue>>;

// Reports a change through `edit` rather than storing it, so the tried values stay untouched while
// the rows are drawn. There is one slot for all rows; if two changed in the same frame, the later
// row's would be kept.
void playground_property_row(UiContext& ctx, const Tokens& t, NodeId node, const PlaygroundProperty& p, PlaygroundEdit& edit) {
    using Kind = PlaygroundProperty::Kind;
    if (p.kind == Kind::boolean) {
        PlaygroundRow row(28);
        if (ui_checkbox(ctx, p.on, p.name)) edit = std::pair{p.name, PlaygroundValue(!p.on)};
        return;
    }
    PlaygroundRow row(32);
    const float label_y = ImGui::GetCursorScreenPos().y;
    // The small label is lowered by 5 within the strip, and the cursor's height is restored after
    // it so that the dropdown or field starts at the top of the strip.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, label_y + 5));
    (void)ui_label_small(ctx, p.name, t.text_secondary);
    ImGui::SameLine(0, 8);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, label_y));
    if (p.kind == Kind::variant) {
        const UiResult dd = ui_dropdown(ctx, p.text, row.rest(), {}, p.name);
        // The early return skips ui_popup_end, which is called only when the popup was begun.
        if (!ui_popup_below(ctx, dd, 48)) return;
        for (const std::string& option : p.options) {
            if (!ui_menu_item(ctx, option, {})) continue;
            edit = std::pair{p.name, PlaygroundValue(option)};
            ui_popup_close(ctx);
        }
        ui_popup_end(ctx);
        return;
    }
    // Committing the text already shown is not an edit, so leaving a field unchanged does not mark
    // the playground as tried.
    if (std::optional<std::string> typed =
            ui_inline_edit_row(ctx, ui_id("playground_text", node, p.name), p.text, row.rest(), p.name);
        typed && *typed != p.text)
        edit = std::pair{p.name, PlaygroundValue(utf8_prefix(*typed, kPlaygroundTextScalars))};
}

void playground_preview_box(const Tokens& t, const PlaygroundCache& cache) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x - 32, 1.0f);
    const UiRect box{at.x + 16, at.y, at.x + 16 + w, at.y + 136};
    fill(box, t.field_bg, 6);
    if (cache.preview && cache.preview_w > 0 && cache.preview_h > 0) {
        // Fits the preview inside 8 of padding on each side without enlarging it, as the scale
        // stops at 1. With w = 268, a 504 by 120 preview gets min(252 / 504, 120 / 120) = 0.5 and
        // is drawn 252 by 60 in the centre.
        const float s = std::clamp(std::min((w - 16) / cache.preview_w, (136 - 16) / cache.preview_h), 0.0f, 1.0f);
        const float pw = cache.preview_w * s, ph = cache.preview_h * s;
        const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
        ui_draw_texture_premultiplied(painter(), *cache.preview, UiRect{cx - pw / 2, cy - ph / 2, cx + pw / 2, cy + ph / 2});
    }
    // Painting does not advance the layout, so the box's space, with its 16 margins on both sides,
    // is reserved here.
    ImGui::Dummy(ImVec2(w + 32, 136));
}

}  // namespace

std::vector<PlaygroundProperty> playground_rows(const Json& description) { return playground_rows_of(description); }

// The returned pointer refers to the cache inside DevUi: it must not be kept past the next call,
// which may replace or reset it. Null means that there is no tab, the layer is missing or of
// another kind, or the scratch instance could not be made.
const PlaygroundCache* playground_update(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId id,
                                         CodeLanguage language) {
    const DocTab* tab = wf.tab();
    const Node* n = doc_node(doc, id);
    if (!tab || !n || !playground_eligible(*n)) return nullptr;
    DevUi& dev = *wf.win.dev;
    // Tried values belong to one layer, so moving to another drops them with the cached result;
    // returning to the first layer starts afresh.
    if (dev.playground_node != id) {
        dev.playground_values.clear();
        dev.playground.reset();
        dev.playground_node = id;
    }
    // The revision is part of the key, so a change to the document rebuilds the result even when
    // the tried values stay the same.
    const DevViewKey key{tab->id, tab->revision, static_cast<std::uint64_t>(language)};
    std::string values = playground_values_json(dev.playground_values).dump();
    if (dev.playground && dev.playground->values == values && dev.playground->key == key && dev.playground->node == id)
        return dev.playground->made ? &*dev.playground : nullptr;
    auto made = dev_component_playground(doc, id, playground_values_json(dev.playground_values));
    // Tried values may stop fitting, for instance after the component changes. They are then
    // dropped and the playground is made once more without them, so that it does not disappear.
    if (!made && !dev.playground_values.empty()) {
        dev.playground_values.clear();
        // Matches what the emptied map dumps to on the next frame; with the old text kept here,
        // the cache would miss and be built a second time.
        values = "{}";
        made = dev_component_playground(doc, id, std::nullopt);
    }
    PlaygroundCache cache;
    cache.values = std::move(values);
    cache.key = key;
    cache.node = id;
    // A failure is kept under its key too: making it again every frame would fail the same way.
    if (made) {
        // A reference into `made`, which must therefore outlive the thumbnail, rows and code built
        // from it below.
        const Document& scratch = *made->document;
        cache.made = true;
        // Without a thumbnail the result still counts as made: the box stays blank, while rows and
        // code work as usual.
        if (std::optional<NodeThumbnail> thumb = ui_node_thumbnail_texture(ctx, scratch, made->instance, 416)) {
            cache.preview = std::move(thumb->texture);
            cache.preview_w = static_cast<float>(thumb->width);
            cache.preview_h = static_cast<float>(thumb->height);
        }
        cache.properties = playground_rows_of(comp_properties_json(scratch, made->instance));
        cache.code = dev_code_for_layer(scratch, made->instance, language);
    }
    dev.playground = std::move(cache);
    return dev.playground->made ? &*dev.playground : nullptr;
}

// The code is returned only while a value is tried; with none tried the result is empty even
// though the preview and rows are drawn.
std::optional<std::string> dev_playground(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId id,
                                          CodeLanguage language) {
    const PlaygroundCache* cache = playground_update(wf, ctx, doc, id, language);
    if (!cache) return std::nullopt;
    DevUi& dev = *wf.win.dev;
    // Read before this frame's edit or reset is stored, so the Reset button and the returned code
    // agree with the cached result on screen.
    const bool tried = !dev.playground_values.empty();
    const Tokens t = tokens(ctx);
    ui_divider(ctx);
    const std::pair<Icon, std::string_view> reset[] = {{Icon::Rotate, ui_tr_text("Reset")}};
    const bool reset_clicked =
        ui_section_header(ctx, ui_tr_text("Playground"),
                          std::span<const std::pair<Icon, std::string_view>>(reset, tried ? 1 : 0), false)
            .has_value();
    playground_preview_box(t, *cache);
    ImGui::Dummy(ImVec2(0, 4));
    PlaygroundEdit edit;
    for (const PlaygroundProperty& p : cache->properties) playground_property_row(ctx, t, id, p, edit);
    ui_note_label(ctx, ui_tr_text("What you try here changes this preview and the code below, not the file"),
                  t.text_secondary);
    std::optional<std::string> code;
    // Copied out of the cache, so the caller's text does not depend on the cache's lifetime.
    if (tried) code = cache->code;
    // Clearing comes before the insert, so an edit reported in the same frame as a reset survives
    // as the only tried value.
    if (reset_clicked) dev.playground_values.clear();
    if (edit) dev.playground_values.insert_or_assign(std::move(edit->first), std::move(edit->second));
    return code;
}

}  // namespace zelto::shell
