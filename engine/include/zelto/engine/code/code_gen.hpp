#pragma once
// Code for layers and components: CSS declarations, element markup, the React, Leptos, SwiftUI and
// Compose writers, instance usages, component declarations and the entry point. Every function is
// a pure read of one document version; nothing fails and a missing layer gives empty text.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unordered_set>

#include "zelto/curves/affine.hpp"
#include "zelto/engine/code/code_model.hpp"
#include "zelto/engine/code/code_text.hpp"
#include "zelto/engine/inspect.hpp"  // dev_bound_variable

namespace zelto {

// ---- CSS declarations of one layer
// (custom property name, first fallback), shared by the layers of one run; the bound variables are
// looked up through the caches of the engine that runs it, when one does.
struct CssVars {
    std::vector<std::pair<std::string, std::string>> list;
    std::unordered_set<std::string> names;
    EngineCaches* caches = nullptr;
    void add(const std::string& name, const std::string& value);
};

std::string dev_css_var_value(const Document& doc, const Node& node, const std::vector<std::string_view>& keys,
                              std::string value, CssVars& vars);
std::string dev_css_declarations(const Document& doc, const Node& node, CssVars& vars, bool skip_width,
                                 bool skip_height);
std::string dev_css_root_vars(const CssVars& vars);
// The style's "wght" axis rounded into 1..1000, else the weight its style name gives.
int dev_code_font_weight(const TextStyle& s);
// The counter-clockwise turn of a transform in degrees, in (-180, 180].
double dev_code_rotation_degrees(const Affine& t);
// The first visible solid stroke colour, its alpha times the paint's opacity twice; none without a
// stroke weight above 0.
std::optional<Color> dev_code_stroke_color(const Node& n);
// The four radii when equal, else the largest (at least 0): what SwiftUI and Compose shapes take.
double dev_code_single_radius(const Node& n);
// "Page", "Section", "Polygon", "Star", "Line", "Vector", "Slice", or a boolean operation's name.
std::string_view dev_code_image_label(const Node& n);

// ---- Element markup
struct CssRule {
    std::string path;
    std::string class_name;
    std::string declarations;
};

struct MarkupWriter {
    CodeNameSet used_classes;
    std::string markup;
    std::string css;
    CssVars css_vars;
    std::string root_attrs;
    std::vector<CssRule> rules;
    // When set, the first element written takes this class when it is the root.
    bool has_reserved_root_class = false;
    std::string reserved_root_class;
    CodeWriterCtx ctx;
    CodeLanguage lang = CodeLanguage::html;
    // Usages written inside this run and the slot content they hold, all levels together.
    unsigned* usage_budget = nullptr;
};

void dev_markup_node(MarkupWriter& w, NodeId id, const Node* parent, unsigned depth, const std::string& path);
// How a layer in the flow of its auto layout parent fills it, as CSS: "flex: 1 1 0" along the parent's axis,
// "align-self: stretch" across it; `fill_w` and `fill_h` say which of its sides fill, which no fixed size
// may then hold. Empty outside a flow.
std::string dev_css_fill_in_flow(const Document& doc, const Node& n, bool& fill_w, bool& fill_h);

// ---- Component bodies and files
struct ComponentBody {
    std::string root_class;
    std::string markup;
    std::string css;
};
// `usage_budget` null: the call keeps its own.
ComponentBody dev_markup_component_body(const Document& doc, const ComponentCodeModel& model, CodeLanguage lang,
                                        unsigned* usage_budget = nullptr);
std::string dev_react_component(const Document& doc, const ComponentCodeModel& model, unsigned* usage_budget = nullptr);
std::string dev_leptos_component(const Document& doc, const ComponentCodeModel& model, unsigned* usage_budget = nullptr);

void dev_swiftui_node(const CodeWriterCtx& ctx, NodeId id, unsigned level, std::string& out,
                      const std::vector<std::string>& extra, unsigned* usage_budget = nullptr);
void dev_compose_node(const CodeWriterCtx& ctx, NodeId id, unsigned level, std::string& out,
                      unsigned* usage_budget = nullptr);

// ---- Usages, declarations, entry
// Nested usages one generation run writes with their slot content; past it a usage leaves its
// slots out, so a slot holding its own component ends.
inline constexpr unsigned kCodeUsageBudget = 64;
std::optional<std::string> dev_instance_usage(const Document& doc, NodeId id, CodeLanguage lang, unsigned depth,
                                              unsigned* usage_budget = nullptr);
std::string dev_code_component_declaration(const Document& doc, const ComponentCodeModel& model, CodeLanguage lang,
                                           unsigned* usage_budget = nullptr);
std::string dev_code_for_layer(const Document& doc, NodeId id, CodeLanguage lang, EngineCaches* caches = nullptr);

// ---- Connected code
const CodeLink* dev_code_link_of(const Document& doc, NodeId id, CodeLanguage lang);
std::optional<std::string> dev_code_connect_snippet(const Document& doc, NodeId id, CodeLanguage lang,
                                                    const CodeLink& link);
std::string dev_code_indent_lines(std::string_view indent, std::string_view text);
std::string dev_code_connect_import_line(const CodeLink& link, CodeLanguage lang);
std::string dev_code_template_render(const Document& doc, const ComponentCodeModel& model,
                                     const CodePropValues& values, const CodeLink& link, CodeLanguage lang,
                                     std::string_view indent);

}  // namespace zelto
