#pragma once
// The body of a text layer: characters, base style, style runs and paragraph settings.
// Every position counts Unicode scalar values, never bytes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/document/text_style.hpp"

namespace zelto {

enum class AutoResize : std::uint8_t { widthAndHeight, height, none, truncate };
enum class TextAlignH : std::uint8_t { left, center, right, justified };
enum class TextAlignV : std::uint8_t { top, middle, bottom };
enum class ListKind : std::uint8_t { none, bulleted, numbered };
enum class LeadingTrim : std::uint8_t { none, capHeight };

struct StyleRun {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    TextStyle style;

    friend bool operator==(const StyleRun&, const StyleRun&) = default;
};

struct ParaList {
    ListKind list = ListKind::none;
    std::uint8_t indent = 0;

    friend bool operator==(const ParaList&, const ParaList&) = default;
};

struct TextPath {
    std::string d;  // SVG path data in the layer's own coordinates
    double start = 0;
    bool flip = false;

    friend bool operator==(const TextPath&, const TextPath&) = default;
};

struct TextData {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    TextData() = default;
    TextData(const TextData&);
    TextData(TextData&&) noexcept;
    TextData& operator=(const TextData&);
    TextData& operator=(TextData&&) noexcept;
    ~TextData();

    static constexpr std::string_view kName = "text";
    std::string characters;
    TextStyle style;
    std::vector<StyleRun> runs;
    AutoResize auto_resize = AutoResize::widthAndHeight;
    TextAlignH align_h = TextAlignH::left;
    TextAlignV align_v = TextAlignV::top;
    double paragraph_spacing = 0;
    double paragraph_indent = 0;
    ListKind list = ListKind::none;
    std::vector<ParaList> paragraphs;
    double list_spacing = 0;
    bool hanging_punctuation = false;
    bool hanging_list = false;
    LeadingTrim leading_trim = LeadingTrim::none;
    std::uint32_t max_lines = 0;
    std::map<std::string, bool> features;
    std::optional<TextPath> path;

    friend bool operator==(const TextData&, const TextData&) = default;
};

// One stretch of doc_text_style_spans; style points into the TextData it was taken from.
struct TextStyleSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    const TextStyle* style = nullptr;
};

// Result of doc_text_common_style_id: mixed, or uniform with an optional id.
struct TextStyleIdMixed {
    friend bool operator==(const TextStyleIdMixed&, const TextStyleIdMixed&) = default;
};
struct TextStyleIdUniform {
    std::optional<std::string> id;
    friend bool operator==(const TextStyleIdUniform&, const TextStyleIdUniform&) = default;
};
using TextCommonStyleId = std::variant<TextStyleIdMixed, TextStyleIdUniform>;

// The most characters one text layer holds: every character costs its layout and its records.
inline constexpr std::uint64_t kTextMaxChars = 1'000'000;
// The refusal of a text of `chars` characters; none when it fits one layer.
std::optional<std::string> doc_text_length_error(std::uint64_t chars);
// The same for replacing `count` occurrences of `find` by `replace` in the layer's text.
std::optional<std::string> doc_text_replace_length_error(const TextData& t, std::uint64_t count, std::string_view find,
                                                         std::string_view replace);

// Characters as the UTF-8 decoder counts them (utf8_count).
std::uint64_t doc_text_char_count(const TextData& t);
std::uint64_t doc_text_line_count(const TextData& t);
std::uint64_t doc_text_line_of_char(const TextData& t, std::uint64_t i);
std::pair<std::uint64_t, std::uint64_t> doc_text_lines_of_range(const TextData& t, std::uint64_t a,
                                                                std::uint64_t b);
void doc_text_replace_range(TextData& t, std::uint64_t start, std::uint64_t end, std::string_view text);
std::uint64_t doc_text_fill_paragraphs(TextData& t);
std::vector<TextStyleSpan> doc_text_style_spans(const TextData& t);
std::vector<TextStyle> doc_text_char_styles(const TextData& t);
void doc_text_rebuild_runs(TextData& t, const std::vector<TextStyle>& styles);
void doc_text_normalize_runs(TextData& t);
void doc_text_apply_style_range(TextData& t, std::uint64_t start, std::uint64_t end, const TextStyle& source,
                                std::string_view style_id);
void doc_text_detach_style_range(TextData& t, std::uint64_t start, std::uint64_t end);
void doc_text_restyle(TextData& t, std::string_view style_id, const TextStyle& source);
TextCommonStyleId doc_text_common_style_id(const TextData& t);
void doc_text_visit_colors(TextData& t, const std::function<void(Color&)>& visit);
double doc_text_path_reach(const TextData& t);
void doc_text_path_scale(TextPath& p, double sx, double sy);

}  // namespace zelto
