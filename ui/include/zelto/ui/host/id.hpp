#pragma once
// The interface's ids: a widget's, an area's or a stored value's.
#include <cstdint>
#include <string_view>

namespace zelto {

using UiId = std::uint64_t;

// Fixed id from a literal; keyed ids from a literal and one or two keys; a child id from a parent and a
// literal. Equal inputs give equal ids in every run.
UiId ui_id(std::string_view literal);
UiId ui_id(std::string_view literal, std::uint64_t key);
UiId ui_id(std::string_view literal, std::string_view key);
UiId ui_id(std::string_view literal, std::uint64_t key, std::string_view key2);
UiId ui_id_child(UiId parent, std::string_view literal);

}  // namespace zelto
