#pragma once
// The operator's requests, on a connection opened with the server's key: every file (`Files`), the
// listing with the operator's details (`Listing`), the reports (`Reports`), blocking and unblocking
// a file or an address and the blocked entries (`Blocked`). Removing is the owner's `Remove`, which
// the key allows for every file.
#include "zelto/server/management.hpp"

namespace zelto::server {

inline constexpr std::string_view kBlockedFile = "this file is blocked on this server";
inline constexpr std::string_view kBlockedAddress = "your address is blocked on this server";
inline constexpr std::string_view kBlockNeedsKind = "name a file (file:ID, or its id) or an address (ip:ADDRESS) to block";

// Each operator's request; the caller has checked the connection's key.
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator1& r);  // every file
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator7& r);  // the listing
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator8& r);  // the reports
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator9& r);  // block
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator10& r);  // unblock
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator11& r);  // the blocked entries

}  // namespace zelto::server
