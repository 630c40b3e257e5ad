#pragma once
// The names a tab and a file go by in the interface.
#include <string>
#include <string_view>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The name of a document nobody has named yet.
inline constexpr const char* kUntitledName = "Untitled";

// Its document's name, or for a document nobody named that was saved, its file's name without the
// extension.
std::string engine_tab_name(const DocTab& tab);

// The path's file name: what follows its last slash.
std::string_view file_path_name(std::string_view path);
// The extension of the path's file name, ASCII lower-cased; empty without one (".zelto" and ".."
// have none).
std::string file_path_ext(const std::string& path);
// The file name without its extension; "Untitled" without a file name or when it is not UTF-8.
std::string file_path_stem(const std::string& path);

}  // namespace zelto
