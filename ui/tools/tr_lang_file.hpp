#pragma once
// Reader of one language's data file. The file is plain UTF-8 text, one entry a line:
//
//   # a comment
//   [texts]                                  (then [commands] or [short]: which table follows)
//   "Cancel" = "Abbrechen"                   plain text
//   "{n} layers" = plural "{n} Ebenen" one "{n} Ebene"
//   "{n} layers" = plural "{n} 個のレイヤー"   plural entry without a singular
//   "Tools"                                  (English only) the value is the key without its context
//
// Strings take the escapes \" \\ \n \t. Entries may come in any order; the generator sorts them.
#include <optional>
#include <string>
#include <vector>

namespace zelto::tr_tool {

enum class Table { texts, commands, short_labels };

struct LangEntry {
    std::string key;
    std::string text;  // plain text, or the "other" form
    bool plural = false;
    std::optional<std::string> one;
    bool value_given = true;  // false: a bare key, the value comes from the key
    int line = 0;
};

struct LangFile {
    std::string code;  // the file's name without its extension
    std::vector<LangEntry> texts;
    std::vector<LangEntry> commands;
    std::vector<LangEntry> short_labels;
};

// Parses `content`; on a fault returns none and sets `error` to "<path>:<line>: <what>".
std::optional<LangFile> tr_parse_lang_file(const std::string& path, const std::string& content, std::string& error);

}  // namespace zelto::tr_tool
