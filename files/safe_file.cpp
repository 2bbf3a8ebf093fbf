#include "safe_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <winioctl.h>

#include <random>
#include <vector>
#define TOLVO_WRITE ::_write
#else
#include <pthread.h>
#include <unistd.h>
#define TOLVO_WRITE ::write
#endif

namespace tolvo::files {

namespace {

namespace fs = std::filesystem;
using NativeChar = fs::path::value_type;

// As messages always named paths: '/' between the names, on Windows too.
std::string Shown(const fs::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

std::string ErrnoCause() { return std::strerror(errno); }

bool Fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

// Temporary files an interruption must remove: filled and read without
// locks, so that the handler only touches what is whole.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 live
    NativeChar path[4096];
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

void RemoveTracked()
{
    for (Slot& s : g_slots) {
        if (s.state.load() != 2) continue;
#ifdef _WIN32
        ::DeleteFileW(s.path);
#else
        ::unlink(s.path);
#endif
    }
}

// What is at the target before anything is written.
enum class Kind { Missing, Regular, Other, Dangling };
struct Found {
    Kind kind = Kind::Missing;
    fs::path file;  // what is replaced: the file a link leads to, else the target
    std::string linkText;  // where a link to nothing leads, absolute
};

// A link's text made absolute against the link's folder.
std::string AbsoluteLinkText(const fs::path& link, fs::path to)
{
    std::error_code ignored;
    if (to.is_relative()) to = fs::absolute(link, ignored).parent_path() / to;
    return Shown(to.lexically_normal());
}

// The few steps that differ between systems.
#ifdef _WIN32

BOOL WINAPI RemoveOnConsoleEvent(DWORD)
{
    RemoveTracked();
    return FALSE;  // the default handling ends the process
}

void InstallCleanup()
{
    static const bool installed = ::SetConsoleCtrlHandler(RemoveOnConsoleEvent, TRUE);
    (void)installed;
}

// The console handler runs on its own thread: nothing to hold.
struct CleanupHeld {
    CleanupHeld() {}
};

std::string SystemCause(DWORD code) { return std::system_category().message(int(code)); }

std::string LastCause() { return SystemCause(::GetLastError()); }

// A path as the system gives it back, without the "\\?\" that lifts the length limit.
fs::path WithoutPrefix(const std::wstring& path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return fs::path(L"\\\\" + path.substr(8));
    if (path.rfind(L"\\\\?\\", 0) == 0) return fs::path(path.substr(4));
    return fs::path(path);
}

// Where a link leads, read from its reparse point (a layout MinGW's headers
// leave out): the header, four name offsets, the flags of a symbolic link,
// then the names.
std::string LinkText(const fs::path& link)
{
    HANDLE h = ::CreateFileW(
        link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Shown(link);
    std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    unsigned char* const data = buffer.data();
    DWORD size = 0;
    const bool read = ::DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, data,
                                        DWORD(buffer.size()), &size, nullptr);
    ::CloseHandle(h);
    if (!read || size < 16) return Shown(link);
    auto word = [&](std::size_t at) {
        std::uint16_t w;
        std::memcpy(&w, data + at, sizeof w);
        return std::size_t(w);
    };
    std::uint32_t tag;
    std::memcpy(&tag, data, sizeof tag);
    const std::size_t names = tag == IO_REPARSE_TAG_SYMLINK ? 20 : 16;
    auto name = [&](std::size_t offset, std::size_t length) {
        if (names + offset + length > size) return std::wstring();
        std::wstring text(length / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), data + names + offset, text.size() * sizeof(wchar_t));
        return text;
    };
    std::wstring text = name(word(12), word(14));  // the name shown to users
    if (text.empty()) {
        text = name(word(8), word(10));  // the system's: "\??\C:\..."
        if (text.rfind(L"\\??\\", 0) == 0) text.erase(0, 4);
    }
    return AbsoluteLinkText(link, fs::path(text));
}

Found Examine(const fs::path& target)
{
    Found found{Kind::Missing, target, {}};
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return found;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        found.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::Other : Kind::Regular;
        return found;
    }
    // A link: what it leads to decides.
    HANDLE h =
        ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        found.kind = Kind::Dangling;
        found.linkText = LinkText(target);
        return found;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(h, &info);
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    std::wstring real(::GetFinalPathNameByHandleW(h, nullptr, 0, flags), L'\0');
    real.resize(::GetFinalPathNameByHandleW(h, real.data(), DWORD(real.size()), flags));
    ::CloseHandle(h);
    found.kind = known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? Kind::Regular
                                                                                  : Kind::Other;
    if (!real.empty()) found.file = WithoutPrefix(real);
    return found;
}

// "<target>.XXXXXX" as mkstemp names it: random letters, created only if new.
// Shared for deleting: the console handler can then remove it while it is
// still open (it goes when the process ends), which a file opened the C
// library's way refuses.
int CreateBeside(const fs::path& target, fs::path& created, std::string& cause)
{
    static constexpr wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> calls{0};
    std::random_device device;
    std::seed_seq seed{device(), unsigned(::GetCurrentProcessId()),
                       unsigned(::GetCurrentThreadId()), unsigned(::GetTickCount64()), ++calls};
    std::mt19937 random(seed);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = target.native() + L".";
        for (int k = 0; k < 6; ++k) name += kLetters[random() % (std::size(kLetters) - 1)];
        const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            cause = LastCause();
            return -1;
        }
        const int fd = ::_open_osfhandle(intptr_t(h), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            cause = ErrnoCause();
            ::CloseHandle(h);
            ::DeleteFileW(name.c_str());
            return -1;
        }
        created = std::move(name);
        return fd;
    }
    cause = SystemCause(ERROR_FILE_EXISTS);
    return -1;
}

