// The property comparison of one layer between two states: its place among its siblings, a fixed
// set of layer facts, then the inspector's sections row by row, paints and effects by position.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/engine/tree_diff.hpp"

namespace zelto {

namespace {

std::string change_text(std::string_view property, std::string_view before, std::string_view after) {
    return fmt::format("{} {} \u2192 {}", property, before, after);
}

void push_section_change(std::vector<PropertyChange>& out, std::string_view section, std::string property,
                         std::string before, std::string after) {
    // The sides are compared as shown text, so values that print alike make no entry.
    if (before == after) return;
    // Has to be built before the strings are moved into the entry below.
    std::string text = change_text(property, before, after);
    out.push_back({std::string(section), std::move(property), std::move(before), std::move(after), std::move(text)});
}

std::string parent_name(const Document& doc, const Node& n) {
    if (!n.parent) return "";
    const Node* p = doc_node(doc, *n.parent);
    return p ? p->name : "";
}

// The places of the parent's children that both states share, counted from the last child.
const DiffSiblingPlaces& sibling_places(DiffSiblingPlaces& cache, const Node& was_parent, const Node& now_parent) {
    // The cache holds one pair of parents and knows them by address, so siblings asked about in a
    // row share the work. Both documents must stay in place and unchanged while it is in use.
    if (cache.before_parent == &was_parent && cache.after_parent == &now_parent) return cache;
    cache.before_parent = &was_parent;
    cache.after_parent = &now_parent;
    cache.places.clear();
    const std::unordered_set<NodeId> was_set(was_parent.children.begin(), was_parent.children.end());
    const std::unordered_set<NodeId> now_set(now_parent.children.begin(), now_parent.children.end());
    // Counting just the shared children keeps an added or removed sibling from looking like a
    // move. With a, b, c before and a, c after, c has place 1 and a has place 2 on both sides.
    // With c, a after, the two swap places and both count as moved.
    std::size_t place = 0;
    for (auto it = was_parent.children.rbegin(); it != was_parent.children.rend(); ++it)
        if (now_set.contains(*it)) cache.places[*it].first = ++place;
    place = 0;
    for (auto it = now_parent.children.rbegin(); it != now_parent.children.rend(); ++it)
        if (was_set.contains(*it)) cache.places[*it].second = ++place;
    return cache;
}

// The kinds whose clip setting is worth reporting; the caller asks for both sides to be one of
// them.
bool clips(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

std::string component_name(const Document& doc, NodeId id) {
    const Node* c = doc_node(doc, id);
    // A component that the document lacks is shown by its id.
    return c ? c->name : fmt::format("{}", id);
}

std::string component_value_text(const std::map<std::string, DocValue>& props, const std::string& key) {
    const auto it = props.find(key);
    // An instance without a value of its own for the property shows "default", so setting one
    // reads as a change from "default" to that value.
    if (it == props.end()) return "default";
    const Json& v = it->second.json();
    // Strings are shown bare; dump would put quotes round them.
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// ---- Inspector rows

const InspectRow* row_labelled(const std::vector<InspectRow>& rows, std::string_view label) {
    for (const InspectRow& r : rows)
        if (r.label == label) return &r;
    return nullptr;
}

// The token is shown when it tells the sides apart: the other side has no row, no token or another.
std::string with_token(std::string text, const InspectRow* row, const InspectRow* other) {
    // When a token is swapped for another with the same value, both sides carry their token, so
    // the texts differ and the change is reported. With the same token on both sides the value
    // stands alone.
    if (row && row->token && !(other && other->token == row->token)) return fmt::format("{} ({})", text, *row->token);
    return text;
}

// A missing row stands for the value it would have had, so a first opacity of 50% reads "opacity
// 100% → 50%", and a missing radius equals a row that says "0".
std::string missing_row_text(std::string_view label) {
    if (label == "Radius" || label == "Paragraph spacing") return "0";
    if (label == "Opacity") return "100%";
    if (label == "Rotation") return "0\u00b0";
    return "none";
}

std::string row_text(const InspectRow* row, const InspectRow* other, std::string_view label) {
    return row ? with_token(row->value, row, other) : missing_row_text(label);
}

std::string lower(std::string_view text) {
    std::string out(text);
    // Changes ASCII letters alone; the bytes of other characters stay as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Names depend on the section as well as the label: "Align" is "text align" under Typography and
// "alignment" under Auto layout. Labels not in the table are lower-cased.
std::string row_property(std::string_view section, std::string_view label) {
    struct Name {
        std::string_view section, label, property;
    };
    static constexpr Name kNames[] = {
        {"Layout", "Radius", "corner radius"},      {"Strokes", "Weight", "stroke weight"},
        {"Typography", "Size", "font size"},        {"Typography", "Style", "font style"},
        {"Typography", "Align", "text align"},      {"Auto layout", "Align", "alignment"},
        {"Auto layout", "Direction", "auto layout"},
    };
    for (const Name& n : kNames)
        if (n.section == section && n.label == label) return std::string(n.property);
    return lower(label);
}

void compare_rows(std::vector<PropertyChange>& out, std::string_view section, const std::vector<InspectRow>& was,
                  const std::vector<InspectRow>& now) {
    // The views point into the rows of both lists, which outlive this call. Current rows come
    // first in their own order, then those that are gone, each label once.
    std::vector<std::string_view> labels;
    auto add_label = [&](std::string_view l) {
        // The text itself is left out here because it is compared among the layer facts as "text".
        if (l != "Content" && std::find(labels.begin(), labels.end(), l) == labels.end()) labels.push_back(l);
    };
    for (const InspectRow& r : now) add_label(r.label);
    for (const InspectRow& r : was) add_label(r.label);
    for (std::string_view label : labels) {
        const InspectRow* b = row_labelled(was, label);
        const InspectRow* a = row_labelled(now, label);
        // Each side gets the other as its second argument, which decides whether its token is
        // shown.
        push_section_change(out, section, row_property(section, label), row_text(b, a, label), row_text(a, b, label));
    }
}

// Paints and effects by position; a stroke's Weight row is compared by label after them.
void compare_items(std::vector<PropertyChange>& out, std::string_view section, const std::vector<InspectRow>& was,
                   const std::vector<InspectRow>& now) {
    const bool effects = section == "Effects";
    const std::string_view word = section == "Fills" ? "fill" : section == "Strokes" ? "stroke" : "effect";
    std::vector<InspectRow> was_items, now_items, was_weight, now_weight;
    // Weight is taken out first, as it would otherwise use up a position and shift the paints
    // after it.
    for (const InspectRow& r : was) (r.label == "Weight" ? was_weight : was_items).push_back(r);
    for (const InspectRow& r : now) (r.label == "Weight" ? now_weight : now_items).push_back(r);
    const std::size_t count = std::max(was_items.size(), now_items.size());
    // Two items on either side are enough for numbers, so adding a second fill to a single one
    // gives "fill 2" and not just "fill".
    const bool numbered = was_items.size() >= 2 || now_items.size() >= 2;
    for (std::size_t p = 0; p < count; ++p) {
        // Pairing goes strictly by position. Removing the first of two fills, red and blue, reads
        // as fill 1 going from red to blue and fill 2 from blue to none.
        const InspectRow* b = p < was_items.size() ? &was_items[p] : nullptr;
        const InspectRow* a = p < now_items.size() ? &now_items[p] : nullptr;
        const bool same_label = a && b && a->label == b->label;
        std::string name(word);
        // An effect goes by its own label when both sides agree on it or one side is missing, and
        // by plain "effect" when its type changed. One of the two pointers is set here, since the
        // position lies within the longer list.
        if (effects && (!a || !b || same_label)) name = lower((a ? a : b)->label);
        if (numbered) name = fmt::format("{} {}", name, p + 1);
        auto text = [&](const InspectRow* row, const InspectRow* other) {
            if (!row) return std::string("none");
            // The label is dropped where it says nothing new: for solid paints, and for effects
            // whose name already has it. A changed effect type keeps both labels, so the text
            // tells what became what.
            const bool bare = (!effects && row->label == "Solid") || (effects && same_label);
            return with_token(bare ? row->value : fmt::format("{} {}", row->label, row->value), row, other);
        };
        push_section_change(out, section, std::move(name), text(b, a), text(a, b));
    }
    // Matched by label, so adding or removing paints does not disturb the weight.
    compare_rows(out, section, was_weight, now_weight);
}

void compare_sections(std::vector<PropertyChange>& out, const Document& before, const Document& after, NodeId id,
                      const EngineServices& services) {
    // The inspector lies above the shared routines: an engine without it compares the layer facts alone.
    const auto sections = services.inspect_sections;
    if (!sections) return;
    const std::vector<InspectSection> was = sections(before, id);
    const std::vector<InspectSection> now = sections(after, id);
    auto find = [](const std::vector<InspectSection>& list, std::string_view title) -> const InspectSection* {
        for (const InspectSection& s : list)
            if (s.title == title) return &s;
        return nullptr;
    };
    // Sections follow the current state's order, and those found just in the earlier state come
    // last. The views point into the two lists above.
    std::vector<std::string_view> titles;
    for (const InspectSection& s : now) titles.push_back(s.title);
    for (const InspectSection& s : was)
        if (!find(now, s.title)) titles.push_back(s.title);
    // Stands in for a section that one side lacks, so its rows are compared with nothing and read
    // as added or removed.
    static const std::vector<InspectRow> kNone;
    for (std::string_view title : titles) {
        const InspectSection* b = find(was, title);
        const InspectSection* a = find(now, title);
        const auto& b_rows = b ? b->rows : kNone;
        const auto& a_rows = a ? a->rows : kNone;
        if (title == "Fills" || title == "Strokes" || title == "Effects")
            compare_items(out, title, b_rows, a_rows);
        else
            compare_rows(out, title, b_rows, a_rows);
    }
}

// Each note as quoted text (its pinned properties after it), "none" without any.
std::string annotations_text(const std::vector<Annotation>& list) {
    if (list.empty()) return "none";
    std::string out;
    for (const Annotation& a : list) {
        if (!out.empty()) out += ", ";
        // The text is cut and quoted; pinned properties follow unquoted, each after a plus sign,
        // as in “Check this” +width.
        out += diff_quote_text(a.label);
        for (const std::string& p : a.properties) out += " +" + p;
    }
    return out;
}

std::string resources_text(const std::vector<DevResource>& list) {
    if (list.empty()) return "none";
    std::string out;
    for (const DevResource& r : list) {
        if (!out.empty()) out += ", ";
        // A link without a name is shown by its address.
        out += diff_quote_text(r.name.empty() ? r.url : r.name);
    }
    return out;
}

std::string code_links_text(const std::vector<CodeLink>& list) {
    if (list.empty()) return "none";
    std::string out;
    for (const CodeLink& c : list) {
        if (!out.empty()) out += ", ";
        out += c.language + " " + diff_quote_text(c.name);
    }
    return out;
}

}  // namespace

// Layer facts all go in under the section "Layer", with the same rule that equal texts make no
// entry.
void diff_push_layer_property(std::vector<PropertyChange>& out, std::string_view property, std::string before,
                              std::string after) {
    push_section_change(out, "Layer", std::string(property), std::move(before), std::move(after));
}

std::string diff_quote_text(std::string_view text) {
    std::string cut = utf8_prefix(text, kDiffQuoteChars);
    // A shorter result means that something was cut off, and the ellipsis inside the quotes says
    // so.
    const bool more = cut.size() < text.size();
    return fmt::format("\u201c{}{}\u201d", cut, more ? "\u2026" : "");
}

std::vector<PropertyChange> diff_node_properties(const Document& before, const Document& after, NodeId layer,
                                                 const EngineServices& services) {
    // This cache lasts for a single layer. A caller that goes through many layers can pass its own
    // to the other overload, so that siblings do not count their places again.
    DiffSiblingPlaces siblings;
    return diff_node_properties(before, after, layer, services, siblings);
}

std::vector<PropertyChange> diff_node_properties(const Document& before, const Document& after, NodeId layer,
                                                 const EngineServices& services, DiffSiblingPlaces& siblings) {
    std::vector<PropertyChange> out;
    const Node* b = doc_node(before, layer);
    const Node* a = doc_node(after, layer);
    // A layer found in just one of the states is an addition or a removal and has no properties to
    // compare.
    if (!a || !b) return out;

    // The order is compared only under the same parent, since places under two different parents
    // say nothing about each other.
    if (a->parent != b->parent) {
        diff_push_layer_property(out, "parent", parent_name(before, *b), parent_name(after, *a));
    } else if (a->parent) {
        const Node* was_parent = doc_node(before, *b->parent);
        const Node* now_parent = doc_node(after, *a->parent);
        // When both documents hold the very same parent node, its list of children is the same too
        // and nothing can have moved.
        if (was_parent && now_parent && was_parent != now_parent) {
            const auto& places = sibling_places(siblings, *was_parent, *now_parent).places;
            if (const auto it = places.find(layer); it != places.end() && it->second.first != it->second.second)
                diff_push_layer_property(out, "order", fmt::format("{}", it->second.first),
                                         fmt::format("{}", it->second.second));
        }
    }
    // Has to come after the order check: a layer's place is kept in its parent's list of children,
    // so the layer itself can be unchanged and still have moved.
    if (a == b || doc_nodes_equal_ignoring_dev(*b, *a)) return out;

    // After a change of kind the two sides have different properties, so the type is all that is
    // reported besides the place.
    if (a->kind.index() != b->kind.index()) {
        diff_push_layer_property(out, "type", std::string(layer_type_name(b->kind)), std::string(layer_type_name(a->kind)));
        return out;
    }
    diff_push_layer_property(out, "name", b->name, a->name);
    // What a developer was handed besides the design: an added note or link marks the layer changed too.
    diff_push_layer_property(out, "annotations", annotations_text(b->annotations()), annotations_text(a->annotations()));
    diff_push_layer_property(out, "developer resources", resources_text(b->dev_resources()), resources_text(a->dev_resources()));
    diff_push_layer_property(out, "code connections", code_links_text(b->code_links()), code_links_text(a->code_links()));
    diff_push_layer_property(out, "visibility", b->visible ? "visible" : "hidden", a->visible ? "visible" : "hidden");
    diff_push_layer_property(out, "blend", std::string(doc_blend_mode_label(b->blend)),
                             std::string(doc_blend_mode_label(a->blend)));
    if (clips(*b) && clips(*a)) diff_push_layer_property(out, "clip content", b->clip ? "on" : "off", a->clip ? "on" : "off");
    if (const auto* bt = b->as<TextData>())
        if (const auto* at = a->as<TextData>())
            diff_push_layer_property(out, "text", diff_quote_text(bt->characters), diff_quote_text(at->characters));
    if (const auto* bi = b->as<InstanceKind>())
        if (const auto* ai = a->as<InstanceKind>()) {
            diff_push_layer_property(out, "component", component_name(before, bi->component),
                                     component_name(after, ai->component));
            // Collects the keys of both sides, so a property set on just one is compared as well.
            // The set also gives a steady order, sorted by key.
            std::set<std::string> keys;
            for (const auto& [k, v] : bi->props) keys.insert(k);
            for (const auto& [k, v] : ai->props) keys.insert(k);
            // The name shown ends before the first '#', so "Size#4" reads "Size"; a key without
            // one is shown whole. Values are still looked up by the full key.
            for (const std::string& k : keys)
                diff_push_layer_property(out, std::string_view(k).substr(0, k.find('#')), component_value_text(bi->props, k),
                                         component_value_text(ai->props, k));
        }
    // Comes last, so the entries for the layer facts stand before those from the inspector.
    compare_sections(out, before, after, layer, services);
    return out;
}

}  // namespace zelto
