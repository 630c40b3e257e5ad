#pragma once
// Stand-in for the starter templates kit: the eight templates with small builders (a few frames and
// shapes each, not the kit's full designs), `template.list` and `file.newFromTemplate`.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

enum class TemplateKind : std::uint8_t { app = 0, website = 1, kit = 2, media = 3 };

struct TemplateEntry {
    std::string_view id;
    std::string_view name;
    std::string_view description;
    std::string_view size;
    std::expected<void, std::string> (*build)(Document& doc);
    TemplateKind kind;
};

// The templates in their fixed order.
std::span<const TemplateEntry> tpl_entries();
const TemplateEntry* tpl_find(std::string_view id);
std::string_view tpl_kind_word(TemplateKind k);
// A new document named after the template; every page gets `background`.
std::expected<Document, std::string> tpl_build_document(const TemplateEntry& entry, Color background);

CmdResult cmd_template_list(const CmdCtx& ctx, const Json& args);
CmdResult cmd_file_new_from_template(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
