#pragma once
// What a crash-recovery copy of a tab holds: the tab's document under the name the tab shows, with
// the file's versions and branches as a save would write them, and which branches had tabs open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/format/branch_files.hpp"

namespace zelto {

struct RecoveryCopy {
    DocPtr document;
    std::vector<VersionEntry> versions;
    std::vector<BranchRecord> branches;
    // The ids of the branches shown in tabs, in tab order.
    std::vector<std::string> open_branches;
    // The file the tab saves to: a recovered tab saves back there.
    std::optional<std::string> source{};
};

// The tab of a file and every tab of its branches go into one copy; none for a branch tab whose
// file is open (the file's copy holds it). A branch tab whose file was closed saves as a file of
// its own, and so is copied as one.
std::optional<RecoveryCopy> engine_recovery_copy(const Engine& e, const DocTab& tab);

// Whether the copy of `tab` would hold unsaved work: the tab's own or that of one of its branch tabs.
bool engine_recovery_copy_unsaved(const Engine& e, const DocTab& tab);

// The tab's revision folded with those of its branch tabs: it changes whenever the copy would.
std::uint64_t engine_recovery_copy_stamp(const Engine& e, const DocTab& tab);

}  // namespace zelto
