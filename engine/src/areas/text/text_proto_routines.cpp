/*
 * Gives command handlers their labels, error values, default names and style changes. The bold,
 * italic and weight changes follow one pattern: read the current weight or slant, compose a new
 * style name from it, then drop the axes that would compete with that name. The branch helpers
 * turn entries into review text through one shared word table, so a kind missing from the table
 * gives no row and no label.
 */
#include "areas/text/text_proto_routines.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/text/font_match.hpp"

namespace zelto {
namespace {

// A value that is no object, a missing key and a field of another type all give an empty string,
// so callers need no checks of their own.
std::string text_field(const Json& o, const char* key) {
    if (!o.is_object()) return {};
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// `text_style_current_weight` looks at "wght" before the name, so an axis left at 400 would make a
// style just named Bold still count as 400.
void drop_weight_axes(TextStyle& s) {
    s.variations.erase("wght");
    s.variations.erase("ital");
    s.variations.erase("slnt");
}

// The first `count` characters of a text (whole characters, never a cut sequence).
std::string first_chars(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    // `i` moves on by the byte length of each decoded character, so the cut falls between
    // characters: two characters of "éab" are 3 bytes.
    for (std::size_t n = 0; n < count && i < s.size(); ++n) {
        char32_t c = 0;
        i += utf8_decode_at(s, i, c);
    }
    return std::string(s.substr(0, i));
}

// The word of an entry kind a review names; none for the kinds it does not list.
std::optional<std::string_view> entry_word(const Entry& entry) {
    // Each word must begin with an ASCII capital, because `branch_entry_label` lowers the first
    // letter by plain arithmetic.
    if (std::holds_alternative<EntryStyle>(entry)) return "Style";
    if (std::holds_alternative<EntryComment>(entry)) return "Comment";
    if (std::holds_alternative<EntryCollection>(entry)) return "Variable collection";
    if (std::holds_alternative<EntryVariable>(entry)) return "Variable";
    return std::nullopt;
}

std::string entry_title(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return {};
    // `name` is tried before `text`, and a field that is not a string is passed over. Titles are
    // cut at 60 characters.
    for (const char* key : {"name", "text"}) {
        auto it = value->find(key);
        if (it != value->end() && it->is_string()) return first_chars(it->get_ref<const std::string&>(), 60);
    }
    return {};
}

// Without a usable value the quotes stay and enclose nothing.
std::string entry_label(std::string_view word, const std::optional<Json>& value) {
    return fmt::format("{} \u201c{}\u201d", word, entry_title(value));
}

}  // namespace

// As a pair, keys compare by component first and by language only on a tie; links without a
// component sort first.
std::pair<std::string, std::string> codeconnect_link_sort_key(const Json& link) {
    return {text_field(link, "component"), text_field(link, "language")};
}

SharedFace text_face_for_args(std::string_view family, const Json& args) {
    std::string style = "Regular";
    if (args.is_object()) {
        auto it = args.find("style");
        if (it != args.end() && it->is_string()) style = it->get<std::string>();
    }
    return text_font_resolve(family, style);
}

std::string proto_default_flow_name(const std::vector<Flow>& flows) {
    // Starting past the count usually finds a free name at once. With "Flow 1" and "Flow 3" it
    // starts at 3, finds that taken and gives "Flow 4"; a gap such as 2 is not filled.
    std::uint64_t n = flows.size() + 1;
    for (;;) {
        const std::string name = fmt::format("Flow {}", n);
        if (std::ranges::none_of(flows, [&](const Flow& f) { return f.name == name; })) return name;
        ++n;
    }
}

CmdStatus text_preview_check(Engine& e, std::string_view command, const TabSnapshot& before) {
    if (auto reason = engine_validate_edit(e, command, before))
        return std::unexpected(CmdError::unavailable(std::string(command), *reason));
    return {};
}

CmdError collab_diff_nothing_to_undo() { return CmdError::unavailable("collab.diff", "nothing to undo"); }

std::string branch_layer_name(const Document* a, const Document* b, const Document* c, NodeId id) {
    for (const Document* d : {a, b, c}) {
        // Null documents are passed over, so the order of the arguments is the order of preference
        // among those present.
        if (!d) continue;
        if (const Node* n = doc_node(*d, id)) return n->name;
    }
    return fmt::format("{}", id);
}

CmdError branch_merge_error(std::string_view error) { return CmdError::message(fmt::format("can't merge: {}", error)); }

CmdError branch_error_message(std::string_view error) { return CmdError::message(std::string(error)); }

std::optional<DocChange> branch_doc_change_summary(const StoreEntryAt& store, const ChangeOp& change) {
    // An empty `store` is treated as holding nothing, so every put is then reported as added.
    auto stored = [&](const Entry& e) { return store ? store(e) : std::optional<Json>{}; };
    if (const auto* set = std::get_if<ChangeSetDoc>(&change)) {
        std::string label = branch_review_label(change_doc_key_name(set->prop));
        // Only an ASCII small letter is raised; an empty label or another first character is left
        // as it is.
        if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
        return DocChange{std::move(label), ChangeKind::changed};
    }
    if (const auto* put = std::get_if<ChangePut>(&change)) {
        auto word = entry_word(put->entry);
        if (!word) return std::nullopt;
        // The store is asked for the state the change is judged against: an entry already there
        // was changed, otherwise it was added.
        const ChangeKind kind = stored(put->entry) ? ChangeKind::changed : ChangeKind::added;
        return DocChange{entry_label(*word, put->value.json()), kind};
    }
    if (const auto* removed = std::get_if<ChangeRemove>(&change)) {
        auto word = entry_word(removed->entry);
        if (!word) return std::nullopt;
        // A removal carries no value, so the title has to come from the stored record and is empty
        // if there is none.
        return DocChange{entry_label(*word, stored(removed->entry)), ChangeKind::removed};
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> branch_entry_label(const Entry& entry, const std::optional<Json>& value) {
    auto word = entry_word(entry);
    if (!word) return std::nullopt;
    std::string kind(*word);
    kind[0] = static_cast<char>(kind[0] - 'A' + 'a');
    return std::pair{std::move(kind), entry_title(value)};
}

CmdError proto_arg_error(std::string_view command, std::string_view argument, std::string_view error) {
    return CmdError::invalid_params(std::string(command), fmt::format("`{}`: {}", argument, error));
}

CmdError proto_device_color_error(std::string_view command, const std::vector<std::string>& colors) {
    // An empty list would otherwise produce a message that offers no choices.
    if (colors.empty()) return CmdError::invalid_params(std::string(command), "this device has no colours");
    return CmdError::invalid_params(std::string(command), fmt::format("color: {}", fmt::join(colors, "|")));
}

CmdError playground_error(std::string_view text, std::string_view error) {
    return CmdError::message(fmt::format("{}: {}", text, error));
}

void text_set_variations(TextStyle& style, bool replace,
                         const std::vector<std::pair<std::string, std::optional<double>>>& axes) {
    // Clearing comes first so that the given axes survive. With "wght" 700 and "wdth" 90 set,
    // replacing by "wdth" 100 leaves only that. If a tag is given twice, the later pair wins.
    if (replace) style.variations.clear();
    for (const auto& [tag, value] : axes) {
        if (value) style.variations[tag] = *value;
        else style.variations.erase(tag);
    }
}

int text_style_current_weight(const TextStyle& style) {
    // An axis of 650.4 gives 650 and one of 1200 gives 1000. A NaN or infinite axis is ignored in
    // favour of the style name.
    if (auto it = style.variations.find("wght"); it != style.variations.end() && std::isfinite(it->second))
        return std::clamp(saturating_round<int>(it->second), 1, 1000);
    return doc_font_weight_from_style(style.font_style);
}

void text_weight_step(TextStyle& style, bool up) {
    // From 400 a step gives 500 or 300. The sum is not clamped here, so `text_weight_name` can be
    // given numbers from -99 to 1100.
    const int w = text_style_current_weight(style) + (up ? 100 : -100);
    style.font_style = text_italic_style_name(text_weight_name(w), doc_text_is_italic(style));
    drop_weight_axes(style);
}

// The flag speaks for the whole range, so mixed styles all end up alike. The former weight is not
// kept: a Light style goes to Bold and then to Regular.
void text_bold_toggle(TextStyle& style, bool range_is_bold) {
    style.font_style = text_italic_style_name(range_is_bold ? "Regular" : "Bold", doc_text_is_italic(style));
    drop_weight_axes(style);
}

void text_italic_toggle(TextStyle& style, bool range_is_italic) {
    // The weight is read before the axes are dropped, so one held only in "wght" lives on in the
    // new style name.
    style.font_style = text_italic_style_name(text_weight_name(text_style_current_weight(style)), !range_is_italic);
    drop_weight_axes(style);
}

}  // namespace zelto
