#pragma once
// Connected code: links of components to existing code per language, usage templates and the
// snippets they fill, the import lines, the default template and the checks of a link.
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/engine/code/code_gen.hpp"

namespace zelto {

struct TemplateText {
    std::string text;
};
struct TemplateProp {
    std::string name;
    std::string raw;
};
struct TemplateCond {
    std::string name;
    std::string when_true;
    std::string when_false;
    std::string raw;
};
using TemplateSegment = std::variant<TemplateText, TemplateProp, TemplateCond>;

inline constexpr std::size_t kCodeLinkNameLimit = 100;
inline constexpr std::size_t kCodeLinkImportLimit = 300;
inline constexpr std::size_t kCodeLinkTemplateLimit = 4000;
inline constexpr std::size_t kCodeTemplateParseLimit = 16000;

bool dev_code_template_name_ok(std::string_view text);
std::expected<std::vector<TemplateSegment>, std::string> dev_code_template_parse(std::string_view text);
std::string dev_code_connect_react_attrs(const std::vector<std::string>& params);
std::string dev_code_connect_leptos_attrs(const std::vector<std::string>& params);
std::string dev_code_connect_default_template(const ComponentCodeModel& model, CodeLanguage lang,
                                              std::string_view name);
// The unknown placeholder names in order of first appearance, or the first rule the link breaks.
std::expected<std::vector<std::string>, std::string> dev_code_connect_validate(const ComponentCodeModel& model,
                                                                               const CodeLink& link,
                                                                               CodeLanguage lang);

}  // namespace zelto
