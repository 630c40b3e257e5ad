#pragma once
// The starter templates: the table of the eight, and the build of a template's document on a
// scratch engine by ordinary commands. The gallery and `file.newFromTemplate` both build through
// `tpl_build_document`.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class CommandRegistry;
struct TemplateKit;

enum class TemplateKind : std::uint8_t { app = 0, website = 1, kit = 2, media = 3 };

// Fills the kit's document; leaves it in the kit engine's last tab.
using TemplateBuildFn = CmdStatus (*)(TemplateKit& kit);

struct TemplateEntry {
    std::string_view id;  // lower case with hyphens; what `file.newFromTemplate` takes
    std::string_view name;
    std::string_view description;
    std::string_view size;
    TemplateBuildFn build;
    TemplateKind kind;
};

// In gallery and listing order.
extern const std::array<TemplateEntry, 8> STARTER_TEMPLATES;

// Exact, case-sensitive; null for anything else.
const TemplateEntry* template_by_id(std::string_view id);
std::string_view template_kind_word(TemplateKind kind);
// {description, id, kind, name, size}.
Json template_list_json(const TemplateEntry& entry);
// Every row's object, in table order.
Json template_list_all_json();

// The template's document with every page on `background`, its first page current and nothing
// pending. A builder's error comes back unchanged. `registry`, when given, is where the scratch
// engine looks its commands up.
[[nodiscard]] std::expected<Document, CmdError> tpl_build_document(
    const TemplateEntry& entry, Color background, std::shared_ptr<const CommandRegistry> registry = nullptr);

}  // namespace zelto
