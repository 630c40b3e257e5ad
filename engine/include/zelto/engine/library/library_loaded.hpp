#pragma once
// The enabled libraries of a document that the engine's cache holds read, for the panels that list
// their assets; and the reading of one library into the cache, whose outcome the cache keeps.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

class Engine;

// A library the cache holds read: the path it was read from, its manifest and its document.
struct LoadedLibrary {
    std::string path;
    std::shared_ptr<const PublishedLibrary> library;
};

// The document's enabled libraries the cache holds read under their path with their key, in the
// document's order. Reads nothing.
std::vector<LoadedLibrary> lib_loaded_libraries(const Engine& e, const Document& doc);
// The ids of the library document's variables that its manifest publishes, in the document's order.
std::vector<std::string> lib_published_variable_ids(const PublishedLibrary& library);
// How many of the document's copies from the library have a newer published version, with the
// library's variables new to a collection the document extends.
std::size_t lib_pending_update_count(const Document& doc, const PublishedLibrary& library);
// Reads a library file again when its stamp moved (a server link only as far as the cache holds it);
// the outcome, a failure too, is left in the cache.
void lib_refresh_library(Engine& e, std::string_view reference);

}  // namespace zelto
