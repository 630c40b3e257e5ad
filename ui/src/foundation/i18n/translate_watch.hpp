#pragma once
// A watch on the translation lookups: told every key the interface looks up for display (plain,
// placeholder and plural texts) while installed, so a check can list what a panel draws. Lookups stay
// free of it otherwise (one relaxed load).
#include <string_view>

namespace zelto {

struct TrLookupWatch {
    virtual void looked_up(std::string_view key) = 0;

protected:
    ~TrLookupWatch() = default;
};
// Installs the watch (none: removes it); the caller keeps it alive until it is removed.
void ui_tr_watch_lookups(TrLookupWatch* watch);

}  // namespace zelto