bool SyncFile(int fd) { return ::FlushFileBuffers(HANDLE(::_get_osfhandle(fd))); }

int CloseFile(int fd) { return ::_close(fd); }

void SetModeLike(int, bool, const fs::path&) {}  // the folder's permissions apply

bool MoveOver(const fs::path& from, const fs::path& to, std::string& cause)
{
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    cause = LastCause();
    return false;
}

#else

// Every signal that ends a process by default and can be caught, whether a
// user sends it (INT, TERM, HUP, QUIT, USR1, USR2), the system does (ALRM,
// XFSZ past `ulimit -f`) or a closed reader causes it (PIPE).
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGXFSZ, SIGPIPE};

void RemoveOnSignal(int sig)
{
    RemoveTracked();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Only where the signal still has its default action: an ignored SIGHUP
// (nohup) or SIGPIPE stays ignored.
void InstallCleanup()
{
    static const bool installed = [] {
        for (int sig : kEndingSignals) {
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

// No signal between creating a file and noting it for the handler.
class CleanupHeld {
public:
    CleanupHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : kEndingSignals) sigaddset(&held, sig);
        ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~CleanupHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    CleanupHeld(const CleanupHeld&) = delete;
    CleanupHeld& operator=(const CleanupHeld&) = delete;

private:
    sigset_t before_;
};

std::string LastCause() { return ErrnoCause(); }

std::string LinkText(const fs::path& link)
{
    std::error_code ignored;
    return AbsoluteLinkText(link, fs::read_symlink(link, ignored));
}

Found Examine(const fs::path& target)
{
    Found found{Kind::Missing, target, {}};
    std::error_code ignored;
    const bool link = fs::is_symlink(fs::symlink_status(target, ignored));
    const fs::file_status led = fs::status(target, ignored);
    if (!fs::exists(led)) {
        if (link) {
            found.kind = Kind::Dangling;
            found.linkText = LinkText(target);
        }
        return found;
    }
    found.kind = fs::is_regular_file(led) ? Kind::Regular : Kind::Other;
    if (link) {
        std::error_code failed;
        fs::path real = fs::canonical(target, failed);
        if (!failed) found.file = std::move(real);
    }
    return found;
}

int CreateBeside(const fs::path& target, fs::path& created, std::string& cause)
{
    std::string name = target.native() + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        cause = ErrnoCause();
        return -1;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // not left open in the programs we start
    created = std::move(name);
    return fd;
}

bool SyncFile(int fd) { return ::fsync(fd) == 0; }

int CloseFile(int fd) { return ::close(fd); }

// As the file it replaces, or as a new file the user's umask allows.
void SetModeLike(int fd, bool exists, const fs::path& target)
{
    struct stat st {};
    mode_t mode;
    if (exists && ::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
}

bool MoveOver(const fs::path& from, const fs::path& to, std::string& cause)
{
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    cause = LastCause();
    return false;
}

#endif

int Track(const fs::path& path)
{
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    if (failed) return -1;
    const auto& text = absolute.native();
    if (text.size() >= std::size(g_slots[0].path)) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_slots[i].path, text.c_str(), (text.size() + 1) * sizeof(NativeChar));
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

void Untrack(int slot)
{
    if (slot >= 0) g_slots[slot].state.store(0);
}

}  // namespace

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string WriteError(std::string_view path, std::string_view cause)
{
    std::string text = "Cannot write ";
    text.append(path).append(": ").append(cause);
    return text;
}

SafeFile::~SafeFile() { abort(); }

bool SafeFile::open(const std::string& utf8Target, std::string& error)
{
    abort();
    shown_ = utf8Target;
    const fs::path given = PathOf(utf8Target);
    Found found = Examine(given);
    if (found.kind == Kind::Dangling)
        return Fail(error, shown_ + " is a link to " + found.linkText +
                               ", which does not exist; not replaced");
    if (found.kind == Kind::Other)
        return Fail(error, shown_ + " is not a regular file; not replaced");
    const bool exists = found.kind == Kind::Regular;
    // A link to a file: the file is replaced, the link stays.
    target_ = std::move(found.file);

    InstallCleanup();
    {
        CleanupHeld held;
        std::string cause;
        fd_ = CreateBeside(target_, temp_, cause);
        if (fd_ < 0) {
            std::error_code ignored;
            const fs::path folder = fs::absolute(target_, ignored).parent_path();
            return Fail(error, "Cannot write a file in " + Shown(folder.lexically_normal()) + ": " +
                                   cause);
        }
        slot_ = Track(temp_);
    }
    SetModeLike(fd_, exists, target_);
    return true;
}

bool SafeFile::write(std::string_view bytes, std::string& error)
{
    if (fd_ < 0) return Fail(error, "No file is open.");
    std::size_t done = 0;
    while (cause_.empty() && done < bytes.size()) {
        // Windows counts in an unsigned int.
        const std::size_t part = std::min<std::size_t>(bytes.size() - done, std::size_t(1) << 30);
        const auto n = TOLVO_WRITE(fd_, bytes.data() + done, unsigned(part));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            cause_ = n < 0 ? ErrnoCause() : "nothing written";
            break;
        }
        done += std::size_t(n);
    }
    if (cause_.empty()) return true;
    return Fail(error, WriteError(shown_, cause_));
}

bool SafeFile::commit(std::string& error)
{
    if (fd_ < 0) return Fail(error, "No file is open.");
    std::string cause = cause_;
    if (cause.empty() && !SyncFile(fd_)) cause = LastCause();
    if (CloseFile(std::exchange(fd_, -1)) != 0 && cause.empty()) cause = ErrnoCause();
    if (!cause.empty()) {
        abort();
        return Fail(error, WriteError(shown_, cause));
    }
    if (!MoveOver(temp_, target_, cause)) {
        abort();
        return Fail(error, "Cannot replace " + shown_ + ": " + cause);
    }
    Untrack(slot_);
    slot_ = -1;
    temp_.clear();
    return true;
}

void SafeFile::abort()
{
    if (fd_ >= 0) CloseFile(std::exchange(fd_, -1));
    if (!temp_.empty()) {
        std::error_code ignored;
        fs::remove(temp_, ignored);
        temp_.clear();
    }
    Untrack(slot_);
    slot_ = -1;
    cause_.clear();
}

bool WriteWholeFile(const std::string& utf8Path, std::string_view bytes, std::string& error)
{
    SafeFile file;
    return file.open(utf8Path, error) && file.write(bytes, error) && file.commit(error);
}

}  // namespace tolvo::files
