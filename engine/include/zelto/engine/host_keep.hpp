#pragma once
// A headless host's recovery copy of the file it hosts, beside the file: `FILE.hosting.zelto` holds the
// document as the session has it, `FILE.hosting.session` the session's identity (token and rejoin key
// protected), `FILE.hosting.journal` every batch the hub confirmed since (written before it confirmed
// it). A host started again on FILE after it was killed takes them up, so its guests rejoin with their
// resume points and nothing it confirmed is missing; a host that stops cleanly and saved removes them.
// `FILE.hosting.lock` is held while a host serves FILE, so a second host of it is refused; it stays
// beside the file (removing it would let two hosts lock two different files of one name).
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "zelto/base/unique_fd.hpp"

namespace zelto {

class Engine;
class HostJournal;
struct DocTab;
struct HostResume;
struct TokenProtector;

struct HostKeep {
    std::string copy;
    std::string note;
    std::string journal_path;
    // Open while hosting: a written copy lets go of the records it holds.
    std::shared_ptr<HostJournal> journal;
    // What was written last: a pass with nothing new writes nothing.
    std::string written;
};

[[nodiscard]] HostKeep live_host_keep_for(const std::string& file);
// Writes the copy and then the note when the hosted tab or its session moved on since the last write;
// an error text when it couldn't (nothing is kept without a protected note).
[[nodiscard]] std::expected<void, std::string> live_host_keep_write(const Engine& e, HostKeep& keep,
                                                                    const TokenProtector& tp);
// Opens the copy as a recovered tab whose sharing takes the session up, with the journal's batches
// past the copy applied and the copy written again with them; false when there is no copy, an error
// text when there is one that can't be taken up.
[[nodiscard]] std::expected<bool, std::string> live_host_keep_take_up(Engine& e, const HostKeep& keep,
                                                                      const TokenProtector& tp);
// Applies the batches of the journal at `path` that follow the resume point to the tab recovered
// from a hosted copy, in order, and moves the resume point with them; an error text when one doesn't
// apply. Serves the headless host and the program alike.
[[nodiscard]] std::expected<void, std::string> live_host_journal_take_up(DocTab& tab, HostResume& resume,
                                                                         const std::string& path);
void live_host_keep_remove(const HostKeep& keep);

// The lock of a host of `file`, held as long as the descriptor is open; an error text naming the file
// when another live host holds it, or it can't be made.
[[nodiscard]] std::expected<UniqueFd, std::string> live_host_lock(const std::string& file);
// When `file` was written after everything kept beside it (saved or replaced while no host ran), the
// copy is older than what it would replace: it is moved aside and the old session's note and journal
// removed. The path the copy went to; none when there is no copy or it is not older than the file.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> live_host_keep_set_aside_if_older(
    const HostKeep& keep, const std::string& file);

}  // namespace zelto
