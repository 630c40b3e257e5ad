#pragma once
// Developer annotations on layers and their categories: the pinnable property table, the readers of
// the commands' arguments, category lookups, the values of pinned properties and listings.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {

struct DocTab;

struct AnnotationProperty {
    std::string_view id;
    std::string_view label;
    std::string_view section;
    std::optional<std::string_view> short_label;
};

inline constexpr std::size_t kAnnotationsPerLayer = 64;
inline constexpr std::size_t kAnnotationCategoriesMax = 64;

// The 21 pinnable properties in their fixed order.
std::span<const AnnotationProperty> annotation_properties();
// The eight default category colours, in palette order.
std::span<const Color> annotation_category_palette();

// The row whose id or label equals the trimmed text, ASCII letters compared without case.
std::optional<AnnotationProperty> cmd_annotation_property_find(std::string_view text);

// The categories in effect: the stored list, or the default categories while none is stored.
std::vector<AnnotationCategory> cmd_annotation_categories(const Document& doc);
// The trimmed text as an id (exactly), else as a name (ASCII case ignored).
std::optional<AnnotationCategory> cmd_annotation_category_find(std::span<const AnnotationCategory> categories,
                                                               std::string_view text);
// The category the annotation names, when it exists.
std::optional<AnnotationCategory> cmd_annotation_category_of(const Document& doc, const Annotation& a);
// {id, name, color (doc_color_hex)}.
Json cmd_annotation_category_json(const AnnotationCategory& c);

// A `category` argument: not given, clear, or a category id.
struct CategoryArg {
    enum class Kind : std::uint8_t { absent, clear, set };
    Kind kind = Kind::absent;
    std::string id;
};

[[nodiscard]] std::expected<NodeId, CmdError> cmd_annotation_arg_target(std::string_view cmd, const DocTab* tab,
                                                                        const Json& args);
[[nodiscard]] std::expected<std::uint64_t, CmdError> cmd_annotation_arg_index(std::string_view cmd, const DocTab* tab,
                                                                              NodeId layer, const Json& args);
[[nodiscard]] std::expected<std::optional<std::string>, CmdError> cmd_annotation_arg_label(std::string_view cmd,
                                                                                           const Json& args);
[[nodiscard]] std::expected<std::optional<std::vector<std::string>>, CmdError> cmd_annotation_arg_properties(
    std::string_view cmd, const Json& args);
[[nodiscard]] std::expected<CategoryArg, CmdError> cmd_annotation_arg_category(std::string_view cmd,
                                                                               const Document& doc, const Json& args);
[[nodiscard]] CmdStatus cmd_annotation_check_content(std::string_view cmd, const Annotation& a);
[[nodiscard]] std::expected<std::optional<std::string>, CmdError> cmd_annotation_arg_category_name(
    std::string_view cmd, std::span<const AnnotationCategory> categories, std::optional<std::size_t> own,
    const Json& args);
[[nodiscard]] std::expected<std::optional<Color>, CmdError> cmd_annotation_arg_category_color(std::string_view cmd,
                                                                                              const Json& args);

// The value a pinned property reads on a layer, as the inspector shows it.
struct PinnedValue {
    std::string label;
    std::string value;
    std::optional<std::string> color;
    std::optional<std::string> token;
};
using PinnedEntry = std::pair<AnnotationProperty, std::optional<PinnedValue>>;

std::optional<PinnedValue> cmd_annotation_pinned_value(std::span<const InspectSection> sections,
                                                       const AnnotationProperty& property);
bool cmd_annotation_pinned_has_value(std::span<const InspectSection> sections, const AnnotationProperty& property);
std::vector<PinnedEntry> cmd_annotation_pinned_values(const Document& doc, NodeId layer, const Annotation& a);
Json cmd_annotation_pinned_json(std::span<const PinnedEntry> values);
Json cmd_annotation_list_entry(const Document& doc, NodeId layer, std::uint64_t index, const Annotation& a);

// The annotated layers of one page, parents first, at most 2000 of them within 200,000 visited nodes.
std::vector<NodeId> cmd_annotation_layers_of_page(const Document& doc, NodeId page);

// The annotation area's rows: the four annotation commands, then the four category commands (their record
// is in catalogue.hpp).
struct CommandSpec;
std::span<const CommandSpec> annotation_rows();

}  // namespace zelto
