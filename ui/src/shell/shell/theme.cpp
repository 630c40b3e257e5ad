#include "zelto/ui/shell/theme.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "zelto/engine/tab_name.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/canvas/canvas.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/theme/look.hpp"
#include "i18n/script_classes.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/i18n/font_faces.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto::shell {

namespace {

constexpr std::uint8_t kAllScripts = kScriptKana | kScriptHangul | kScriptHan;

// Every language the interface has a table for, whether or not it is installed yet.
constexpr std::array<std::string_view, 9> kLanguageCodes = {"en", "de", "es", "es-419", "fr",
                                                            "ja", "ko", "pt-BR", "zh-Hans"};

// The language the fonts are built for: the one chosen while it waits for them, else the current one.
std::uint8_t font_language_index(const UiState& ui) { return ui.language_wanted.value_or(ui_current_language()); }

bool any_button_down(UiContext& ctx) {
    const UiWindowFrame* w = ctx.find_window(ctx.current_window());
    return w && std::ranges::any_of(w->buttons_down, [](bool down) { return down; });
}

// The faces named for the interface's scripts are known: the look through the system's fonts merges them first.
bool script_faces_known() {
    FontDb& db = text_font_db();
    std::shared_lock lock(db.mutex);
    return db.script_faces_scanned || db.system_fonts_scanned;
}

bool whole_font_database() {
    FontDb& db = text_font_db();
    std::shared_lock lock(db.mutex);
    return db.system_fonts_scanned;
}

}  // namespace

namespace {

void install_fonts_for(WindowFrame f, bool with_scripts, std::uint8_t scripts, std::uint8_t lang);

}  // namespace

// Steps of the script set on later frames: it only grows while the language stays. A character of a
// script whose face is loaded is added to the built atlas when it first appears.
void ui_follow_scripts(WindowFrame f, UiContext& ctx) {
    UiState& ui = f.app;
    const std::uint8_t lang = font_language_index(ui);
    std::uint8_t set = ui.font_language ? ui.font_scripts : 0;
    set |= ui_lang_script(ui_language_code(lang));
    if (f.win.dialogs.preferences_open) {
        for (std::string_view code : kLanguageCodes) set |= ui_lang_script(code);
        for (const Lang& l : ui_languages()) ui_fonts_request_glyphs(ctx, l.native_name);
    }
    set |= static_cast<std::uint8_t>(ui_typed_scripts(ctx) & kAllScripts);
    const DocTab* tab = f.tab();
    // A drag changes the document every frame; it is scanned once the button is up.
    if (tab && tab->document && !any_button_down(ctx)) {
        const std::pair<std::uint64_t, std::uint64_t> key{tab->id, tab->revision};
        if (ui.font_scan != key) {
            ui.font_scan = key;
            set |= ui_document_script_mask(*tab->document,
                                           [&](std::string_view text) { ui_fonts_request_glyphs(ctx, text); });
        }
    }
    // The tabs' titles are few: looking at them every frame costs a set lookup per character.
    for (const DocTab& t : ui.engine.tabs())
        if (t.document) {
            set |= static_cast<std::uint8_t>(ui_text_scripts(engine_tab_name(t)) & kAllScripts);
            ui_fonts_request_glyphs(ctx, engine_tab_name(t));
        }
    const UiFonts& fonts = ctx.fonts();
    const bool full = fonts.bake && fonts.bake->rebuild_wanted;
    const std::string code(ui_language_code(lang));
    if (full || ui.font_language != code || set != ui.font_scripts) {
        ui.font_language = code;
        ui.font_scripts = set;
        install_fonts_for(f, true, set, lang);
    }
}

bool theme_is_dark(std::string_view preference, std::optional<bool> system_dark) {
    if (preference == "dark") return true;
    if (preference == "system") return system_dark.value_or(false);
    return false;
}

std::optional<bool> os_dark_from_color_scheme(std::string_view printed) {
    std::string_view v = ascii_trim(printed);
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
    if (v == "prefer-dark") return true;
    if (v == "prefer-light" || v == "default") return false;
    return std::nullopt;
}

