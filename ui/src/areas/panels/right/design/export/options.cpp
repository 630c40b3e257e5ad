// Export settings as the section reads and sends them, and the PDF print and SVG options.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "actions/export.hpp"
#include "panels/right/design/list_rows.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/export_panel.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

std::optional<std::vector<ExportSetting>> export_shared_settings(const Document& doc, std::span<const NodeId> ids) {
    return list_rows::shared_value(doc, ids, [](const Node& n) -> const auto& { return n.exports(); });
}

// Gives nothing when the text means the size already set, so retyping it causes no update. Text
// that does not parse is passed on like a new size, which leaves the decision about it to whoever
// receives the update.
std::optional<Json> export_size_update(const ExportSetting& s, std::string_view typed) {
    const auto parsed = doc_parse_export_size(typed);
    if (parsed && parsed->index() == s.size.index() && *parsed == s.size) return std::nullopt;
    return Json(std::string(typed));
}

// The name appears only for a single layer that is still found in the document; otherwise the
// counted text is used, also for one layer or none.
std::string export_button_label(const Document& doc, std::span<const NodeId> layers) {
    if (layers.size() == 1)
        if (const Node* n = doc_node(doc, layers.front())) return ui_tr_fmt("Export {name}", {{"name", n->name}});
    return ui_tr_plural("Export {n} layers", layers.size());
}

// Another layer's image is never shown, so a changed layer renders at once. For the same layer an
// outdated image stays in use until it is 0.3 seconds old: cached at 10.0, it is kept at 10.2 with
// a repaint requested, so that the age is checked again, and rendered anew at 10.4.
ExportPreviewStep export_preview_step(const std::optional<ExportPreviewCache>& cache, NodeId layer,
                                      std::uint64_t revision, double now) {
    if (!cache || cache->layer != layer) return ExportPreviewStep::render;
    if (cache->revision == revision) return ExportPreviewStep::use;
    return now - cache->time >= 0.3 ? ExportPreviewStep::render : ExportPreviewStep::use_and_repaint;
}

UiRect export_preview_image_rect(UiRect box, std::uint32_t width, std::uint32_t height, float pixels_per_point) {
    // A size of 0 counts as 1, which keeps the divisions below defined.
    const float w = static_cast<float>(std::max<std::uint32_t>(width, 1));
    const float h = static_cast<float>(std::max<std::uint32_t>(height, 1));
    const float ppp = std::isfinite(pixels_per_point) ? std::max(pixels_per_point, 0.5f) : 1.0f;
    // Fits the image with 8 free on each side, but never larger than one image pixel per screen
    // pixel. A box of 216 by 116 with an image of 400 by 100 at 1 pixel per point gives min(0.5,
    // 1, 1), so it is drawn 200 by 50.
    float scale = std::min({(box.width() - 16) / w, (box.height() - 16) / h, 1 / ppp});
    // Written as a negation so that NaN is caught along with the negative scale of a box under 16.
    // The rectangle then shrinks to the box's centre.
    if (!(scale > 0)) scale = 0;
    const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    return {cx - w * scale / 2, cy - h * scale / 2, cx + w * scale / 2, cy + h * scale / 2};
}

