// Publishing a development plugin to a directory from its row of the Installed tab: the directory's
// server and the publisher key, asked once and kept only while the program runs.
#include "zelto/ui/panels/plugins/publish.hpp"

#include <imgui.h>

#include <utility>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/window.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

constexpr std::string_view kPublish = "plugin.directory.publish";

// In the window's store, never saved: the key a publish went through with is not asked again.
struct PluginPublishState {
    std::optional<std::string> id;  // the plugin whose form is open
    std::string name;
    std::optional<std::string> server;  // as typed; none: the server browsed last, else Preferences'
    std::string key;
    bool key_taken = false;  // a publish with this key went through
    // Set by the answer of a publish that went through (the callback has no window to reach).
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

PluginPublishState& publish_state(UiContext& ctx) {
    return ctx.store().get_or_create<PluginPublishState>(ui_id("plugin_publish"));
}

std::string with_key(std::string_view server, std::string_view key) {
    const std::string base(utf8_trim_white_space(server));
    return base + (base.find('?') == std::string::npos ? "?key=" : "&key=") + std::string(utf8_trim_white_space(key));
}

}  // namespace

bool plugin_is_development(const InstalledPlugin& p) { return p.path.has_value() && !p.source.has_value(); }

void plugin_publish_open(UiContext& ctx, const InstalledPlugin& p) {
    PluginPublishState& s = publish_state(ctx);
    s.id = p.manifest.id;
    s.name = p.manifest.name;
}

void show_plugin_publish_form(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    PluginPublishState& s = publish_state(ctx);
    if (!s.id) return;
    if (!s.server) {
        const auto last = plugin_dir_server_browsed_last(ui.engine);
        s.server = last ? *last : std::string(utf8_trim_white_space(engine_prefs(ui.engine).publish_server));
    }
    if (std::exchange(*s.done, false)) {
        s.key_taken = true;
        s.id.reset();
        return;
    }
    const bool waiting = std::ranges::any_of(ui.pending, [](const PendingAnswer& p) { return p.id == kPublish; });
    bool publish = false, cancel = false;
    DialogWindow d{std::string(ui_tr_text("Publish plugin")), "Publish plugin"};
    d.width = 360;
    const bool open = dialog_window(ctx, t, d, [&] {
        ui_wrapped_label(ui_tr_fmt("Publishes {name} to a plugin directory, where others can install it.", {{"name", s.name}}),
                         t.text)(ctx);
        ui_label_small(ctx, ui_tr_text("Directory server"), t.text_secondary);
        (void)ui_text_box(ctx, ui_id("plugin_publish_server"), *s.server, 360,
                          ui_tr_fmt("Server address (ws://host:{port}/)", {{"port", kServerDefaultPort}}));
        if (!s.key_taken) {
            ui_label_small(ctx, ui_tr_text("Publisher key"), t.text_secondary);
            (void)ui_secret_box(ctx, ui_id("plugin_publish_key"), s.key, 360, ui_tr_text("Publisher key"));
            ui_wrapped_label(ui_tr_text("The server's operator makes one with `zelto-server admin publisher`. It is kept only until Zelto quits."),
                             t.text_secondary)(ctx);
        }
        if (waiting) ui_label_small(ctx, ui_tr_text("Publishing…"), t.text_secondary);
        const bool ready = !waiting && !utf8_trim_white_space(*s.server).empty() && !utf8_trim_white_space(s.key).empty();
        publish = ui_text_button(ctx, ui_tr_text("Publish"), true, ready).clicked && ready;
        ImGui::SameLine();
        cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    });
    if (!open || cancel) {
        s.id.reset();
        if (!s.key_taken) s.key.clear();
        return;
    }
    if (!publish) return;
    const std::string name = s.name;
    shell_run_command_then(wf, kPublish, Json{{"plugin", *s.id}, {"server", with_key(*s.server, s.key)}},
                           [done = s.done, name](WindowFrame asked, const Json&) {
                               *done = true;
                               set_status(asked.app, ui_tr_fmt("Published {name} to the directory", {{"name", name}}));
                           });
}

}  // namespace zelto::shell
