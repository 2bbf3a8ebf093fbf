// A file is written whole or not at all: beside its target under a name of
// its own, over regular files only, with the system's cause when that fails,
// and no temporary file left by a failure, a destruction or an ending signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "safe_file.h"

namespace fs = std::filesystem;
using tolvo::files::SafeFile;
using tolvo::files::WriteWholeFile;
using Names = std::vector<std::string>;

namespace {

// Sorted so comparisons ignore directory order; any temporary file left behind shows up as an
// extra name.
Names NamesIn(const fs::path& folder)
{
    Names all;
    for (const auto& e : fs::directory_iterator(folder)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
}

// A fresh folder, removed with what it holds.
class Folder {
public:
    // mkdtemp fills in the X characters and creates the folder; the path is made canonical so it
    // compares equal to canonical paths taken later even when the temp folder is reached through a
    // link.
    Folder()
    {
        std::string name = (fs::temp_directory_path() / "tolvo-files-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = fs::canonical(name);
    }
    ~Folder()
    {
        std::error_code ignored;
        // Errors are ignored, so a test that failed halfway does not make cleanup throw.
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Gives a string path; dir / "" ends with a separator and names the folder itself.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    Names names() const { return NamesIn(path_); }

private:
    fs::path path_;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives a text that no test writes, so it never matches expected content.
    if (!in) return "(unreadable)";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned Mode(const std::string& path)
{
    // Permission bits, set-id and sticky bits included; 0 when stat fails.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeFile, ReplacesTheTargetOnlyOnCommit)
{
    Folder dir;
    const std::string target = dir / "out.csv";
    Put(target, "earlier");
    // 0640 on the old file, so the commit below can be shown to keep it.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    std::string error;
    {
        SafeFile aborted;
        ASSERT_TRUE(aborted.open(target, error)) << error;
        ASSERT_TRUE(aborted.write("half", error)) << error;
        EXPECT_EQ(Slurp(aborted.temporaryPath()), "half") << "readable before the commit";
    }  // destroyed without commit
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_EQ(dir.names(), Names{"out.csv"});

    SafeFile file;
    ASSERT_TRUE(file.open(target, error)) << error;
    const std::string temp = file.temporaryPath().string();
    // The temporary name starts with the target's name and a dot, so it is in the same folder and
    // the commit's rename stays on one file system.
    EXPECT_EQ(temp.rfind(target + ".", 0), 0u) << temp << ": beside it, on its file system";
    ASSERT_TRUE(file.write("wh", error) && file.write("ole", error)) << error;
    EXPECT_EQ(Slurp(target), "earlier");
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(Slurp(target), "whole");
    EXPECT_EQ(dir.names(), Names{"out.csv"});
    EXPECT_EQ(Mode(target), 0640u) << "the replaced file's permissions";

    // A commit closes the file: later writes and commits fail with "No file is open." and the
    // target keeps what was committed.
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write("more", error));
    EXPECT_EQ(error, "No file is open.");
    error.clear();
    EXPECT_FALSE(file.commit(error));
    EXPECT_EQ(error, "No file is open.");
    EXPECT_EQ(Slurp(target), "whole");
}

// A new file is made as the user's umask allows, not with the temporary
// file's own 0600.
TEST(SafeFile, ANewFileTakesTheUmask)
{
    struct Case {
        mode_t umask;
        unsigned mode;
    };
    // umask(0) returns the umask in force, which is restored at the end.
    const mode_t saved = ::umask(0);
    // A new file takes 0666 less the umask: 022 gives 0644, 027 gives 0640, 077 gives 0600.
    for (const Case& c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}}) {
        Folder dir;
        const std::string target = dir / "new.csv";
        ::umask(c.umask);
        std::string error;
        const bool written = WriteWholeFile(target, "x", error);
        ::umask(0);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(Mode(target), c.mode) << "umask " << std::oct << c.umask;
    }
    ::umask(saved);
}

// Folders, devices, pipes and links to nothing are refused before anything
// is written, and left as they were; a link to a file replaces the file.
TEST(SafeFile, OnlyARegularFileIsReplaced)
{
    // The device is a link to /dev/null, and loop is a link to itself.
    Folder dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink("gone.csv", dir / "dangling");  // relative: named from its folder
    fs::create_symlink("loop", dir / "loop");
    const Names before = dir.names();
    struct Case {
        const char* name;
        std::string says;
    };
    const std::string notRegular = " is not a regular file; not replaced";
    // Each case gives a target and the tail of the expected error; a link that cannot be followed
    // to a file is reported as pointing to nothing.
    for (const Case& c :
         {Case{"folder", notRegular}, Case{"pipe", notRegular}, Case{"device", notRegular},
          Case{"dangling",
               " is a link to " + dir / "gone.csv" + ", which does not exist; not replaced"},
          Case{"loop", " is a link to " + dir / "loop" + ", which does not exist; not replaced"}}) {
        SCOPED_TRACE(c.name);
        const std::string target = dir / c.name;
        std::string error;
        SafeFile file;
        EXPECT_FALSE(file.open(target, error));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(error, target + c.says);
        error.clear();
        EXPECT_FALSE(WriteWholeFile(target, "data", error));
        EXPECT_EQ(error, target + c.says);
        // Nothing was created, not even a temporary file.
        EXPECT_EQ(dir.names(), before);
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_symlink(dir / "device"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "gone.csv")));

    // The temporary file goes beside the file, not the link: a rename
    // cannot cross file systems.
    Folder linked;
    // A link in links/ points at real/data.csv; the temporary file, the content and the 0604 mode
    // must all land on the real file while the link stays a link.
    fs::create_directory(linked / "real");
    fs::create_directory(linked / "links");
    Put(linked / "real/data.csv", "earlier");
    ASSERT_EQ(::chmod((linked / "real/data.csv").c_str(), 0604), 0);
    fs::create_symlink("../real/data.csv", linked / "links/data.csv");
    std::string error;
    SafeFile file;
    ASSERT_TRUE(file.open(linked / "links/data.csv", error)) << error;
    EXPECT_EQ(fs::canonical(file.temporaryPath().parent_path()), fs::canonical(linked / "real"));
    ASSERT_TRUE(file.write("new", error) && file.commit(error)) << error;
    EXPECT_TRUE(fs::is_symlink(linked / "links/data.csv"));
    EXPECT_EQ(Slurp(linked / "real/data.csv"), "new");
    EXPECT_EQ(Mode(linked / "real/data.csv"), 0604u);
    EXPECT_EQ(NamesIn(linked / "real"), Names{"data.csv"});
    EXPECT_EQ(NamesIn(linked / "links"), Names{"data.csv"});
}

// A write past the file-size limit (SIGXFSZ ignored, as under a shell that
// ignores it) fails with the system's words; the failure stays, and the old
// file is left whole with nothing beside it.
TEST(SafeFile, AFailedWriteNamesItsCauseAndKeepsTheOldFile)
{
    struct sigaction ignore {
    }, before{};
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with "File too large" instead of
    // ending the process.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const std::string bytes(5000, 'x');
    // Lowers the soft size limit to 1000 bytes around one call only, then restores it; the 5000
    // bytes written always exceed it. If the limit cannot be set the call is not made and false is
    // returned.
    auto limited = [&](auto&& write) {
        rlimit limit = saved;
        limit.rlim_cur = 1000;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        const bool written = write();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        return written;
    };

    Folder dir;
    const std::string target = dir / "out";
    Put(target, "earlier");
    const std::string tooLarge = "Cannot write " + target + ": File too large";
    std::string error;
    SafeFile file;
    ASSERT_TRUE(file.open(target, error)) << error;
    EXPECT_FALSE(limited([&] { return file.write(bytes, error); }));
    EXPECT_EQ(error, tooLarge);
    EXPECT_EQ(file.writeCause(), "File too large");
    error.clear();
    // The failure is kept: later writes and the commit report the same error.
    EXPECT_FALSE(file.write("x", error)) << "a failed file takes no more";
    EXPECT_EQ(error, tooLarge);
    error.clear();
    EXPECT_FALSE(file.commit(error));
    EXPECT_EQ(error, tooLarge);
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_EQ(dir.names(), Names{"out"});

    error.clear();
    EXPECT_FALSE(limited([&] { return WriteWholeFile(target, bytes, error); }));
    EXPECT_EQ(error, tooLarge);
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_EQ(dir.names(), Names{"out"});
    ::sigaction(SIGXFSZ, &before, nullptr);
}

// A folder that is not there is named, absolute; a target that turned into
// a folder after the file was opened cannot be replaced. Nothing is left.
TEST(SafeFile, CreatingOrReplacingNamesItsCause)
{
    Folder dir;
    const fs::path cwd = fs::current_path();
    // Working from inside the folder, so the relative "missing/out.csv" names the same place; the
    // error must name that folder as an absolute path.
    fs::current_path(dir / "");
    for (const std::string& target : {dir / "missing/out.csv", std::string("missing/out.csv")}) {
        std::string error;
        EXPECT_FALSE(WriteWholeFile(target, "data", error));
        EXPECT_EQ(error,
                  "Cannot write a file in " + dir / "missing" + ": No such file or directory");
    }
    fs::current_path(cwd);
    EXPECT_EQ(dir.names(), Names{});

    const std::string target = dir / "out.csv";
    Put(target, "earlier");
    std::string error;
    SafeFile file;
    ASSERT_TRUE(file.open(target, error)) << error;
    ASSERT_TRUE(file.write("new", error)) << error;
    // The target is replaced by a folder with a file inside after the open, so the rename at
    // commit cannot take its place.
    fs::remove(target);
    fs::create_directory(target);
    Put(dir / "out.csv/inside", "kept");
    EXPECT_FALSE(file.commit(error));
    EXPECT_EQ(error, "Cannot replace " + target + ": Is a directory");
    // The failed commit closes the file and removes its temporary file; the folder and its
    // contents are left untouched.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(dir.names(), Names{"out.csv"});
    EXPECT_EQ(Slurp(dir / "out.csv/inside"), "kept");
}

TEST(WriteWholeFile, ReplacesTheWholeFile)
{
    struct Case {
        const char* what;
        std::string before, after;
    };
    std::string binary(1 << 20, '\0');
    // i x 7 mod 256 takes every byte value, zero included, since 7 and 256 share no factor.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7 % 256);
    for (const Case& c :
         {Case{"shorter over longer", std::string(10000, 'o'), "new"}, Case{"empty", "earlier", ""},
          Case{"binary, a mebibyte, new file", "", binary}}) {
        SCOPED_TRACE(c.what);
        Folder dir;
        const std::string target = dir / "data.bin";
        // An empty before means no file exists, so the binary case creates a new file, while the
        // empty case writes nothing over "earlier".
        if (!c.before.empty()) Put(target, c.before);
        std::string error;
        ASSERT_TRUE(WriteWholeFile(target, c.after, error)) << error;
        EXPECT_EQ(Slurp(target), c.after);
        EXPECT_EQ(dir.names(), Names{"data.bin"});
    }
}

// Two writers of one target, in one process, never share a temporary file:
// each commit puts one writer's bytes in place, whole.
TEST(WriteWholeFile, WritersAtOnceHaveTemporaryFilesOfTheirOwn)
{
    Folder dir;
    const std::string target = dir / "out.csv";
    std::string error;
    SafeFile a, b;
    ASSERT_TRUE(a.open(target, error) && b.open(target, error)) << error;
    // Two SafeFiles opened on one target get different temporary files.
    EXPECT_NE(a.temporaryPath(), b.temporaryPath());
    ASSERT_TRUE(a.write("first", error) && b.write("second", error)) << error;
    EXPECT_EQ(Slurp(a.temporaryPath()), "first");
    ASSERT_TRUE(a.commit(error) && b.commit(error)) << error;
    // b commits last, so its bytes are the ones in place.
    EXPECT_EQ(Slurp(target), "second");
    EXPECT_EQ(dir.names(), Names{"out.csv"});

    constexpr int kWriters = 4, kRounds = 40;
    std::vector<std::string> texts;
    // Writer w writes 65536 + w copies of one letter, so a mix of writers or a cut-short file
    // matches no text.
    for (int w = 0; w < kWriters; ++w) texts.emplace_back(64 * 1024 + w, char('a' + w));
    std::vector<int> failures(kWriters, 0);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int r = 0; r < kRounds; ++r) {
                std::string why;
                if (!WriteWholeFile(target, texts[std::size_t(w)], why)) ++failures[std::size_t(w)];
            }
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    EXPECT_NE(std::find(texts.begin(), texts.end(), Slurp(target)), texts.end())
        << "one writer's text, whole";
    EXPECT_EQ(dir.names(), Names{"out.csv"});
}

// A process holding a SafeFile open (this program run with --hold).
struct Holder {
    // -1 when the pipes could not be made; temp stays empty when the holder printed no path.
    pid_t pid = -1;
    int input = -1;  // closing it ends the holder without a commit
    std::string temp;
};

// Signals whose default action ends the process; each is sent to a holder to check its temporary
// file is removed.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGXFSZ, SIGPIPE};

// Forks a child that runs this test binary again with --hold TARGET, its stdin and stdout on two
// pipes. The parent reads the temporary path up to the first newline; if the child fails before
// printing it, temp stays empty.
Holder Hold(const std::string& target, bool ignoreHangUp)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    Holder h;
    h.pid = ::fork();
    if (h.pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        const rlimit noCore{0, 0};  // QUIT and XFSZ would leave one
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Ignored signals and the signal mask survive exec, so defaults are restored and the mask
        // cleared before running the holder; otherwise the test runner's settings would decide the
        // outcome.
        for (int sig : kEndingSignals) std::signal(sig, SIG_DFL);
        if (ignoreHangUp) std::signal(SIGHUP, SIG_IGN);  // as nohup does
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execl("/proc/self/exe", "safe_file_test", "--hold", target.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    h.input = in[1];
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') h.temp += c;
    ::close(out[0]);
    return h;
}

// Opens the target, writes "half", prints the temporary path and flushes it so the parent's read
// returns, then waits until its input is closed. On failure it prints the error to stderr, returns
// 3, and prints no path.
int HoldUntilEndOfInput(const char* target)
{
    SafeFile file;
    std::string error;
    if (!file.open(target, error) || !file.write("half", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    std::printf("%s\n", file.temporaryPath().c_str());
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {}
    return 0;  // no commit: the destructor removes the file
}

TEST(SafeFile, AnEndingSignalRemovesTheTemporaryFile)
{
    Folder dir;
    const std::string target = dir / "out.pdf";
    Put(target, "earlier");
    // Destructors do not run when a signal ends a process, so a missing temporary file here shows
    // it was removed on the signal's own path.
    for (int sig : kEndingSignals) {
        SCOPED_TRACE(::strsignal(sig));
        Holder h = Hold(target, false);
        ASSERT_GT(h.pid, 0);
        ASSERT_FALSE(h.temp.empty()) << "the holder could not open the file";
        EXPECT_EQ(Slurp(h.temp), "half");
        ::kill(h.pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(h.pid, &status, 0), h.pid);
        ::close(h.input);
        // The holder must end by the same signal, not by an exit chosen by a handler.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended by it: " << status;
        EXPECT_FALSE(fs::exists(h.temp));
        EXPECT_EQ(Slurp(target), "earlier");
        EXPECT_EQ(dir.names(), Names{"out.pdf"});
    }

    // An ignored signal stays ignored: the holder lives on, and removes its
    // file when it ends without a commit.
    Holder h = Hold(target, true);
    ASSERT_FALSE(h.temp.empty());
    ::kill(h.pid, SIGHUP);
    ::close(h.input);
    int status = 0;
    ASSERT_EQ(::waitpid(h.pid, &status, 0), h.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(h.temp));
    EXPECT_EQ(dir.names(), Names{"out.pdf"});
}

}  // namespace

int main(int argc, char** argv)
{
    // A child started by Hold runs the holder instead of the tests; this is checked before
    // InitGoogleTest so the --hold arguments never reach the test framework.
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) return HoldUntilEndOfInput(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
