#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace tolvo::report {

namespace fs = std::filesystem;

namespace {

using NativeChar = fs::path::value_type;

// Temporary files that an interruption must remove: filled and read without
// locks, so that the handler only touches what is whole.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 live
    std::atomic<int> fd{-1};
    NativeChar path[4096];
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

#ifdef _WIN32
// Ctrl+C, Ctrl+Break or the console closing: Windows runs this on a thread of
// its own, then the default handler ends the process. An open file cannot be
// deleted there, so it is closed first.
BOOL WINAPI RemoveOnConsoleEvent(DWORD)
{
    for (Slot& s : g_slots) {
        if (s.state.load() != 2) continue;
        if (const int fd = s.fd.exchange(-1); fd >= 0) ::_close(fd);
        ::DeleteFileW(s.path);
    }
    return FALSE;
}

void InstallHandlers()
{
    static const bool installed = ::SetConsoleCtrlHandler(RemoveOnConsoleEvent, TRUE);
    (void)installed;
}

// Nothing to hold back: the handler runs on its own thread and only reads
// slots that are whole.
struct SignalsHeld {
    SignalsHeld() {}
};

int CreateNew(const fs::path& path)
{
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}
int SyncFile(int fd) { return ::_commit(fd); }
int CloseFile(int fd) { return ::_close(fd); }
#else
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

// No signal between creating the file and noting it for the handler.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t cleaned;
        sigemptyset(&cleaned);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&cleaned, sig);
        ::pthread_sigmask(SIG_BLOCK, &cleaned, &before_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

// The mode of a new file, as the user's umask makes it.
int CreateNew(const fs::path& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
int SyncFile(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }
#endif

int Track(const fs::path& path, int fd)
{
    const auto& native = path.native();
    if (native.size() >= std::size(Slot{}.path)) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::copy(native.c_str(), native.c_str() + native.size() + 1, g_slots[i].path);
        g_slots[i].fd.store(fd);
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

// Takes the descriptor back from the handler's slot; -1 when the handler
// closed it already. The slot stays live, so that the file is still removed
// if the run is interrupted before it is renamed.
int TakeFd(int slot, int fd) { return slot < 0 ? fd : g_slots[slot].fd.exchange(-1); }

void Untrack(int slot)
{
    if (slot >= 0) g_slots[slot].state.store(0);
}

fs::path PathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

bool FailErrno(std::string* error, const std::string& what, int code)
{
    return Fail(error, what + ": " + std::generic_category().message(code));
}

}  // namespace

bool AtomicFile::open(const std::string& target, std::string* error)
{
    abort();
    target_ = target;
    fs::path path = PathOf(target);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    const bool exists = fs::exists(st);
    if (exists && !fs::is_regular_file(st))
        return Fail(error, target + " is not a regular file; not replaced");
    // A link to a file: the file is replaced, the link stays.
    if (exists) {
        if (fs::path real = fs::canonical(path, ec); !ec) path = std::move(real);
        target_ = Utf8Of(path);
    }

    InstallHandlers();
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    int created = EEXIST;
    for (int attempt = 0; attempt < 100 && fd_ < 0 && created == EEXIST; ++attempt) {
        fs::path name = path;
        name += ".";
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        SignalsHeld held;
        fd_ = CreateNew(name);
        created = errno;
        if (fd_ >= 0) {
            temp_ = Utf8Of(name);
            slot_ = Track(name, fd_);
        }
    }
    if (fd_ < 0) {
        const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
        return FailErrno(error, "Cannot write a file in " + Utf8Of(dir), created);
    }
    if (exists) {
        fs::permissions(PathOf(temp_), st.permissions(), ec);
        if (ec) {
            Fail(error, "Cannot write " + temp_ + ": " + ec.message());
            abort();
            return false;
        }
    }
    return true;
}

bool AtomicFile::commit(std::string* error)
{
    if (fd_ < 0) return Fail(error, "No file is open.");
    const int fd = TakeFd(slot_, fd_);
    fd_ = -1;
    // Closed by the interruption's handler: the run is ending.
    if (fd < 0) return Fail(error, "Cannot write " + target_ + ": interrupted");
    const bool synced = SyncFile(fd) == 0;
    const int syncErrno = errno;
    const bool closed = CloseFile(fd) == 0;
    if (!synced || !closed) {
        FailErrno(error, "Cannot write " + target_, synced ? errno : syncErrno);
        abort();
        return false;
    }
    std::error_code ec;
    // Over the target where it exists (MoveFileEx on Windows).
    fs::rename(PathOf(temp_), PathOf(target_), ec);
    if (ec) {
        Fail(error, "Cannot replace " + target_ + ": " + ec.message());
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
    if (fd_ >= 0)
        if (const int fd = TakeFd(slot_, fd_); fd >= 0) CloseFile(fd);
    fd_ = -1;
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(PathOf(temp_), ec);
    }
    temp_.clear();
    Untrack(slot_);
    slot_ = -1;
}

}  // namespace tolvo::report
