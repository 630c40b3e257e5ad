#pragma once
// The English table made at build time by zelto_tr_extract.
#include <span>

#include "zelto/ui/translate.hpp"

namespace zelto {
std::span<const TrEntry> tr_english_texts();
}
