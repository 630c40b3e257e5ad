/*
 * Feeds scripted events straight to the keyboard dispatcher: a test builds them, and
 * `KeysFixture::frame` passes them on with a time to act on `ui`. The fixture reaches the
 * recording host through a raw pointer, since SetUp hands its ownership over with `ui`. Tests set
 * the clipboard and queue dialog answers there before a frame, and read what was recorded after
 * it. `host` and `page` are unusable until SetUp has run, so a derived fixture with its own SetUp
 * has to call this one first.
 */
#pragma once
// An interface state over one empty document whose host keeps a clipboard (text and image) and
// answers file dialogs from a script, plus builders of the keyboard's input.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/a11y.hpp"
#include "zelto/ui/keyboard.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell::test {

struct ClipboardHost final : ShellHost {
    std::optional<std::string> text;                 // what the clipboard holds as text
    std::optional<HostClipboardImage> image;         // and as an image
    std::vector<std::string> texts_set;              // every text written, oldest first
    std::vector<HostClipboardImage> images_set;
    std::vector<std::string> dialog_titles;
    // Taken from the front, one for each open dialog. An entry of nullopt gives no file, and so
    // does an empty queue.
    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<std::string> warnings;

    std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                        const std::vector<std::string>&) override {
        dialog_titles.push_back(title);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string&,
                                                        const std::vector<std::string>&) override {
        // A save dialog is recorded but takes nothing from `answers`, so queued paths stay for the
        // next open dialog.
        dialog_titles.push_back(title);
        return std::nullopt;
    }
    void open_url(const std::string&) override {}
    void save_prefs(const Prefs&) override {}
    void log_warning(std::string_view, std::string_view line) override { warnings.emplace_back(line); }
    std::optional<std::string> clipboard_text() override { return text; }
    void set_clipboard_text(const std::string& t) override {
        // Both the record and the current text change, so a copy can be pasted back within one
        // test.
        texts_set.push_back(t);
        text = t;
    }
    std::optional<HostClipboardImage> clipboard_image() override { return image; }
    void set_clipboard_image(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgba) override {
        // Recorded only: `image` stays as the test set it, so clipboard_image() does not give back
        // what was written here.
        images_set.push_back({w, h, rgba});
    }
};

inline UiEvent key_event(std::string name, UiMods m = {}, bool repeat = false, std::string physical = {}) {
    UiEvent e;
    e.kind = UiEventKind::key;
    e.key = std::move(name);
    e.physical = std::move(physical);
    e.pressed = true;
    e.repeat = repeat;
    e.mods = m;
    return e;
}

inline UiMods cmd_mods(bool shift = false, bool alt = false) {
    UiMods m;
    // Both flags are set, so code that reads either one sees the modifier held.
    m.ctrl = true;
    m.command = true;
    m.shift = shift;
    m.alt = alt;
    return m;
}

inline UiMods shift_mods() {
    UiMods m;
    m.shift = true;
    return m;
}

inline UiEvent plain_event(UiEventKind kind, std::string text = {}) {
    UiEvent e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}

struct KeysFixture : ::testing::Test {
    UiState ui;
    ClipboardHost* host = nullptr;
    NodeId page = 0;

    void SetUp() override {
        auto h = std::make_unique<ClipboardHost>();
        host = h.get();
        Document d = new_empty_document("Keys");
        // Read before the document is moved into the engine below.
        page = d.pages.front();
        ui = new_ui_state(engine_new_with_document(std::move(d)), std::move(h));
        ui_shortcut_style_set(ShortcutStyle::word);
    }
    DocTab& tab() { return *ui.engine.active_tab(); }
    const Document& doc() { return *tab().document; }
    NodeId add(NodeKind kind, double x, double y, double w, double h) {
        auto id = doc_create_node(doc_mut(tab()), page, std::move(kind), "Layer", x, y, w, h);
        // Throws because gtest's ASSERT macros need a function that returns void; the exception
        // still fails the test.
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    // The lookup is not checked, so the id has to name a node of the document.
    const Node& node(NodeId id) { return *doc_node(doc(), id); }
    std::size_t page_children() { return doc_node(doc(), page)->children.size(); }
    // One frame of the dispatcher with these events at input time `time`.
    void frame(std::vector<UiEvent> events, double time = 0) {
        KeyFrame f;
        f.events = events;
        f.time = time;
        keyboard_dispatch(ui, f);
    }
    void press(std::string name, UiMods m = {}, double time = 0) { frame({key_event(std::move(name), m)}, time); }
};

}  // namespace zelto::shell::test
