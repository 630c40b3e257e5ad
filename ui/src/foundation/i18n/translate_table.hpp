#pragma once
// The tables made at build time by zelto_tr_extract: the English texts and, per language data file,
// its texts, command labels and short labels, each sorted by key bytes.
#include <span>
#include <string_view>

#include "zelto/ui/i18n/translate.hpp"

namespace zelto {

struct TrTables {
    std::string_view code;
    std::span<const TrEntry> texts;
    std::span<const TrEntry> command_labels;
    std::span<const TrEntry> short_labels;
};

std::span<const TrEntry> tr_english_texts();
// English first, then one row per language data file.
std::span<const TrTables> tr_generated_tables();

// Tells the installed lookup watch of a key looked up for display.
void ui_tr_note_lookup(std::string_view key);

// Binary search of one sorted table; the key matches only when equal in length and bytes.
const TrEntry* ui_tr_find(std::span<const TrEntry> table, std::string_view key);

}  // namespace zelto
