// A TEXT node into its text payload: characters, base style, runs, paragraphs and features.
#include "rest/rest_text.hpp"

#include <map>
#include <unordered_map>

#include "zelto/base/utf8.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_layer_fields.hpp"

namespace zelto {

namespace {

// Twice kRestTextMaxChars: there is one id per UTF-16 unit, and a character takes at most two.
constexpr std::size_t kMaxOverrideIds = 2'097'152;
constexpr std::size_t kWalkedTable = 16;
constexpr std::size_t kMaxFeatures = 64;

// A missing or unknown alignment or resize mode is set to left, top or none, not kept.
void read_layout(TextData& t, FlatValue style) {
    const auto ah = rest_get_text(style, "textAlignHorizontal");
    t.align_h = ah == "CENTER" ? TextAlignH::center : ah == "RIGHT" ? TextAlignH::right
                : ah == "JUSTIFIED" ? TextAlignH::justified : TextAlignH::left;
    const auto av = rest_get_text(style, "textAlignVertical");
    t.align_v = av == "CENTER" ? TextAlignV::middle : av == "BOTTOM" ? TextAlignV::bottom : TextAlignV::top;
    const auto ar = rest_get_text(style, "textAutoResize");
    t.auto_resize = ar == "WIDTH_AND_HEIGHT" ? AutoResize::widthAndHeight : ar == "HEIGHT" ? AutoResize::height
                    : ar == "TRUNCATE" ? AutoResize::truncate : AutoResize::none;
    // Comes after the resize mode because it overrides it: HEIGHT together with ENDING gives
    // truncate.
    if (rest_get_text(style, "textTruncation") == "ENDING") t.auto_resize = AutoResize::truncate;
    // Values below 1 leave the line limit unset; fractions are cut, so 2.9 becomes 2.
    if (auto m = rest_get_number(style, "maxLines"); m && *m >= 1) t.max_lines = static_cast<std::uint32_t>(std::min(*m, 10000.0));
    t.paragraph_spacing = rest_get_length(style, "paragraphSpacing").value_or(0);
    t.paragraph_indent = rest_get_length(style, "paragraphIndent").value_or(0);
    t.list_spacing = std::min(rest_get_length(style, "listSpacing").value_or(0), 10000.0);
    t.hanging_punctuation = rest_get_bool(style, "hangingPunctuation").value_or(false);
    t.hanging_list = rest_get_bool(style, "hangingList").value_or(false);
    t.leading_trim = rest_get_text(style, "leadingTrim") == "CAP_HEIGHT" ? LeadingTrim::capHeight : LeadingTrim::none;
}

// Keeps tags of exactly four printable ASCII characters, in lower case. "LIGA" and "liga" thus
// share one entry, and the later one wins. A value that is neither boolean nor number turns the
// feature off.
void read_features(TextData& t, FlatValue style) {
    FlatValue flags = rest_get_object(style, "openTypeFlags");
    if (!flags) return;
    std::size_t seen = 0;
    for (const auto& [key, value] : flags->items()) {
        if (seen++ == kMaxFeatures) break;
        std::string tag(key);
        bool printable = tag.size() == 4;
        for (char& c : tag) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c < ' ' || c > '~') printable = false;
        }
        if (!printable) continue;
        bool on = false;
        if (value.is_boolean()) on = value.get<bool>();
        if (value.is_number()) on = value.get<double>() != 0;
        t.features[tag] = on;
    }
}

// 0 means no override, so negative, fractional and non-numeric ids leave the base style in place.
std::uint64_t override_id(FlatValue e) {
    if (e.is_number_unsigned()) return e.get<std::uint64_t>();
    if (e.is_number_integer()) return e.get<std::int64_t>() >= 0 ? static_cast<std::uint64_t>(e.get<std::int64_t>()) : 0;
    return 0;
}

