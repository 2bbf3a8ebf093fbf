#include "atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define TOLVO_WRITE ::_write
#else
#define TOLVO_WRITE ::write
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tolvo::report {

namespace {

using NativeChar = std::filesystem::path::value_type;

QString ErrnoCause() { return QString::fromLocal8Bit(std::strerror(errno)); }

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

struct CleanupHeld {};  // the console handler runs on its own thread: nothing to hold

QString SystemCause(DWORD code)
{
    return QString::fromStdString(std::system_category().message(int(code)));
}

bool SyncFile(QFile& file) { return ::FlushFileBuffers(HANDLE(::_get_osfhandle(file.handle()))); }

void SetModeLike(QFile&, bool, const QString&) {}  // the folder's permissions apply

bool MoveOver(const QString& from, const QString& to, QString* cause)
{
    const QString a = QDir::toNativeSeparators(from), b = QDir::toNativeSeparators(to);
    if (::MoveFileExW(reinterpret_cast<LPCWSTR>(a.utf16()), reinterpret_cast<LPCWSTR>(b.utf16()),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *cause = SystemCause(::GetLastError());
    return false;
}

QString LastCause() { return SystemCause(::GetLastError()); }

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

bool SyncFile(QFile& file) { return ::fsync(file.handle()) == 0; }

// As the file it replaces, or as a new file the user's umask allows.
void SetModeLike(QFile& file, bool exists, const QString& target)
{
    struct stat st {};
    mode_t mode;
    if (exists && ::stat(QFile::encodeName(target).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(file.handle(), mode);
}

QString LastCause() { return ErrnoCause(); }

bool MoveOver(const QString& from, const QString& to, QString* cause)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *cause = LastCause();
    return false;
}

#endif

int Track(const QString& path)
{
    const std::filesystem::path native = QFileInfo(path).filesystemAbsoluteFilePath();
    const auto& text = native.native();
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

bool Fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

}  // namespace

// The temporary file's descriptor with a buffer of its own: Qt's file drops
// the system's cause when a write fails after a part of it was written.
class AtomicFile::Device : public QIODevice {
public:
    explicit Device(int fd) : fd_(fd)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

    bool writeOut()
    {
        if (failed_) return false;
        qsizetype done = 0;
        while (done < buffer_.size()) {
            const auto n =
                TOLVO_WRITE(fd_, buffer_.constData() + done, unsigned(buffer_.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                setErrorString(n < 0 ? ErrnoCause() : QStringLiteral("nothing written"));
                failed_ = true;
                buffer_.clear();
                return false;
            }
            done += n;
        }
        buffer_.clear();
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (failed_) return -1;
        buffer_.append(data, qsizetype(length));
        if (buffer_.size() >= kChunk && !writeOut()) return -1;
        return length;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    int fd_;
    QByteArray buffer_;
    bool failed_ = false;
};

QString WriteError(const QString& path, const QString& cause)
{
    return QStringLiteral("Cannot write %1: %2").arg(path, cause);
}

AtomicFile::AtomicFile() = default;

AtomicFile::~AtomicFile() { abort(); }

bool AtomicFile::open(const QString& target, QString* error)
{
    abort();
    shown_ = target_ = target;
    const QFileInfo info(target);
    if (info.isSymbolicLink() && !info.exists())
        return Fail(error, QStringLiteral("%1 is a link to %2, which does not exist; not replaced")
                               .arg(target, info.symLinkTarget()));
    const bool exists = info.exists();
    if (exists && !info.isFile())
        return Fail(error, QStringLiteral("%1 is not a regular file; not replaced").arg(target));
    // A link to a file: the file is replaced, the link stays.
    if (exists && info.isSymbolicLink()) target_ = info.canonicalFilePath();

    InstallCleanup();
    auto file = std::make_unique<QTemporaryFile>(target_ + QStringLiteral(".XXXXXX"));
    file->setAutoRemove(false);
    {
        CleanupHeld held;
        if (!file->open()) {
            const QString folder = QFileInfo(target_).absolutePath();
            return Fail(
                error,
                QStringLiteral("Cannot write a file in %1: %2").arg(folder, file->errorString()));
        }
        temp_ = file->fileName();
        slot_ = Track(temp_);
    }
    SetModeLike(*file, exists, target_);
    device_ = std::make_unique<Device>(file->handle());
    file_ = std::move(file);
    return true;
}

bool AtomicFile::isOpen() const { return file_ != nullptr; }

QIODevice& AtomicFile::device() const { return *device_; }

bool AtomicFile::flush(QString* error)
{
    if (!file_) return Fail(error, QStringLiteral("No file is open."));
    if (device_->writeOut()) return true;
    return Fail(error, WriteError(shown_, device_->errorString()));
}

bool AtomicFile::commit(QString* error)
{
    if (!file_) return Fail(error, QStringLiteral("No file is open."));
    QString cause;
    if (!device_->writeOut()) {
        cause = device_->errorString();
    } else if (!SyncFile(*file_)) {
        cause = LastCause();
    } else {
        file_->close();
        if (file_->error() != QFileDevice::NoError) cause = file_->errorString();
    }
    if (!cause.isEmpty()) {
        abort();
        return Fail(error, WriteError(shown_, cause));
    }
    device_.reset();
    file_.reset();
    if (!MoveOver(temp_, target_, &cause)) {
        abort();
        return Fail(error, QStringLiteral("Cannot replace %1: %2").arg(shown_, cause));
    }
    Untrack(slot_);
    slot_ = -1;
    temp_.clear();
    return true;
}

void AtomicFile::abort()
{
    device_.reset();
    file_.reset();
    if (!temp_.isEmpty()) QFile::remove(temp_);
    temp_.clear();
    Untrack(slot_);
    slot_ = -1;
}

}  // namespace tolvo::report
