#pragma once
// One nesting limit for JSON text, its reader and the records read from it, so a value that parses is never
// refused further down for its depth alone.

namespace zelto {

// Levels of nesting a read starts with; taking the last one fails, so 127 may be open.
inline constexpr int kJsonMaxDepth = 128;

}  // namespace zelto