std::uint8_t ui_lang_script(std::string_view tag) {
    const std::string_view primary = tag.substr(0, tag.find_first_of("-_"));
    if (ascii_iequal(primary, "ja")) return kScriptKana | kScriptHan;
    if (ascii_iequal(primary, "ko")) return kScriptHangul;
    if (ascii_iequal(primary, "zh")) return kScriptHan;
    return 0;
}

namespace {

// Changed layers beyond this many are counted afresh: finding them would cost as much.
constexpr std::uint64_t kScriptDiffLimit = 4096;
constexpr std::array<std::uint8_t, 3> kScriptBits = {kScriptKana, kScriptHangul, kScriptHan};

std::uint8_t layer_scripts(const Node& n) {
    std::uint32_t set = ui_text_scripts(n.name);
    if (const TextData* t = doc_kind_get<TextData>(n.kind)) set |= ui_text_scripts(t->characters);
    return static_cast<std::uint8_t>(set & kAllScripts);
}

// How many layers of one version of the node map use each script: a newer version is counted from
// the last one by the layers that differ, so a revision of a large document costs what it changed.
struct ScriptCount {
    NodeMap nodes;
    std::array<std::uint64_t, 3> layers{};
    void add(const Node* n, std::int64_t sign) {
        if (!n) return;
        const std::uint8_t s = layer_scripts(*n);
        for (std::size_t i = 0; i < kScriptBits.size(); ++i)
            if (s & kScriptBits[i]) layers[i] += static_cast<std::uint64_t>(sign);
    }
    std::uint8_t set() const {
        std::uint8_t out = 0;
        for (std::size_t i = 0; i < kScriptBits.size(); ++i)
            if (layers[i] > 0) out |= kScriptBits[i];
        return out;
    }
};

// Process-wide, behind its lock: the interface asks for the document it shows, version after version.
std::mutex g_script_count_mu;
std::optional<ScriptCount> g_script_count;

}  // namespace

std::uint8_t doc_text_scripts(const Document& doc, const std::function<void(std::string_view)>& seen) {
    auto show = [&](const Node* n) {
        if (!n || !seen) return;
        seen(n->name);
        if (const TextData* t = doc_kind_get<TextData>(n->kind)) seen(t->characters);
    };
    std::lock_guard lock(g_script_count_mu);
    std::optional<ScriptCount>& last = g_script_count;
    if (last && last->nodes.same_tree(doc.nodes)) return last->set();
    if (last)
        if (auto changed = last->nodes.diff(doc.nodes, kScriptDiffLimit,
                                            [](const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); })) {
            for (NodeId id : *changed) {
                last->add(doc_nodes_get(last->nodes, id), -1);
                const Node* now = doc_nodes_get(doc.nodes, id);
                last->add(now, 1);
                show(now);
            }
            last->nodes = doc.nodes;
            return last->set();
        }
    ScriptCount fresh;
    fresh.nodes = doc.nodes;
    for (const auto& [id, ref] : doc.nodes)
        if (ref) {
            fresh.add(ref.get(), 1);
            show(ref.get());
        }
    last = std::move(fresh);
    return last->set();
}

std::uint8_t ui_document_script_mask(const Document& doc, const std::function<void(std::string_view)>& seen) {
    std::uint32_t set = doc_text_scripts(doc, seen);
    auto add = [&](std::string_view text) {
        set |= ui_text_scripts(text);
        if (seen) seen(text);
    };
    add(doc.name);
    for (const Comment& c : *doc.comments) {
        add(c.message.author);
        add(c.message.text);
        for (const Message& r : c.replies) {
            add(r.author);
            add(r.text);
        }
    }
    return static_cast<std::uint8_t>(set & kAllScripts);
}

