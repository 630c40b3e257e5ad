/*
 * Describes library use from two sides. Libraries is the document's side: the enabled libraries
 * and the imported items, each import pairing a key in the library with its local counterpart.
 * LibraryManifest is the library's side and lists its components, styles, collections and
 * variables. Imports and manifest entries both carry a version number.
 */
#pragma once
// Library records of a document and the published description of a library.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {

struct LibraryLink {
    std::string id;
    std::string name;
    std::string path;
    std::uint64_t version = 0;

    friend bool operator==(const LibraryLink&, const LibraryLink&) = default;
};

struct ImportedComponent {
    std::string library;
    NodeId key = 0;
    NodeId root = 0;
    std::uint64_t version = 0;
    // Holds one local node per library node. Going from a local node back to the library's means
    // scanning the values, since the map is ordered by library id.
    std::map<NodeId, NodeId> ids;  // library node -> local node

    friend bool operator==(const ImportedComponent&, const ImportedComponent&) = default;
};

// Serves styles, collections and variables alike; the record doesn't say which, so that is known
// only from the Libraries list holding it.
struct ImportedRecord {
    std::string library;
    std::string key;
    std::string local;
    std::uint64_t version = 0;

    friend bool operator==(const ImportedRecord&, const ImportedRecord&) = default;
};

struct Libraries {
    std::vector<LibraryLink> enabled;
    std::optional<NodeId> store;
    std::vector<ImportedComponent> components;
    std::vector<ImportedRecord> styles;
    std::vector<ImportedRecord> collections;
    std::vector<ImportedRecord> variables;

    friend bool operator==(const Libraries&, const Libraries&) = default;
};

// Identified by NodeId, whereas styles, collections and variables have text ids; ImportedComponent
// and ImportedRecord differ in the same way.
struct LibraryAsset {
    NodeId id = 0;
    std::string name;
    bool set = false;
    std::uint64_t version = 0;
    bool published = false;

    friend bool operator==(const LibraryAsset&, const LibraryAsset&) = default;
};

struct LibraryStyle {
    std::string id;
    std::string name;
    std::string type;
    std::uint64_t version = 0;
    bool published = false;

    friend bool operator==(const LibraryStyle&, const LibraryStyle&) = default;
};

struct LibraryCollection {
    std::string id;
    std::string name;
    std::uint64_t version = 0;
    bool published = false;

    friend bool operator==(const LibraryCollection&, const LibraryCollection&) = default;
};

struct LibraryVariable {
    std::string id;
    std::string name;
    std::string collection;
    std::string type;
    std::uint64_t version = 0;
    bool published = false;

    friend bool operator==(const LibraryVariable&, const LibraryVariable&) = default;
};

struct LibraryManifest {
    std::string id;
    std::string name;
    std::uint64_t version = 0;
    std::string description;
    std::uint64_t time = 0;
    // doc_lib_prune_components takes the whole Document beside this list, while the other prune
    // functions take just the document's list of the same sort.
    std::vector<LibraryAsset> components;
    std::vector<LibraryStyle> styles;
    std::vector<LibraryCollection> collections;
    std::vector<LibraryVariable> variables;

    // Order and time count too: manifests with the same entries in another order, or with
    // different time values, compare unequal.
    friend bool operator==(const LibraryManifest&, const LibraryManifest&) = default;
};

const ImportedRecord* doc_lib_imported_style(const Libraries& libs, std::string_view style_id);
const LibraryLink* doc_lib_enabled_find(const Libraries& libs, std::string_view library_id);
bool doc_libraries_is_empty(const Libraries& libs);

}  // namespace zelto
