#include "atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace tolvo::report {

namespace {

// Temporary files a signal must remove: filled and read without locks, so
// that the handler only touches what is whole.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 live
    char path[PATH_MAX];
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

void RemoveOnSignal(int sig)
{
    for (Slot& s : g_slots)
        if (s.state.load() == 2) ::unlink(s.path);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Only where the signal still has its default action: an ignored SIGHUP (nohup) stays ignored.
void InstallHandlers()
{
    static const bool installed = [] {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction sa {};
            sa.sa_handler = RemoveOnSignal;
            sigemptyset(&sa.sa_mask);
            ::sigaction(sig, &sa, nullptr);
        }
        return true;
    }();
    (void)installed;
}

int Track(const std::string& path)
{
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

void Untrack(int slot)
{
    if (slot >= 0) g_slots[slot].state.store(0);
}

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

bool FailErrno(std::string* error, const std::string& what)
{
    return Fail(error, what + ": " + std::strerror(errno));
}

}  // namespace

bool AtomicFile::open(const std::string& target, std::string* error)
{
    abort();
    target_ = target;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return Fail(error, target + " is not a regular file; not replaced");
    // A link to a file: the file is replaced, the link stays.
    if (char real[PATH_MAX]; exists && ::realpath(target.c_str(), real)) target_ = real;

    const std::size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
    std::string name = target_ + ".XXXXXX";
    InstallHandlers();
    // No signal between creating the file and noting it for the handler.
    sigset_t cleaned, before;
    sigemptyset(&cleaned);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&cleaned, sig);
    ::pthread_sigmask(SIG_BLOCK, &cleaned, &before);
    fd_ = ::mkstemp(name.data());
    const int created = errno;
    if (fd_ >= 0) {
        temp_ = name;
        slot_ = Track(temp_);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = created;
    if (fd_ < 0) return FailErrno(error, "Cannot write a file in " + dir);
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) {
        FailErrno(error, "Cannot write " + temp_);
        abort();
        return false;
    }
    return true;
}

bool AtomicFile::commit(std::string* error)
{
    if (fd_ < 0) return Fail(error, "No file is open.");
    const bool synced = ::fsync(fd_) == 0;
    const int syncErrno = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) {
        errno = synced ? errno : syncErrno;
        FailErrno(error, "Cannot write " + target_);
        abort();
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        FailErrno(error, "Cannot replace " + target_);
        abort();
        return false;
    }
    Untrack(slot_);
    slot_ = -1;
    temp_.clear();
    return true;
}

void AtomicFile::abort()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    Untrack(slot_);
    slot_ = -1;
}

}  // namespace tolvo::report