namespace {

void install_fonts_for(WindowFrame f, bool with_scripts, std::uint8_t scripts, std::uint8_t lang) {
    UiState& ui = f.app;
    // Only the characters the interface can show are baked from the script faces: the language's
    // texts (every language's name while the preferences show the list) and the active document's
    // layer names and texts.
    UiGlyphSet glyphs;
    if (with_scripts) {
        ui_glyphs_add_language(glyphs, lang, f.win.dialogs.preferences_open);
        if (const DocTab* tab = f.tab(); tab && tab->document)
            for (const auto& [id, ref] : tab->document->nodes) {
                if (!ref) continue;
                glyphs.add_text(ref->name);
                if (const TextData* t = doc_kind_get<TextData>(ref->kind)) glyphs.add_text(t->characters);
            }
        for (const DocTab& t : ui.engine.tabs())
            if (t.document) glyphs.add_text(engine_tab_name(t));
    }
    ui.fonts_pending = ui_font_set(ui_interface_faces_system(), with_scripts, scripts, std::string(ui_language_code(lang)),
                                   std::move(glyphs));
}

}  // namespace

void install_ui_fonts(WindowFrame f, bool with_scripts, std::uint8_t scripts) {
    install_fonts_for(f, with_scripts, scripts, font_language_index(f.app));
}

void apply_language_theme(WindowFrame f, UiContext& ctx) {
    UiState& ui = f.app;
    const Prefs& prefs = ui.engine.prefs();
    // Language, chosen again only when the preference changed. One written in a script the built fonts
    // lack waits for the fonts with its characters (built between frames, seconds for a large face):
    // shown at once, its labels would be "?" all that time.
    if (ui.seen_language != prefs.language) {
        const std::optional<std::string> system = ui.host ? ui.host->system_languages() : std::nullopt;
        ui.language_wanted = ui_pick_language(prefs.language, system ? std::optional<std::string_view>(*system) : std::nullopt);
        ui.seen_language = prefs.language;
    }
    // Fonts: the plain set on the first frame, then whatever the scripts on screen need.
    const bool scripts_followed = ui.fonts_installed && script_faces_known();
    if (!ui.fonts_installed) {
        install_ui_fonts(f, false, 0);
        ui.fonts_installed = true;
    } else if (scripts_followed) {
        ui_follow_scripts(f, ctx);
    }
    // Built from the faces merged first, the fonts are built again if the whole look found better ones.
    if (scripts_followed && !ui.fonts_after_whole_scan && whole_font_database()) {
        ui.fonts_after_whole_scan = true;
        if (!ui.fonts_pending && ui.font_language &&
            ui_fonts_script_faces_changed(ctx, ui.font_scripts, *ui.font_language, text_font_db()))
            install_fonts_for(f, true, ui.font_scripts, font_language_index(ui));
    }
    // While the system's fonts are looked through the language waits for them (their end asks for a frame);
    // when no look is coming no script face can come, and the language shows as it is.
    if (ui.language_wanted) {
        const std::string_view code = ui_language_code(*ui.language_wanted);
        const bool built = ui.font_language == code && !ui.fonts_pending;
        if (ui_lang_script(code) == 0 || built || (!scripts_followed && !ui.system_fonts_coming)) {
            ui_set_current_language(*ui.language_wanted);
            ui.language_wanted.reset();
        } else if (scripts_followed) {
            ui.repaint.now = true;  // the fonts are built after this frame; the language shows in the next
        }
    }
    // Theme and its tokens, into the toolkit's look.
    const bool dark = theme_is_dark(prefs.theme, ui.host ? ui.host->system_dark() : std::nullopt);
    ui.dark = dark;
    if (ui.engine.dark_theme() != (dark ? 1 : 0)) engine_set_dark_theme(ui.engine, dark);
    const Tokens& tokens = dark ? ui_tokens_dark() : ui_tokens_light();
    ui_tokens_set(ctx, tokens);
    if (ImGuiStyle* style = ui_toolkit_style(ctx.imgui())) ui_look_apply(ui_visuals_from_tokens(tokens), *style);
    // Reduced motion: the preference, else the desktop's wish.
    ui_style_install(ctx, prefs.reduce_motion || (ui.host && ui.host->system_reduce_motion()));
    // This window's render worker, started by its first frame.
    canvas_worker_ensure(f);
}

}  // namespace zelto::shell
