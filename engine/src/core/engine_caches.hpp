#pragma once
// What an engine keeps of what it derives from its documents, one set per engine: two engines in
// one process (a scratch engine beside the user's, tests) never trade entries or wait on each
// other. Each area defines its own entry and makes it on first use, so this level names them only.
// Only the engine's own thread reaches them (engine.hpp), so no entry takes a lock of its own.
#include <memory>
#include <thread>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct CompDerivedCache;
struct CompPresenceCache;
struct CompBuiltCache;
struct CompInstancesCache;
struct InspectNameCache;
struct DevStatusCache;
struct DevReadyCache;
struct VecOutlineCache;
struct VarBindingCache;
struct StyleUserCache;
struct CommentListCache;
struct LibraryCache;
struct ReplyTextCache;
struct BatchPageMemoCache;
struct BatchComponentMemoCache;
struct FileReadCache;
struct FileExportBesideCache;
struct RasterizeHandCache;
class HitIndexCache;
class MarqueeBoxCache;

// Throws an internal error: a cache was reached off the thread that made it (its engine's).
[[noreturn]] void engine_cache_off_thread();

// One entry, made on first use; get() is instantiated by the area that defines T. Made with its
// engine, on the engine's thread, and reached from that thread only.
template <class T>
class CacheSlot {
public:
    T& get() {
        if (std::this_thread::get_id() != owner_) [[unlikely]]
            engine_cache_off_thread();
        if (!entry_) entry_ = std::make_shared<T>();
        return *entry_;
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
    std::shared_ptr<T> entry_;
};

struct EngineCaches {
    CacheSlot<CompDerivedCache> comp_derived;
    CacheSlot<CompPresenceCache> comp_presence;
    CacheSlot<CompBuiltCache> comp_built;
    CacheSlot<CompInstancesCache> comp_instances;
    CacheSlot<InspectNameCache> inspect_names;
    CacheSlot<DevStatusCache> dev_status;
    CacheSlot<DevReadyCache> dev_ready;
    CacheSlot<VecOutlineCache> vec_outlines;
    CacheSlot<VarBindingCache> var_bindings;
    CacheSlot<StyleUserCache> style_users;
    CacheSlot<CommentListCache> comment_list;
    CacheSlot<LibraryCache> libraries;
    CacheSlot<ReplyTextCache> reply_text;
    CacheSlot<BatchPageMemoCache> batch_page;
    CacheSlot<BatchComponentMemoCache> batch_component;
    CacheSlot<FileReadCache> file_reads;  // a file read ahead for the next open or import
    CacheSlot<FileExportBesideCache> file_exports;  // an export's work taken to run beside
    CacheSlot<RasterizeHandCache> rasterized;  // a rasterize's images drawn beside, for its run to place
    CacheSlot<HitIndexCache> hit_index;   // bounds indexes of the pages this engine hit-tests
    CacheSlot<MarqueeBoxCache> marquee_boxes;  // the boxes a marquee drag reads on every move
};

// The engine's caches (its context's set), for files that read nothing else of the engine.
EngineCaches* engine_caches_of(const Engine& e);

}  // namespace zelto
