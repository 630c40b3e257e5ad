// The colour formats, code languages and ready-list filters the Inspect tab offers, and how a stored
// choice reads.
#include <array>

#include "zelto/engine/code/code_text.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"

namespace zelto::shell {

namespace {

// The order has to follow the enumerators of ColorFormat, because the index of a label is cast
// straight to that type.
constexpr std::array<std::string_view, 5> kFormatLabels{"Hex", "RGB", "CSS", "HSL", "HSB"};
// Same rule for CodeLanguage. The language menu of the code section loops over exactly six
// entries, so a label added here needs that count raised too.
constexpr std::array<std::string_view, 6> kLanguageLabels{"CSS", "HTML + CSS", "React", "Leptos", "SwiftUI", "Compose"};
constexpr std::array<std::string_view, 3> kFilterLabels{ui_tr_key("Ready for dev"), ui_tr_key("Completed"),
                                                        ui_tr_key("Any status")};

}  // namespace

// No stored choice and one past the end both read as the first format: with five labels, a stored
// 7 gives 0, "Hex".
std::size_t inspect_color_format_index(std::optional<std::size_t> stored) {
    return stored && *stored < kFormatLabels.size() ? *stored : 0;
}
std::size_t inspect_language_index(std::optional<std::size_t> stored) {
    return stored && *stored < kLanguageLabels.size() ? *stored : 0;
}
// Runs the index through the same fallback, so an index out of range can't read past the table.
std::string_view inspect_color_format_label(std::size_t index) {
    return kFormatLabels[inspect_color_format_index(index)];
}
ColorFormat inspect_color_format_of(std::size_t index) {
    return static_cast<ColorFormat>(inspect_color_format_index(index));
}
std::string_view inspect_language_label(std::size_t index) { return kLanguageLabels[inspect_language_index(index)]; }
CodeLanguage inspect_language_of(std::size_t index) { return static_cast<CodeLanguage>(inspect_language_index(index)); }

// Units are converted on the finished text, so switching between px and rem doesn't need the code
// generated again.
std::string inspect_code_shown(std::string_view code, bool rem) {
    return rem ? dev_css_px_to_rem(code, 16) : std::string(code);
}

// Unlike the choices above, an unknown value falls to the last entry, "Any status", not to the
// first: a stored 9 gives 2.
std::size_t ready_filter_index(std::uint8_t stored) { return stored < 2 ? stored : 2; }
std::string_view ready_filter_label(std::size_t index) { return kFilterLabels[index < 2 ? index : 2]; }
// Spelled out case by case, so this mapping doesn't depend on the order of the enumerators.
DevStatusFilter ready_filter_status(std::size_t index) {
    if (index == 0) return DevStatusFilter::readyForDev;
    if (index == 1) return DevStatusFilter::completed;
    return DevStatusFilter::any;
}

}  // namespace zelto::shell
