#pragma once
// What an engine calls outside itself and the caches it keeps for its own documents: one per
// engine, never shared with another engine in the process.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/base/json_box.hpp"
#include "zelto/base/optional_box.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class CommandRegistry;
class LinkRegistrar;
struct RecoveryCopy;

// Reads the display name of an image's embedded colour profile (none: untagged). The renderer
// owns the decoders, so the program that owns an engine gives it its reader; without one images
// count as untagged.
using ImageProfileReader = std::optional<std::string> (*)(std::span<const std::uint8_t> bytes);

// Writes a recovery copy (recovery_copy.hpp) as a native file.
using RecoveryWriter = std::function<std::expected<std::vector<std::uint8_t>, std::string>(const RecoveryCopy&)>;

// Whole seconds since 1970-01-01 00:00 UTC by the system clock (negative before then).
std::int64_t engine_system_unix_secs();

// The caches of what an engine derives from its documents (core/engine_caches.hpp), one set per
// engine; a deleter of its own lets this header name the set without defining it.
struct EngineCaches;
using EngineCachesPtr = std::unique_ptr<EngineCaches, void (*)(EngineCaches*)>;
EngineCachesPtr engine_caches_new();

// The plugin panels open now, each with its plugin's instance (areas/dev/plugin_panels.hpp); a
// deleter of its own, as for the caches.
struct PluginPanels;
using PluginPanelsPtr = std::unique_ptr<PluginPanels, void (*)(PluginPanels*)>;

// What an engine calls outside itself. Each engine holds its own; its owner (the program, the
// headless runner, a test) fills it in, and no other engine sees the change. Callers read it through
// `Engine::context()`; the owner fills it through the named writes below, and the engine's own areas
// keep their records in it through their door (engine_context_wiring.hpp), the one way to a writable
// context.
struct EngineContext {
    EngineContext();
    EngineContext(EngineContext&&) noexcept;
    EngineContext& operator=(EngineContext&&) noexcept;
    ~EngineContext();

    // The plugin command started last (`plugins.runLast` repeats it), kept until its plugin is removed.
    struct PluginLastRun {
        std::string plugin;
        std::string command;
        JsonBox params;  // as checked for that run
    };
    using PluginModules = std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>;

    // The build's table unless the owner changes it; boxed, so only the files that read or change the
    // table compile services.hpp. Always filled.
    const OptionalBox<EngineServices>& services() const { return services_; }
    OptionalBox<EngineServices>& services() { return services_; }
    // The time comment messages are stamped with, by the clock the owner gave (tests set their own).
    std::int64_t unix_clock() const { return unix_clock_(); }
    ImageProfileReader image_profile_reader() const { return image_profile_reader_; }
    // Looked up in place of the catalogue when set; the engine's local commands still come after.
    const std::shared_ptr<const CommandRegistry>& registry() const { return registry_; }
    std::shared_ptr<const CommandRegistry>& registry() { return registry_; }
    // Writes a recovery copy (recovery_copy.hpp) as a native file; the program that owns the engine
    // gives it the native writer. Without one no copy is written.
    const RecoveryWriter& recovery_writer() const { return recovery_writer_; }
    // The registrar of the zelto:// scheme, replaced whole; none where the installed package
    // declares the scheme itself (this build's case until the program sets one).
    const LinkRegistrar* link_registrar() const { return link_registrar_.get(); }
    LinkRegistrar* link_registrar() { return link_registrar_.get(); }
    // This engine's derived caches: component copies, inspected names and walks, region outlines,
    // variable bindings, hit-test indexes, marquee boxes. Writable from a read-only context: each
    // slot checks its calling thread itself (core/engine_caches.hpp).
    EngineCaches* caches() const { return caches_.get(); }
    // A new empty set in place of the old (a test that counts what is built from nothing).
    void renew_caches() { caches_ = engine_caches_new(); }
    // Modules of installed plugins that have no manifest file (imported inline), by plugin id; shared,
    // so a run never copies them. Plugins on disk are read again at every run.
    const PluginModules& plugin_modules() const { return plugin_modules_; }
    PluginModules& plugin_modules() { return plugin_modules_; }
    const std::optional<PluginLastRun>& plugin_last_run() const { return plugin_last_run_; }
    std::optional<PluginLastRun>& plugin_last_run() { return plugin_last_run_; }
    // Set by an interface that runs plugins a slice a frame: a click on a widget's target is handed to it
    // as the effect "plugin.widgetClick" {tab, args (`widget.click`'s)} instead of running at once.
    bool widget_clicks_sliced() const { return widget_clicks_sliced_; }
    // Not saved: none is open at start-up. Made with the engine by the dev area (engine_build.hpp).
    const PluginPanels* plugin_panels() const { return plugin_panels_.get(); }
    PluginPanels* plugin_panels() { return plugin_panels_.get(); }
    void set_plugin_panels(PluginPanelsPtr panels) { plugin_panels_ = std::move(panels); }

private:
    friend void engine_set_image_profile_reader(Engine& e, ImageProfileReader read);
    friend void engine_set_recovery_writer(Engine& e, RecoveryWriter write);
    friend void engine_set_link_registrar(Engine& e, std::shared_ptr<LinkRegistrar> registrar);
    friend void engine_set_unix_clock(Engine& e, std::function<std::int64_t()> clock);
    friend void engine_set_widget_clicks_sliced(Engine& e, bool sliced);
    OptionalBox<EngineServices> services_;
    std::function<std::int64_t()> unix_clock_ = engine_system_unix_secs;
    ImageProfileReader image_profile_reader_ = nullptr;
    std::shared_ptr<const CommandRegistry> registry_;
    RecoveryWriter recovery_writer_;
    std::shared_ptr<LinkRegistrar> link_registrar_;
    EngineCachesPtr caches_ = engine_caches_new();
    PluginModules plugin_modules_;
    std::optional<PluginLastRun> plugin_last_run_;
    bool widget_clicks_sliced_ = false;
    PluginPanelsPtr plugin_panels_{nullptr, nullptr};
};

// The owner's fills (the program, the headless runner, a test), each checking the engine's thread.
void engine_set_image_profile_reader(Engine& e, ImageProfileReader read);
void engine_set_recovery_writer(Engine& e, RecoveryWriter write);
void engine_set_link_registrar(Engine& e, std::shared_ptr<LinkRegistrar> registrar);
// A clock that gives nothing is the system's.
void engine_set_unix_clock(Engine& e, std::function<std::int64_t()> clock);
// Set by an interface that runs plugins a slice a frame (`widget_clicks_sliced`).
void engine_set_widget_clicks_sliced(Engine& e, bool sliced);

}  // namespace zelto
