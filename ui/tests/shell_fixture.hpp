#pragma once
// An interface state over an engine with one empty document, and a host that records what the shell
// asked of it and answers file dialogs from a script.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell::test {

struct RecordingHost final : ShellHost {
    struct Dialog {
        std::string title;
        std::string suggested;
        std::vector<std::string> extensions;
    };
    std::vector<Dialog> dialogs;
    std::deque<std::optional<std::filesystem::path>> answers;  // none: the user cancels
    std::vector<std::string> urls;
    std::vector<std::string> revealed;  // paths shown in their folder
    std::vector<Prefs> saved;
    std::vector<std::pair<std::string, std::string>> warnings;
    std::optional<bool> dark;  // the desktop's wishes as the test sets them
    bool reduce_motion = false;

    std::optional<std::filesystem::path> answer() {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                        const std::vector<std::string>& extensions) override {
        dialogs.push_back({title, {}, extensions});
        return answer();
    }
    std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                        const std::vector<std::string>& extensions) override {
        dialogs.push_back({title, suggested, extensions});
        return answer();
    }
    void open_url(const std::string& url) override { urls.push_back(url); }
    void show_in_folder(const std::string& path) override { revealed.push_back(path); }
    void save_prefs(const Prefs& prefs) override { saved.push_back(prefs); }
    void log_warning(std::string_view target, std::string_view line) override {
        warnings.emplace_back(std::string(target), std::string(line));
    }
    std::optional<bool> system_dark() override { return dark; }
    bool system_reduce_motion() override { return reduce_motion; }
};

struct ShellFixture : ::testing::Test {
    UiState ui;
    RecordingHost* host = nullptr;
    NodeId page = 0;

    void SetUp() override {
        auto h = std::make_unique<RecordingHost>();
        host = h.get();
        Document d = new_empty_document("Menu");
        page = d.pages.front();
        ui = new_ui_state(engine_new_with_document(std::move(d)), std::move(h));
        // Terms taken as accepted: the tests look at the window behind the terms dialog.
        ui.engine.prefs.eula_accepted = true;
    }
    DocTab& tab() { return *ui.engine.active_tab(); }
    NodeId add(NodeKind kind, double x, double y, double w, double h, NodeId parent = 0) {
        auto id = doc_create_node(doc_mut(tab()), parent ? parent : page, std::move(kind), "Layer", x, y, w, h);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    void effect(std::string name, Json args = Json::object()) {
        engine_push_effect(ui.engine, std::move(name), std::move(args));
    }
    // An 800 x 600 canvas at the screen's origin, centred on page (400, 300) at `zoom`.
    void show_canvas_800x600(double zoom) {
        ui.window.canvas_rect = {0, 0, 800, 600};
        Viewport& v = tab().viewport;
        v.cx = 400;
        v.cy = 300;
        v.zoom = zoom;
        v.vw = 800;
        v.vh = 600;
    }
};

}  // namespace zelto::shell::test
