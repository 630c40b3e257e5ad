#pragma once
// The engine: every open document as a tab, the tool state, preferences, live sessions, the queue
// of interface effects, the command log and the last repeatable command.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_box.hpp"
#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

struct LayerClipboard;

// A request for the interface; the engine never interprets it.
struct UiEffect {
    std::string name;  // "dialog.saveAs", "focus.region", ...
    JsonBox args;
};

class Engine {
public:
    Engine();  // no tabs, default preferences, idle tools
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    Engine(Engine&&) noexcept;
    Engine& operator=(Engine&&) noexcept;
    ~Engine();

    // Runs a command by id on the engine's own current tab: the door for callers that name none.
    [[nodiscard]] CmdResult execute(std::string_view id, const Json& args);
    // Runs a command by id on the named tab, whatever tab is current; an id no open tab has fails.
    [[nodiscard]] CmdResult execute(TabId tab, std::string_view id, const Json& args);

    DocTab* active_tab() { return active < tabs.size() ? &tabs[active] : nullptr; }
    const DocTab* active_tab() const { return active < tabs.size() ? &tabs[active] : nullptr; }
    DocTab* tab_by_id(std::uint64_t id);

    // Behind owning pointers, so a file that names the engine does not compile the services table,
    // the preferences and the tools' drag machine with it (engine_context.hpp, prefs.hpp,
    // tools/tool_state.hpp). Made with the engine; only a moved-from engine has none.
    std::unique_ptr<EngineContext> context;
    std::unique_ptr<Prefs> prefs;
    // Where installed plugins keep their folders; none without a config folder.
    std::optional<std::filesystem::path> plugins_dir;
    std::unique_ptr<ToolState> tool;
    LiveState live_state;
    std::vector<DocTab> tabs;
    std::vector<UiEffect> effects;
    // A one-line message a command leaves for the interface, which takes it after the command and
    // shows it where command errors appear.
    std::optional<std::string> notice;
    std::vector<LogEntry> command_log;
    std::optional<LogEntry> last_command;
    std::uint8_t dark_theme = 2;  // 2: not yet told, 0: light, 1: dark
    // Copied layers and properties, shared by every tab; made on first use (layer_clipboard.hpp).
    std::shared_ptr<LayerClipboard> clipboard;
    // Commands this engine adds for itself (scratch engines, tests), found after the catalogue.
    std::vector<CommandSpec> local_commands;
    // How deep command batches are nested right now (a batch may hold batches).
    int batch_depth = 0;
    // While a batch runs: the document each tab had when the outermost batch began, by tab id. The
    // batch's steps edit their tab's one private copy in place and compare with these.
    std::vector<std::pair<std::uint64_t, DocPtr>> batch_bases;
    // A repeated command is running: it may not ask for a repeat itself.
    bool repeating = false;
    // The id the next added tab gets; ids of closed tabs are not handed out again.
    std::uint64_t next_tab_id = 1;

private:
    // Read and set only through engine_current_index and engine_show_tab (on_tab.hpp), so what runs
    // on a named tab can't reach the current one by the member.
    friend std::size_t engine_current_index(const Engine& e);
    friend void engine_show_tab(Engine& e, std::size_t index);
    std::size_t active = 0;  // no document when not below tabs.size()
};


// An engine with one tab holding the document (no file).
Engine engine_new_with_document(Document doc);
// Prepares the document with the given services (the build's when none are given). The tab has no
// id until an engine adds it.
DocTab engine_tab_new(Document doc, std::optional<std::string> file,
                      const EngineServices& services = engine_build_services());

}  // namespace zelto
