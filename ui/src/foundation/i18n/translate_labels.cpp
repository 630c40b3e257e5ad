// Plural choice and command labels over the translation tables.
#include <string>
#include <vector>

#include "i18n/translate_table.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto {
namespace {

bool ends_with_ellipsis(std::string_view s) { return s.ends_with(kEllipsis); }

}  // namespace

bool ui_plural_is_one(std::uint8_t lang, std::uint64_t n) {
    auto langs = ui_languages();
    std::string_view code = lang < langs.size() ? langs[lang].code : langs[0].code;
    if (code == "ja" || code == "ko" || code == "zh-Hans") return false;
    if (code == "fr" || code == "pt-BR") return n <= 1;
    return n == 1;
}

std::string ui_tr_plural(std::string_view templ, std::uint64_t n, std::span<const TrArg> args) {
    ui_tr_note_lookup(templ);
    std::uint8_t lang = ui_current_language();
    std::string_view text = templ;
    if (const TrValue* v = ui_tr(lang, templ)) {
        text = v->text;
        if (v->plural && v->one && ui_plural_is_one(lang, n)) text = *v->one;
    }
    // The count comes first, so a further argument also named n never wins over it.
    std::vector<TrArg> all;
    all.reserve(args.size() + 1);
    all.emplace_back("n", n);
    all.insert(all.end(), args.begin(), args.end());
    return ui_fill_placeholders(text, all);
}

TrLabel ui_tr_cmd_label(bool short_label, std::string_view command_id, std::string_view english) {
    auto langs = ui_languages();
    const Lang& c = langs[ui_current_language() < langs.size() ? ui_current_language() : 0];
    const Lang& f = langs[c.fallback];
    const TrEntry* hit = nullptr;
    if (short_label) hit = ui_tr_find(c.short_labels, command_id);
    if (!hit) hit = ui_tr_find(c.command_labels, command_id);
    if (!hit && short_label) hit = ui_tr_find(f.short_labels, command_id);
    if (!hit) hit = ui_tr_find(f.command_labels, command_id);
    // A menu row whose action is not a command is translated as an interface text.
    if (!hit) {
        const TrValue* v = ui_tr(ui_current_language(), english);
        return TrLabel(v ? v->text : english);
    }
    std::string_view text = hit->value.text;
    if (english.size() > 2 && ends_with_ellipsis(english) && !ends_with_ellipsis(text))
        return TrLabel(std::string(text) + std::string(kEllipsis));
    return TrLabel(text);
}

}  // namespace zelto