// Needs the characters and base style already in `t`. Ids are counted in UTF-16 units but runs in
// characters, so both are tracked. For "a", a character above U+FFFF and "b" with ids 0, 5, 5, 7,
// the runs are [1, 2) with style 5 and [2, 3) with style 7.
void read_runs(RestImport& im, TextData& t, FlatValue node) {
    auto ids = rest_get_array(node, "characterStyleOverrides", kMaxOverrideIds);
    FlatValue table = rest_get_object(node, "styleOverrideTable");
    if (ids.empty() || !table || table->empty()) return;
    // Caches each id's style. An empty optional records an entry equal to the base style, which
    // needs no run.
    std::map<std::uint64_t, std::optional<TextStyle>> styles;
    // A large table's entries by key, so that many ids don't each walk it.
    std::unordered_map<std::string_view, FlatValue> entries;
    if (table->size() > kWalkedTable)
        for (FlatValue e : table->members()) entries.try_emplace(e.key(), e);
    auto style_of = [&](std::uint64_t id) -> const std::optional<TextStyle>* {
        if (auto it = styles.find(id); it != styles.end()) return &it->second;
        const std::string key = std::to_string(id);
        FlatValue entry;
        // The map is filled only for tables above kWalkedTable, so empty means the table is small
        // enough to search directly.
        if (entries.empty()) {
            entry = rest_member(*table, key);
        } else if (auto found = entries.find(key); found != entries.end()) {
            entry = found->second;
        }
        // The characters keep the base style. Nothing is cached, so the warning is raised again
        // for each later group with such an id.
        if (!entry) {
            rest_import_warn(im, "text style overrides refer to missing table entries");
            return nullptr;
        }
        TextStyle s = rest_read_text_style(im, *entry, t.style);
        auto& slot = styles[id];
        if (!(s == t.style)) slot = std::move(s);
        // The pointer stays valid as more styles are added, since std::map doesn't move its
        // elements.
        return &slot;
    };
    std::uint64_t index = 0, unit = 0, group_start = 0, group_id = 0;
    auto close_group = [&](std::uint64_t end) {
        if (group_id == 0 || end == group_start) return;
        const auto* s = style_of(group_id);
        if (s && *s) t.runs.push_back(StyleRun{group_start, end, **s});
    };
    // The ids are walked once, in step with the UTF-16 units of the characters.
    auto next_id = ids.begin();
    std::uint64_t next_unit = 0;
    // The iterator only moves forward, so `u` must not decrease between calls. Units past the end
    // of the list give 0, and the characters there keep the base style.
    const auto id_at = [&](std::uint64_t u) -> std::uint64_t {
        if (u >= ids.size()) return 0;
        for (; next_unit < u; ++next_unit) ++next_id;
        return override_id(*next_id);
    };
    const std::string_view chars = t.characters;
    for (std::size_t at = 0; at < chars.size(); ++index) {
        char32_t c = 0;
        at += utf8_decode_at(chars, at, c);
        const std::uint64_t id = id_at(unit);
        unit += c > 0xFFFF ? 2 : 1;
        if (index == 0 || id != group_id) {
            close_group(index);
            group_start = index;
            group_id = id;
        }
    }
    // The last group has no change of id after it to close it.
    close_group(index);
    doc_text_normalize_runs(t);
}

// Lines are first read one by one, then reduced to a single list kind for the whole text when they
// all agree.
void read_paragraphs(TextData& t, FlatValue node) {
    auto types = rest_get_array(node, "lineTypes");
    auto indents = rest_get_array(node, "lineIndentations");
    auto indent = indents.begin();
    std::size_t i = 0;
    for (auto type = types.begin(); i < types.size(); ++type, ++i) {
        ParaList p;
        FlatValue lt = *type;
        if (lt.is_string()) {
            const auto& s = lt.text();
            p.list = s == "ORDERED" ? ListKind::numbered : s == "UNORDERED" ? ListKind::bulleted : ListKind::none;
        }
        // The indent list may be shorter than the type list; the lines beyond it keep the default
        // indent.
        if (i < indents.size()) {
            const FlatValue in = *indent++;
            const double v = in.get<double>();
            if (in.is_number() && std::isfinite(v)) p.indent = static_cast<std::uint8_t>(rest_clamp(v, 0, 255));
        }
        t.paragraphs.push_back(p);
    }
    // Without line types, the text's list setting is left untouched.
    if (t.paragraphs.empty()) return;
    doc_text_fill_paragraphs(t);
    const auto [first, last] = doc_text_lines_of_range(t, 0, doc_text_char_count(t));
    for (std::uint64_t line = first; line <= last && line < t.paragraphs.size(); ++line) {
        ParaList& p = t.paragraphs[line];
        // Only list lines keep an indent, at most 8. This runs before the comparison below, so an
        // indent on a plain line doesn't prevent the reduction.
        p.indent = p.list == ListKind::none ? 0 : std::min<std::uint8_t>(p.indent, 8);
    }
    // Three unindented UNORDERED lines become one bulleted setting with no paragraph entries. If
    // one of them had indent 1, all three entries would stay.
    const ListKind kind = t.paragraphs.front().list;
    for (const ParaList& p : t.paragraphs)
        if (p.indent != 0 || p.list != kind) return;
    t.list = kind;
    t.paragraphs.clear();
}

}  // namespace

// The order matters: runs are compared with the base style and measured along the characters, and
// paragraphs are matched to the text's lines, so both are read last.
TextData rest_read_text(RestImport& im, FlatValue node) {
    TextData t;
    if (auto chars = rest_get_text(node, "characters")) {
        const std::size_t end = utf8_offset(*chars, kRestTextMaxChars);
        if (end < chars->size()) rest_import_warn(im, "very long text was cut to 1,048,576 characters");
        t.characters = std::string(chars->substr(0, end));
    }
    FlatValue style = rest_member(node, "style");
    t.style = rest_read_text_style(im, style ? style : flat_empty_object(), TextStyle{});
    if (style) {
        read_layout(t, *style);
        read_features(t, *style);
    } else {
        t.auto_resize = AutoResize::none;
    }
    read_runs(im, t, node);
    read_paragraphs(t, node);
    return t;
}

std::optional<TextData> rest_text_payload(RestImport& im, FlatValue json) { return rest_read_text(im, json); }

}  // namespace zelto
