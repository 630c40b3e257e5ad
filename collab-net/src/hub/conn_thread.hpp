#pragma once
// A joinable thread with a stack of a chosen size. A hub runs two threads a connection: with the
// platform's 8 MiB stacks, 64 connections reserve a gigabyte of address space they never use.
#include <cstddef>
#include <functional>

#include <pthread.h>

#include "zelto/base/sanitizers.hpp"

namespace zelto {

class ConnThread {
public:
    ConnThread() = default;
    // Starts `body` at once; throws std::system_error when the system can't start a thread.
    ConnThread(std::size_t stack_bytes, const char* name, std::move_only_function<void()> body);
    ConnThread(ConnThread&& o) noexcept;
    ConnThread& operator=(ConnThread&& o) noexcept;
    ConnThread(const ConnThread&) = delete;
    ConnThread& operator=(const ConnThread&) = delete;
    // As a std::thread: one still joinable here ends the program.
    ~ConnThread();

    bool joinable() const { return joinable_; }
    void join();

private:
    pthread_t thread_{};
    bool joinable_ = false;
};

// The stacks of a connection's reader and writer: room for the deepest message the codec takes
// (nested values are cut at 512 levels), with a margin; sanitizers' frames are several times larger.
#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
inline constexpr std::size_t kConnReaderStack = std::size_t{8} << 20;
inline constexpr std::size_t kConnWriterStack = std::size_t{2} << 20;
#else
inline constexpr std::size_t kConnReaderStack = std::size_t{1} << 20;
inline constexpr std::size_t kConnWriterStack = std::size_t{256} << 10;
#endif

}  // namespace zelto
