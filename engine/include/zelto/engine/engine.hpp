#pragma once
// The engine: every open document as a tab, the tool state, preferences, live sessions, the queue
// of interface effects, the command log and the last repeatable command.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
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

struct BatchCommand;
struct LayerClipboard;
class LiveWiringKey;     // live_wiring.hpp
class ContextWiringKey;  // engine_context_wiring.hpp
class ToolWiringKey;     // tools/tool_wiring.hpp
struct Color;
struct LabelArea;

// The open tabs as a range of fixed length: a tab can change in place, the list only through the
// engine (engine_ops.hpp).
template <class T>
struct TabList : std::span<T> {
    using std::span<T>::span;
    T& at(std::size_t i) const {
        if (i >= this->size()) throw std::out_of_range("no tab at that index");
        return (*this)[i];
    }
};

// A request for the interface; the engine never interprets it.
struct UiEffect {
    std::string name;  // "dialog.saveAs", "focus.region", ...
    JsonBox args;
};

// One thread owns an engine, its tabs and its caches: only that thread calls into it, so the caches
// take no lock. Work on other threads gets an immutable snapshot (a `DocPtr`) and answers through a
// channel the owner reads. See docs/architecture.md, "Threads".
class Engine {
public:
    Engine();  // no tabs, default preferences, idle tools
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    Engine(Engine&&) noexcept;
    Engine& operator=(Engine&&) noexcept;
    ~Engine();

    // Runs a command by id on the tab the user sees (the current one), for callers that address what the
    // user sees and hold no tab: control requests, the command line, zelto-run, scripts, start-up's first
    // file, tests driving one tab. A caller that holds or means a tab names it (the form below);
    // scripts/check-current-tab.py keeps this one out of the engine's and the interface's sources.
    [[nodiscard]] CmdResult execute(std::string_view id, const Json& args);
    // Runs a command by id on the named tab, whatever tab is current; an id no open tab has fails.
    [[nodiscard]] CmdResult execute(TabId tab, std::string_view id, const Json& args);

    DocTab* active_tab() {
        check_thread();
        return active < tabs_.size() ? &tabs_[active] : nullptr;
    }
    const DocTab* active_tab() const { return active < tabs_.size() ? &tabs_[active] : nullptr; }
    DocTab* tab_by_id(std::uint64_t id);

