// A file written beside its target under a unique temporary name and renamed
// over the target only once whole: the target is never seen half-written, and
// the file already there stays as it was until then. The temporary file is
// removed on every failure, on destruction without commit(), and when the
// process is ended by SIGINT, SIGTERM or SIGHUP (on Windows: Ctrl+C,
// Ctrl+Break or its console closing). Paths and messages are UTF-8.
#pragma once

#include <string>

namespace tolvo::report {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { abort(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. Refuses a target that exists and is not a
    // regular file (a device, a pipe, a folder) before anything is written.
    bool open(const std::string& target, std::string* error);
    int fd() const { return fd_; }
    const std::string& temporaryPath() const { return temp_; }
    // Flushes the data to disk and renames the file over the target.
    bool commit(std::string* error);
    void abort();

private:
    std::string target_, temp_;
    int fd_ = -1;
    int slot_ = -1;  // in the table the signal handler cleans
};

}  // namespace tolvo::report
