#pragma once
// A private session bus for a test: the daemon writes its address into a FIFO, so reading it waits
// exactly until the daemon is listening (or gives nothing once it has failed).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zelto/testkit/process.hpp"

namespace zelto::test {

struct BusDaemon {
    std::unique_ptr<testkit::ChildProcess> process;
    std::string address;  // empty when the daemon did not start

    // `config`: a configuration file to run with instead of the standard session one.
    BusDaemon(const std::string& daemon, const std::filesystem::path& dir, const std::filesystem::path& config = {}) {
        const std::filesystem::path fifo = dir / "bus-address";
        if (::mkfifo(fifo.c_str(), 0600) != 0) return;
        const std::string kind = config.empty() ? std::string("--session") : "--config-file=" + config.string();
        process = std::make_unique<testkit::ChildProcess>(
            "/bin/sh",
            std::vector<std::string>{"-c", "exec " + daemon + " " + kind + " --nofork --address=unix:dir=" +
                                               dir.string() + " --print-address=1 > " + fifo.string()},
            std::vector<std::string>{}, dir / "bus-err.txt");
        // Opening blocks until the shell opens the FIFO for its redirection; the line comes when the
        // daemon listens, and the end of the file when it gave up.
        std::ifstream in(fifo);
        std::getline(in, address);
    }
};

}  // namespace zelto::test
