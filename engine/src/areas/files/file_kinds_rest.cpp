// REST API file JSON through the format library's import.
#include "file_kinds.hpp"
#include "zelto/base/json.hpp"
#include "zelto/format/rest/rest_import.hpp"

namespace zelto {

// Hands the bytes to the format library's importer and folds its answer into the three outcomes of
// ImportResult: a refusal as a plain FormatError, an empty optional for bytes it doesn't claim, or
// the moved document with its warnings.
ImportResult import_rest_file(std::span<const std::uint8_t> bytes, const std::optional<Json>& variables,
                              const std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>& lookup) {
    auto imported = import_rest_file(bytes, variables ? &*variables : nullptr, lookup);
    if (!imported) return std::unexpected(FormatError::plain(std::move(imported.error())));
    if (!*imported) return std::optional<ImportedDocument>{};
    return std::optional<ImportedDocument>(ImportedDocument{std::move((*imported)->document), std::move((*imported)->warnings)});
}

}  // namespace zelto
