/*
 * Switches a document to another colour profile and, when asked, rewrites its stored colours so
 * they suit the new one. The entry point at the bottom builds one converting function and hands it
 * to small helpers, each of which walks one kind of holder: nodes, styles, and the paint, effect
 * and grid lists both share. Variables and document colours are converted in place. The profile
 * field changes last, because the converter is built from the old value.
 */
#include "zelto/document/color_profile_set.hpp"

#include <functional>
#include <vector>

#include "zelto/document/color_profile.hpp"

namespace zelto {
namespace {

using ColorFn = std::function<void(Color&)>;

void convert_paints(std::vector<Paint>& paints, const ColorFn& f) {
    for (Paint& p : paints) {
        if (auto* solid = std::get_if<SolidPaint>(&p.kind)) {
            f(solid->color);
        } else if (auto* gradient = std::get_if<Gradient>(&p.kind)) {
            for (ColorStop& stop : gradient->stops) f(stop.color);
        }
    }
}

// Hidden effects too: showing one again must not bring back colours of the old profile.
void convert_effects(std::vector<Effect>& effects, const ColorFn& f) {
    for (Effect& e : effects) {
        if (auto* drop = std::get_if<DropShadow>(&e.kind)) {
            f(drop->color);
        } else if (auto* inner = std::get_if<InnerShadow>(&e.kind)) {
            f(inner->color);
        } else if (auto* noise = std::get_if<Noise>(&e.kind)) {
            f(noise->color);
            f(noise->secondary);
        }
    }
}

void convert_grids(std::vector<LayoutGrid>& grids, const ColorFn& f) {
    for (LayoutGrid& g : grids) f(g.color);
}

void convert_node(Node& n, const ColorFn& f) {
    convert_paints(n.fills_mut(), f);
    convert_paints(n.strokes_mut(), f);
    convert_effects(n.effects_mut(), f);
    convert_grids(n.grids_mut(), f);
    if (auto* page = n.as_mut<PageKind>()) {
        f(page->background);
        f(page->prototype.background);
    }
    if (auto* text = n.as_mut<TextData>()) doc_text_visit_colors(*text, f);
    // Overlay backgrounds sit inside prototype actions, so they are reached by visiting each
    // interaction's actions; an overlay without a background is skipped.
    for (Interaction& interaction : n.interactions_mut()) {
        doc_actions_visit(
            interaction.actions,
            [&](Action& a) {
                if (auto* overlay = std::get_if<ActionOpenOverlay>(&a.v); overlay && overlay->background)
                    f(*overlay->background);
            },
            0);
    }
}

void convert_style(Style& s, const ColorFn& f) {
    if (auto* paint = std::get_if<StylePaint>(&s.kind)) {
        convert_paints(paint->paints, f);
    } else if (auto* text = std::get_if<StyleText>(&s.kind)) {
        // A text style may carry no fills at all, which differs from an empty list, so the
        // optional is tested before it is dereferenced.
        if (text->style.fills) convert_paints(*text->style.fills, f);
    } else if (auto* effect = std::get_if<StyleEffect>(&s.kind)) {
        convert_effects(effect->effects, f);
    } else if (auto* grid = std::get_if<StyleGrid>(&s.kind)) {
        convert_grids(grid->grids, f);
    }
}

}  // namespace

bool doc_set_color_profile(Document& doc, ColorProfile profile, bool convert) {
    if (doc.color_profile == profile) return false;
    if (convert) {
        const auto converter = doc_color_profile_converter(doc.color_profile, profile);
        const ColorFn f = [&](Color& c) { c = doc_convert_color(converter, c); };

        // Ids are copied out first: doc_node_mut_opt asks for write access to the node map, which
        // should not happen while a loop is walking that map.
        std::vector<NodeId> ids;
        ids.reserve(doc.nodes.size());
        for (const auto& entry : doc.nodes) ids.push_back(entry.first);
        for (NodeId id : ids)
            if (Node* n = doc_node_mut_opt(doc, id)) convert_node(*n, f);

        // Emptiness is tested through the read-only view, so mut() is called only when there is
        // something to convert.
        if (!doc.styles->empty())
            for (Style& s : doc.styles.mut()) convert_style(s, f);

        const auto has_colour = [](const Variable& v) {
            return std::ranges::any_of(v.values, [](const auto& kv) { return std::holds_alternative<Color>(kv.second); });
        };
        // A variable qualifies if at least one mode holds a colour; its other modes may hold
        // something else, which the get_if below leaves alone.
        if (std::ranges::any_of(doc.variables->variables, has_colour))
            doc.variables.mut().variables.edit_if(has_colour, [&](Variable& v) {
                for (auto& [mode, value] : v.values)
                    if (auto* c = std::get_if<Color>(&value)) f(*c);
            });

        if (!doc.document_colors->empty())
            for (Color& c : doc.document_colors.mut()) f(c);
    }
    // Runs with convert off too: the stored numbers then stay as they are and only the profile
    // they belong to changes.
    doc.color_profile = profile;
    return true;
}

}  // namespace zelto
