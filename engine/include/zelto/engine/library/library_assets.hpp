#pragma once
// What a file can publish, what a publish offers when nothing is named, the variables a library
// publishes, and library paths made absolute. None of these changes the document or fails.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

struct PublishableAssets {
    std::vector<NodeId> components;
    std::vector<std::string> styles;
    std::vector<std::string> collections;
    bool empty() const { return components.empty() && styles.empty() && collections.empty(); }
    friend bool operator==(const PublishableAssets&, const PublishableAssets&) = default;
};

// A name beginning with "." or "_", never offered for publishing.
bool lib_is_hidden_name(std::string_view name);

// Components and sets that are their own asset root, outside the library store and any instance, in
// id order; the styles and collections that are not library copies, in document order.
PublishableAssets lib_publishable_assets(const Document& doc);
// The publishable assets less hidden names and less what the last publish kept back under a visible name.
PublishableAssets lib_default_publish_offer(const Document& doc, const LibraryManifest* last);

// The ids of the variables the manifest publishes, with the library document's variable list.
std::pair<std::set<std::string>, const VariableList*> lib_published_variables(const PublishedLibrary& library);

// The path made absolute against the current folder; an empty path or one holding NUL unchanged.
std::string lib_absolute_path(std::string_view path);

}  // namespace zelto
