/*
 * Settles what a new text gets when the caller leaves something open: its fill, judged by contrast
 * with the page behind it, and its characters, taken from one of two sources.
 */
#include "areas/tools/draw/text_defaults.hpp"

#include <cmath>
#include <utility>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// Relative luminance of the contrast rule, in 32-bit floats as the rule's reference does.
float relative_luminance(const Color& c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrast(float a, float b) { return a > b ? a / b : b / a; }

}  // namespace

std::optional<std::vector<Paint>> tool_default_text_fills(const Document& doc, NodeId parent) {
    const Node* p = doc_node(doc, parent);
    const PageKind* page = p ? p->as<PageKind>() : nullptr;
    if (!page) return std::nullopt;
    const float l = relative_luminance(page->background);
    // The lighter side goes on top of each ratio. The two are equal at a luminance of about 0.179,
    // so white wins only below that.
    const float with_white = contrast(1.05f, l + 0.05f);
    const float with_black = contrast(l + 0.05f, 0.05f);
    // Written as a negation so that a luminance that is not a number also keeps the default fills,
    // as a tie does.
    if (!(with_white > with_black)) return std::nullopt;
    return std::vector<Paint>{doc_solid_paint(Color{1, 1, 1, 1})};
}

std::string cmd_trimmed_or_default(const std::optional<std::string>& text, std::string fallback) {
    if (text) return std::string(unicode_trim(*text));
    return fallback;
}

std::optional<std::string> cmd_text_or_characters(std::optional<std::string> text, const Json& args) {
    if (text) return text;
    return cmd_arg_str_opt(args, "characters");
}

}  // namespace zelto
