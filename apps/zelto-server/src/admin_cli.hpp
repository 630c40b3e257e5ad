#pragma once
// `zelto-server admin …`: the operator's requests against a running server, with its key.
#include <string>
#include <vector>

namespace zelto::server {

// The arguments after `admin`; the process's exit status.
int admin_main(const std::vector<std::string>& args);

}  // namespace zelto::server
