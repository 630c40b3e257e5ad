#pragma once
// The variables window's state, kept in the window's interface state while the window is open
// (absent while it is closed), and what the window renames in place.
#include <optional>
#include <string>
#include <variant>

#include "zelto/engine/gesture_token.hpp"

namespace zelto {

namespace rename_target {
struct Collection {
    std::string collection;
    friend bool operator==(const Collection&, const Collection&) = default;
};
struct Mode {
    std::string collection;
    std::string mode;
    friend bool operator==(const Mode&, const Mode&) = default;
};
struct Variable {
    std::string variable;
    friend bool operator==(const Variable&, const Variable&) = default;
};
struct Group {
    std::string collection;
    std::string path;
    friend bool operator==(const Group&, const Group&) = default;
};
}  // namespace rename_target

using RenameTarget =
    std::variant<rename_target::Collection, rename_target::Mode, rename_target::Variable, rename_target::Group>;

struct VariablesWindowState {
    std::optional<RenameTarget> rename;
    std::string search;
    std::optional<std::string> library;     // absent: the file's own collections
    std::optional<std::string> collection;  // id (a name is accepted and settled to the id)
    std::optional<std::string> variable;    // the one "Edit variable" shows
    std::optional<std::string> group;       // absent: every variable of the collection
    // The number drag's gesture, which only the window ends (its last step, a closed window, another
    // collection or a release the field never saw).
    std::optional<GestureToken> drag;
};

}  // namespace zelto
