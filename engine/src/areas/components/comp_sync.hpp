#pragma once
// Keeping instances in step after an edit: edits inside instances become overrides (or stop being
// ones), new instances are linked, and changes of main components reach every instance and copy.
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {

struct EngineCaches;

// Limits of the propagation: work items of one fast path, nesting iterations of a full rebuild.
inline constexpr std::size_t kCompFastPathItems = 10'000'000;
inline constexpr int kCompRebuildIterations = 64;

// The post-edit step: `live` holds the changed ids the document holds (ascending), `changed` every
// changed id, deleted ones included (ascending).
void comp_sync_instances(Document& doc, const Document& before, const std::vector<NodeId>& live,
                         const std::vector<NodeId>& changed, EngineCaches& caches);

// Layers by the layer they copy (`source`); a swapped nested instance also under its own main.
using CompDerivedIndex = std::map<NodeId, std::vector<NodeId>>;
// The index of the document, kept by the engine from the last one it asked for and brought up to
// date from the records that differ, so an edit never walks every layer.
std::shared_ptr<const CompDerivedIndex> comp_derived_index(EngineCaches& caches, const Document& doc);
// Whether neither side of an edit holds a layer taking part in components (doc_node_in_components):
// then the instance checks and the synchronisation have nothing to find. The count is exact, kept by
// the document's node map at every write.
bool comp_none_on_either_side(const Document& before, const Document& after);
// How often the synchronisation and the structure check (given caches) ran past that test.
struct CompPassesRun {
    std::uint64_t synced = 0, checked = 0;
};
CompPassesRun comp_passes_run(EngineCaches& caches);
void comp_note_pass_run(EngineCaches& caches, bool sync);
// Whether no layer above this one, up to the filled slot, resizes it by constraints.
bool comp_no_resized_instance_above(const Document& doc, NodeId id);
// Places where the instance-side copy doesn't mirror its main (as messages).
void engine_instance_structure_errors(const Document& doc, NodeId instance_side, NodeId main_side, unsigned depth,
                                      std::vector<std::string>& out);

// Instances built in this command, each with the records of its own layers and of its main's as
// they were right after the build. While both are still those very records (held here, so a later
// write copies them), rebuilding the instance gives what it holds and the sync can leave it.
void comp_note_built(EngineCaches& caches, const Document& doc, NodeId instance);
bool comp_built_current(EngineCaches& caches, const Document& doc, NodeId instance);
// A new instance of the main: a copy of the last one noted as built while the main is unchanged
// since (and builds from its own layers alone), else built. `comp_built_copies` counts the copies.
[[nodiscard]] std::expected<NodeId, DocError> comp_instantiate_cached(EngineCaches& caches, Document& doc,
                                                                      NodeId component, NodeId parent, double x,
                                                                      double y, ChildIndex index = std::nullopt);
std::uint64_t comp_built_copies(EngineCaches& caches);
void comp_built_forget(EngineCaches& caches);
// The layers below instances new in this edit that were built, and left as built, from a main the
// edit has not written, with the same variable modes above the instance as above its main: each is
// its main layer as the last post-edit pass left it, so the stages have nothing to work out for
// it. `working`: the ids the edit wrote (ascending); `records`: this document's record of each.
std::vector<NodeId> comp_settled_layers(const Document& doc, const Document& previous, const std::vector<NodeId>& working,
                                        const std::vector<const Node*>& records, EngineCaches& caches);
// The layers below instances noted as built that `before` lacks and `after` holds as built
// (ascending): the edit checks of instance structure and locked properties find nothing in them.
std::vector<NodeId> comp_unchecked_layers(const Document& before, const Document& after, EngineCaches& caches);
// Whether this edit's pass found the instance so (its structure is then its main's as built).
bool comp_built_settled(EngineCaches& caches, NodeId instance);

}  // namespace zelto
