/*
 * Starts a POSIX thread on a stack of the given size and wraps it in a move-only handle with the
 * rules of std::thread. The name and body travel in one heap object, which belongs to the new
 * thread once it has started and is freed there. The handle's flag alone says whether a thread is
 * owned: a move clears it in the source, and join clears it after the wait.
 */
#include "conn_thread.hpp"

#include <cerrno>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace zelto {

namespace {

struct ConnThreadStart {
    std::string name;
    std::move_only_function<void()> body;
};

void* conn_thread_entry(void* arg) {
    const std::unique_ptr<ConnThreadStart> start(static_cast<ConnThreadStart*>(arg));
    // Named by itself before the body runs: named by its starter, its first lines could go out unnamed.
    (void)pthread_setname_np(pthread_self(), start->name.c_str());
    // As a std::thread's: an exception leaving the body ends the program.
    try {
        start->body();
    } catch (...) {
        std::terminate();
    }
    return nullptr;
}

}  // namespace

// The body can run before this constructor returns, so it must not use the ConnThread being built.
ConnThread::ConnThread(std::size_t stack_bytes, const char* name, std::move_only_function<void()> body) {
    pthread_attr_t attr;
    if (const int e = pthread_attr_init(&attr); e != 0) throw std::system_error(e, std::generic_category());
    (void)pthread_attr_setstacksize(&attr, stack_bytes);
    auto* arg = new ConnThreadStart{name, std::move(body)};
    const int e = pthread_create(&thread_, &attr, conn_thread_entry, arg);
    pthread_attr_destroy(&attr);
    if (e != 0) {
        // No thread took the object, so it is still the starter's to free.
        delete arg;
        throw std::system_error(e, std::generic_category(), "can't start a connection thread");
    }
    joinable_ = true;
}

ConnThread::ConnThread(ConnThread&& o) noexcept : thread_(o.thread_), joinable_(std::exchange(o.joinable_, false)) {}

ConnThread& ConnThread::operator=(ConnThread&& o) noexcept {
    if (this != &o) {
        // Overwriting a handle not yet joined would lose its thread.
        if (joinable_) std::terminate();
        thread_ = o.thread_;
        joinable_ = std::exchange(o.joinable_, false);
    }
    return *this;
}

ConnThread::~ConnThread() {
    if (joinable_) std::terminate();
}

void ConnThread::join() {
    if (!joinable_) throw std::system_error(EINVAL, std::generic_category(), "thread not joinable");
    (void)pthread_join(thread_, nullptr);
    joinable_ = false;
}

}  // namespace zelto
