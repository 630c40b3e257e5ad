/*
 * Turns the seconds between two moments into a translated phrase, with thresholds tested from the
 * smallest up and remainders dropped.
 */
#include "i18n/time_ago.hpp"

#include <chrono>

#include "zelto/ui/i18n/translate.hpp"

namespace zelto {

std::string canvas_time_ago_at(std::uint64_t now, std::uint64_t t) {
    if (now == 0 || t == 0 || t > now) return {};
    const std::uint64_t d = now - t;
    if (d < 60) return std::string(ui_tr_text("Just now"));
    // Whole division rounds down: 119 seconds give 1 minute, and the test above keeps the count
    // from being 0.
    if (d < 3600) return ui_tr_plural("{n} minutes ago", d / 60);
    if (d < 86400) return ui_tr_plural("{n} hours ago", d / 3600);
    if (d < 172800) return std::string(ui_tr_text("Yesterday"));
    if (d < 604800) return ui_tr_plural("{n} days ago", d / 86400);
    if (d < 2592000) return ui_tr_plural("{n} weeks ago", d / 604800);
    // A month is 30 days, so 364 days give 12 months; years start at 365 days.
    if (d < 31536000) return ui_tr_plural("{n} months ago", d / 2592000);
    return ui_tr_plural("{n} years ago", d / 31536000);
}

std::string canvas_time_ago(std::uint64_t t) {
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    return canvas_time_ago_at(secs > 0 ? static_cast<std::uint64_t>(secs) : 0, t);
}

}  // namespace zelto