std::string pdf_print_summary(const PrintSettings& p) {
    // A bleed that is not finite counts as none throughout the summary.
    const bool bleed = std::isfinite(p.bleed) && p.bleed > 0;
    std::vector<std::string> parts;
    if (bleed) parts.push_back(ui_tr_fmt("{length} bleed", {{"length", doc_length_mm_or_pt_text(p.bleed)}}));
    if (p.cropMarks) parts.emplace_back(ui_tr_text("crop marks"));
    if (p.bleedMarks && bleed) parts.emplace_back(ui_tr_text("bleed marks"));
    parts.emplace_back(p.cmyk ? "CMYK" : "RGB");
    // Said only when crop marks are missing too: plain RGB gives "RGB, no bleed", while crop marks
    // with CMYK give "Crop marks, CMYK" in English.
    if (!p.cropMarks && !bleed) parts.emplace_back(ui_tr_text("no bleed"));
    std::string out;
    for (const std::string& s : parts) out += (out.empty() ? "" : ", ") + s;
    // The parts start in lower case; only a leading ASCII letter is raised (the translated texts that
    // begin with another script need no case).
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

std::optional<double> export_bleed_typed(std::string_view text) {
    const auto pt = doc_parse_length_pt(text);
    // Too large a bleed is refused, not cut to the maximum. The negated comparison refuses NaN as
    // well.
    if (!pt || !(*pt <= kExportBleedMax)) return std::nullopt;
    return *pt;
}

// Edits go into a copy, which is returned only if it differs from `p`; the caller has to store it
// for the next frame to show it.
std::optional<PrintSettings> ui_pdf_print_options(UiContext& ctx, UiId salt, const PrintSettings& p) {
    const Tokens t = widget::tokens(ctx);
    PrintSettings copy = p;
    {
        const float w = ImGui::GetContentRegionAvail().x;
        const UiRect row = widget::alloc(w, std::max(ImGui::GetFrameHeight(), 24.0f));
        const std::string_view label = ui_tr_text("Bleed");
        const float lw = widget::text_width(label, 11);
        widget::text_mid(row, row.x0, label, 11, t.text_secondary);
        const float x = row.x0 + lw + 8;
        // The field keeps at least 48 even if a long translated label leaves less room on the row.
        const float fw = std::max(row.x1 - x - 4, 48.0f);
        const float cy = (row.y0 + row.y1) / 2;
        // The clamped bleed is only what the field shows; the stored one changes when typed text
        // is accepted.
        if (auto typed = ui_inline_edit(ctx, ui_id_child(salt, "bleed"), doc_length_mm_or_pt_text(export_bleed_clamped(p.bleed)),
                                        {x, cy - 12, x + fw, cy + 12}, ui_tr_text("0 mm"), label))
            if (auto b = export_bleed_typed(*typed)) copy.bleed = *b;
    }
    if (ui_checkbox(ctx, copy.cropMarks, ui_tr_text("Crop marks"))) copy.cropMarks = !copy.cropMarks;
    if (ui_checkbox(ctx, copy.bleedMarks, ui_tr_text("Bleed marks"))) copy.bleedMarks = !copy.bleedMarks;
    if (ui_checkbox(ctx, copy.cmyk, ui_tr_text("CMYK colour"))) copy.cmyk = !copy.cmyk;
    // Looks at `p` and not at the copy, so the hint follows a change once the caller passes the
    // new settings in.
    if (p.bleedMarks && !(std::isfinite(p.bleed) && p.bleed > 0))
        (void)ui_label_small(ctx, ui_tr_text("Bleed marks need a bleed"), t.text_secondary);
    if (!(copy.bleed == p.bleed) || copy.cropMarks != p.cropMarks || copy.bleedMarks != p.bleedMarks ||
        copy.cmyk != p.cmyk)
        return copy;
    return std::nullopt;
}

// Returns an update with just the flipped option, such as contentsOnly with the opposite value, or
// nothing when no box was clicked.
std::optional<Json> svg_options_rows(UiContext& ctx, const ExportSetting& s) {
    std::optional<Json> out;
    auto check = [&](std::string_view key, bool value, std::string_view label) {
        if (ui_checkbox(ctx, value, ui_tr_text(label))) out = Json{{std::string(key), !value}};
    };
    check("contentsOnly", s.contentsOnly, "Contents only");
    check("includeBoundingBox", s.includeBoundingBox, "Include bounding box");
    // The first two options are offered for whatever format the setting has; these three only for
    // SVG.
    if (s.format == ExportFormat::svg) {
        check("svgOutlineText", s.svgOutlineText, "Outline text");
        check("svgIdAttribute", s.svgIdAttribute, "Include id attribute");
        check("svgSimplifyStroke", s.svgSimplifyStroke, "Simplify stroke");
    }
    return out;
}

}  // namespace zelto::shell
