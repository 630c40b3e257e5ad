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
// headless runner, a test) fills it in, and no other engine sees the change.
struct EngineContext {
    EngineContext();
    EngineContext(EngineContext&&) noexcept;
    EngineContext& operator=(EngineContext&&) noexcept;
    ~EngineContext();

    // The build's table unless the owner changes it; boxed, so only the files that read or change the
    // table compile services.hpp. Always filled.
    OptionalBox<EngineServices> services;
    // The time comment messages are stamped with; tests set their own.
    std::function<std::int64_t()> unix_clock = engine_system_unix_secs;
    ImageProfileReader image_profile_reader = nullptr;
    // Looked up in place of the catalogue when set; the engine's local commands still come after.
    std::shared_ptr<const CommandRegistry> registry;
    // Writes a recovery copy (recovery_copy.hpp) as a native file; the program that owns the engine
    // gives it the native writer. Without one no copy is written.
    RecoveryWriter recovery_writer;
    // The registrar of the zelto:// scheme, replaced whole; none where the installed package
    // declares the scheme itself (this build's case until the program sets one).
    std::shared_ptr<LinkRegistrar> link_registrar;
    // This engine's derived caches: component copies, inspected names and walks, region outlines,
    // variable bindings, hit-test indexes, marquee boxes.
    EngineCachesPtr caches = engine_caches_new();
    // Modules of installed plugins that have no manifest file (imported inline), by plugin id; shared,
    // so a run never copies them. Plugins on disk are read again at every run.
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> plugin_modules;
    // The plugin command started last (`plugins.runLast` repeats it), kept until its plugin is removed.
    struct PluginLastRun {
        std::string plugin;
        std::string command;
        JsonBox params;  // as checked for that run
    };
    std::optional<PluginLastRun> plugin_last_run;
    // Set by an interface that runs plugins a slice a frame: a click on a widget's target is handed to it
    // as the effect "plugin.widgetClick" {tab, args (`widget.click`'s)} instead of running at once.
    bool widget_clicks_sliced = false;
    // Not saved: none is open at start-up. Made with the engine by the dev area (engine_build.hpp).
    PluginPanelsPtr plugin_panels{nullptr, nullptr};
};

// The owner's fills (the program, the headless runner, a test), each checking the engine's thread.
void engine_set_image_profile_reader(Engine& e, ImageProfileReader read);
void engine_set_recovery_writer(Engine& e, RecoveryWriter write);
void engine_set_link_registrar(Engine& e, std::shared_ptr<LinkRegistrar> registrar);
void engine_set_unix_clock(Engine& e, std::function<std::int64_t()> clock);
// Set by an interface that runs plugins a slice a frame (`widget_clicks_sliced`).
void engine_set_widget_clicks_sliced(Engine& e, bool sliced);

}  // namespace zelto
