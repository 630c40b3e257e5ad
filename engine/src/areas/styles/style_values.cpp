// Style values from JSON and from layers, text targets, names.
#include "areas/styles/style_values.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/saturate.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {
namespace {

// The largest character position a range argument names: far beyond any text, exact in a double.
constexpr double kMaxTextPosition = 1e12;

// None means the argument is absent, which lets the caller tell a given 0 from no position at all.
// A position of -5 becomes 0.
std::optional<std::uint64_t> text_position(const Json& args, std::string_view key) {
    const auto d = cmd_arg_number_opt(args, key);
    if (!d) return std::nullopt;
    return saturating_cast<std::uint64_t>(std::clamp(*d, 0.0, kMaxTextPosition));
}

}  // namespace

std::string_view style_kind_word(const Style& style) {
    // Each alternative of the kind variant supplies its own kName, so a newly added kind without
    // one fails to compile here.
    return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::kName; }, style.kind);
}

std::optional<StyleKind> style_value_from_layer(std::string_view word, const Node& layer) {
    if (word == "fill" || word == "paint" || word == "color") return StylePaint{layer.fills()};
    // Strokes come back as the same StylePaint as fills, so the result no longer tells which list
    // it was taken from.
    if (word == "stroke") return StylePaint{layer.strokes()};
    if (word == "effect") return StyleEffect{layer.effects()};
    if (word == "grid") return StyleGrid{layer.grids()};
    if (word == "text") {
        const auto* t = layer.as<TextData>();
        if (!t) return std::nullopt;
        return StyleText{doc_text_style_unlinked(t->style)};
    }
    return std::nullopt;
}

// Runs are half-open: one from 0 to 5 covers index 4 but not 5. An index that no run covers, even
// one past the end of the text, gets the text's own style rather than none.
std::optional<TextStyle> style_text_at_char(const Node& layer, std::uint64_t index) {
    const auto* t = layer.as<TextData>();
    if (!t) return std::nullopt;
    for (const StyleRun& r : t->runs)
        if (r.start <= index && index < r.end) return doc_text_style_unlinked(r.style);
    return doc_text_style_unlinked(t->style);
}

std::expected<TextStyle, CmdError> style_text_from_json(std::string_view cmd, const Json& value) {
    // Short forms are expanded before the codec reads the value, so "140%" reaches it as a {unit,
    // value} object.
    auto r = json_de_text_style_e(style_text_value_shorthands(value));
    if (!r) return std::unexpected(cmd_error_owned(cmd, std::move(r.error().text)));
    return doc_text_style_unlinked(*r);
}

// Unlike style_value_from_layer, "stroke" is not accepted here and ends in the type error; stroke
// paints are read under the paint words.
std::expected<StyleKind, CmdError> style_value_from_json(std::string_view cmd, std::string_view word, const Json& value) {
    if (word == "paint" || word == "color" || word == "fill") {
        auto paints = cmd_json_paints(value);
        if (!paints) return std::unexpected(cmd_error(cmd, "value: paints"));
        return StylePaint{std::move(*paints)};
    }
    if (word == "text") {
        auto t = style_text_from_json(cmd, value);
        if (!t) return std::unexpected(t.error());
        return StyleText{std::move(*t)};
    }
    if (word == "effect") {
        auto e = json_de_vec_effect_e(value);
        if (!e) return std::unexpected(cmd_error_owned(cmd, std::move(e.error().text)));
        return StyleEffect{std::move(*e)};
    }
    if (word == "grid") {
        auto g = json_de_vec_layout_grid_e(value);
        if (!g) return std::unexpected(cmd_error_owned(cmd, std::move(g.error().text)));
        return StyleGrid{std::move(*g)};
    }
    return std::unexpected(cmd_error(cmd, "type: paint|text|effect|grid"));
}

// Three sources are tried in order, and the first that applies decides: explicit positions, the
// selection of the text being edited, then whole layers.
std::expected<std::vector<StyleTextTarget>, CmdError> style_text_targets(std::string_view cmd, const CmdCtx& ctx,
                                                                         const Json& args) {
    const DocTab* tab = ctx.tab;
    const auto start = text_position(args, "start");
    const auto end = text_position(args, "end");
    std::vector<StyleTextTarget> out;
    // One bound is enough: start 3 alone gives 3 to UINT64_MAX, end 5 alone gives 0 to 5. The same
    // range goes to every target, and it is compared with no text's length here, so users of the
    // targets must bound it themselves.
    if (start || end) {
        auto ids = cmd_target_ids(cmd, tab, args);
        if (!ids) return std::unexpected(ids.error());
        for (NodeId id : *ids) out.push_back({id, false, start.value_or(0), end.value_or(UINT64_MAX)});
        return out;
    }
    // A bare caret, where start equals end, doesn't count as a selection, so the command then
    // falls through to whole layers.
    if (auto range = tab ? text_edit_range(ctx.engine, tab->id) : std::nullopt; range && range->start < range->end) {
        // This lookup has no error result, so it serves only to compare targets with the edited
        // layer. On a mismatch, such as two targets, the selection is ignored and the checked
        // lookup below reports any error.
        const auto unchecked = cmd_arg_target_ids(tab, args);
        if (unchecked.size() == 1 && unchecked.front() == range->node) {
            out.push_back({range->node, false, range->start, range->end});
            return out;
        }
    }
    auto ids = cmd_target_ids(cmd, tab, args);
    if (!ids) return std::unexpected(ids.error());
    // The zeros are filler: read `whole` before the range, or the target would look like an empty
    // span.
    for (NodeId id : *ids) out.push_back({id, true, 0, 0});
    return out;
}

std::expected<std::string, CmdError> style_clean_name(std::string_view cmd, std::string_view text) {
    // Style names go through the same cleaning as variable names, so a change to that routine
    // affects both.
    auto name = var_clean_name(text);
    if (!name) return std::unexpected(cmd_error(cmd, "name can't be empty"));
    return std::move(*name);
}

}  // namespace zelto