    // What the engine calls outside itself and its caches, the preferences and the tools. Behind
    // owning pointers, so a file that names the engine does not compile the services table, the
    // preferences and the tools' drag machine with it (engine_context.hpp, prefs.hpp,
    // tools/tool_state.hpp). Made with the engine; a moved-from engine has none to give.
    // The writable views check the calling thread, as execute does: each reaches state the owner
    // changes without a lock. The context is read here; its owner fills it through the named writes
    // of engine_context.hpp, and the engine's own areas keep their records in it through their door
    // (engine_context_wiring.hpp).
    const EngineContext& context() const { return *context_; }
    EngineContext& context(const ContextWiringKey&) {
        check_thread();
        return *context_;
    }
    // The preferences, read here and changed only through change_prefs, which hands them to `change`
    // writable (engine_change_prefs in engine_parts.hpp, for files that don't name the engine). The
    // collaboration layer keeps its files' records in them through its door (live_wiring.hpp).
    const Prefs& prefs() const { return *prefs_; }
    Prefs& prefs(const LiveWiringKey&) {
        check_thread();
        return *prefs_;
    }
    void change_prefs(const std::function<void(Prefs&)>& change);
    // The tools' state, read here. The tools' own code keeps it through its door (tools/tool_wiring.hpp);
    // the rest change it only by the named writes below, defined with the tools (areas/tools/).
    const ToolState& tools() const { return *tools_; }
    ToolState& tools(const ToolWiringKey&) {
        check_thread();
        return *tools_;
    }
    // The frame-title areas the canvas drew this frame, which the tools hit-test; each call is a new set.
    void set_label_areas(std::vector<LabelArea> areas);
    // The pointer left the canvas: no vector point or segment shows as hovered.
    void clear_vector_hover();
    // A guide drag ended: the snap guides it showed go.
    void clear_tool_guides();
    // Where a dragged asset would land, as the canvas previews it (all none: no preview).
    void set_drop_preview(std::optional<NodeId> drop_target, std::optional<std::array<double, 4>> insert_line,
                          std::optional<NodeId> swap_target);
    // A colour the user picked, kept newest first among the recent ones.
    void remember_picked_color(const Color& colour);
    // The interface shows its Inspect tab: the move tools measure as Alt does.
    void set_inspect(bool shown);
    // Where installed plugins keep their folders; none without a config folder.
    const std::optional<std::filesystem::path>& plugins_dir() const { return plugins_dir_; }
    void set_plugins_dir(std::optional<std::filesystem::path> dir) {
        check_thread();
        plugins_dir_ = std::move(dir);
    }
    // The live sessions' state of this engine: hosted and joined sessions, presence, follows. Read
    // here; the collaboration layer fills the records through its own door (live_wiring.hpp), and
    // the rest change them only by the named writes below.
    const LiveState& live_state() const { return live_state_; }
    LiveState& live_state(const LiveWiringKey&) {
        check_thread();
        return live_state_;
    }
    // The link sessions run on (the program's, a tool's, a benchmark's); none: sessions can't start.
    void set_live_link(std::shared_ptr<NetworkLink> link);
    // A headless host's journal beside its file; where the program keeps each hosted tab's instead.
    void set_host_journal(std::shared_ptr<HostJournal> journal);
    void set_host_journal_path(std::function<std::string(std::uint64_t tab)> path);
    // The journal of the tab's hosted session, for its recovery copy; none when it isn't hosted.
    std::shared_ptr<HostJournal> hosted_journal(std::uint64_t tab);
    // What a team library fetched in the background becomes (the library cache's hook).
    void set_team_library_answer(std::function<void(Engine&, const net_event::TeamLibrary&)> answer);
    // Suspends sending for the sessions shown in these tabs while a batch or a plugin runs; gives the
    // sessions held, for release_live_sending.
    std::vector<std::uint64_t> hold_live_sending(std::span<const TabId> tabs);
    void release_live_sending(std::span<const std::uint64_t> sessions);
    // Escape in the tab while following: following ends (true), else nothing was followed (false).
    bool stop_live_follow(std::optional<TabId> tab);
    // Where this app's pointer is on the session's page (none: off the canvas), for its next presence;
    // nothing for a session that has ended.
    void set_live_cursor(std::uint64_t session, std::optional<std::pair<double, double>> at);
    // The open documents in tab order. Tabs are added and removed only by the engine's own calls
    // (engine_ops.hpp, drop_tabs_if), so each gets its id and a tab moves only as one opens or closes.
    TabList<DocTab> tabs() {
        check_thread();
        return TabList<DocTab>(tabs_);
    }
    TabList<const DocTab> tabs() const { return TabList<const DocTab>(tabs_); }
    // Drops the tabs `drop` picks (a rolled-back run's, a closed file's branches); the current index
    // stays as it is.
    template <class Pick>
    void drop_tabs_if(Pick drop) {
        check_thread();
        std::erase_if(tabs_, drop);
    }
    // Requests for the interface, oldest first (engine_push_effect adds one); the interface takes them
    // after each command.
    const std::vector<UiEffect>& effects() const { return effects_; }
    std::vector<UiEffect> take_effects() {
        check_thread();
        return std::exchange(effects_, {});
    }
    // Drops the requests past the first `size` (a rolled-back run's, or a caller's that shows none).
    void trim_effects(std::size_t size) {
        check_thread();
        if (effects_.size() > size) effects_.resize(size);
    }
    // Drops the requests `drop` picks (a caller that can't show them).
    template <class Pick>
    void drop_effects_if(Pick drop) {
        check_thread();
        std::erase_if(effects_, drop);
    }
    // A one-line message a command leaves for the interface, which takes it after the command and
    // shows it where command errors appear; a later one replaces it.
    const std::optional<std::string>& notice() const { return notice_; }
    void notify(std::string text) {
        check_thread();
        notice_ = std::move(text);
    }
    std::optional<std::string> take_notice() {
        check_thread();
        return std::exchange(notice_, std::nullopt);
    }
    // The last repeatable command run, which `edit.repeat` runs again.
    const std::optional<LogEntry>& last_command() const { return last_command_; }
    void set_last_command(std::optional<LogEntry> entry) {
        check_thread();
        last_command_ = std::move(entry);
    }
    // The scheme the interface last told (engine_set_dark_theme, which also recolours untouched
    // pages): 2 not yet told, 0 light, 1 dark. Set alone by tests that start from one.
    std::uint8_t dark_theme() const { return dark_theme_; }
    void set_dark_theme(std::uint8_t told) {
        check_thread();
        dark_theme_ = told;
    }
    // Copied layers and properties, shared by every tab; none before the first copy
    // (engine_clipboard, layer_clipboard.hpp, makes it).
    const LayerClipboard* clipboard() const { return clipboard_.get(); }
    // Commands this engine adds for itself (scratch engines, tests), found after the catalogue.
    const std::vector<CommandSpec>& local_commands() const { return local_commands_; }
    void add_local_command(CommandSpec command);
    // How deep command batches are nested right now (a batch may hold batches).
    int batch_depth() const { return batch_depth_; }
    bool in_batch() const { return !batch_bases_.empty(); }
    // While a batch runs: the document the tab had when the outermost batch began; none for tabs it
    // opened and outside batches. The batch's steps edit their tab's one private copy in place and
    // compare with these.
    const DocPtr* batch_base(TabId tab) const;
    // A repeated command is running: it may not ask for a repeat itself.
    bool repeating() const { return repeating_; }
    void set_repeating(bool on) {
        check_thread();
        repeating_ = on;
    }
    // An id for a new tab; ids of closed tabs are not handed out again.
    TabId new_tab_id() {
        check_thread();
        return next_tab_id_++;
    }
    // Throws an internal error unless called on the thread that made the engine: its tabs and caches
    // take no lock, so a call from elsewhere would race with the owner.
    void check_thread() const {
        if (std::this_thread::get_id() != owner_) [[unlikely]]
            off_thread();
    }

private:
    // Read and set only through engine_current_index and engine_show_tab (on_tab.hpp), so what runs
    // on a named tab can't reach the current one by the member.
    friend std::size_t engine_current_index(const Engine& e);
    friend void engine_show_tab(Engine& e, std::size_t index);
    // Counted and named by the batch run alone (core/batch_run.hpp).
    friend std::expected<std::vector<Json>, CmdError> engine_batch_run(Engine& e, TabId tab, const std::string& label,
                                                                       const std::vector<BatchCommand>& commands);
    // Read and written through command_log.hpp, so the log keeps its bound.
    friend const std::vector<LogEntry>& engine_command_log(const Engine& e);
    friend void engine_log_command(Engine& e, LogEntry entry);
    friend void engine_command_log_trim(Engine& e, std::size_t size);
    friend void engine_push_effect(Engine& e, std::string name, Json args);
    friend DocTab& engine_add_tab(Engine& e, DocTab tab);
    friend DocTab& engine_insert_tab(Engine& e, std::size_t index, DocTab tab);
    friend DocTab engine_take_tab(Engine& e, std::size_t index);
    friend void engine_drop_tabs(Engine& e, std::size_t from);
    friend void engine_set_dark_theme(Engine& e, bool dark);
    friend LayerClipboard& engine_clipboard(Engine& e);
    [[noreturn]] static void off_thread();
    std::thread::id owner_ = std::this_thread::get_id();
    // In the order they had as public members, so an engine still drops its live state after its tabs
    // and its context, preferences and tools last.
    std::unique_ptr<EngineContext> context_;
    std::unique_ptr<Prefs> prefs_;
    std::optional<std::filesystem::path> plugins_dir_;
    ToolStatePtr tools_;
    LiveState live_state_;
    std::optional<LogEntry> last_command_;
    std::uint8_t dark_theme_ = 2;
    std::shared_ptr<LayerClipboard> clipboard_;
    std::vector<CommandSpec> local_commands_;
    bool repeating_ = false;
    std::uint64_t next_tab_id_ = 1;
    std::size_t active = 0;  // no document when not below tabs_.size()
    std::vector<DocTab> tabs_;
    std::vector<UiEffect> effects_;
    std::optional<std::string> notice_;
    std::vector<LogEntry> command_log_;
    int batch_depth_ = 0;
    std::vector<std::pair<TabId, DocPtr>> batch_bases_;
};


// An engine with one tab holding the document (no file).
Engine engine_new_with_document(Document doc);
// Prepares the document with the given services (its engine's), which the tab keeps. The tab has no
// id until an engine adds it.
DocTab engine_tab_new(Document doc, std::optional<std::string> file, const EngineServices& services);

}  // namespace zelto

// A list of tabs refers into the engine: what a search finds in a temporary one stays valid.
template <class T>
inline constexpr bool std::ranges::enable_borrowed_range<zelto::TabList<T>> = true;
