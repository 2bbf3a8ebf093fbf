// The one way files are written: beside the target under a unique temporary
// name, renamed over the target only once whole, so the target is never seen
// half-written and the file already there stays as it was until then. The
// temporary file is removed on every failure, on destruction without
// commit(), and when the process is ended by a signal (or, on Windows, a
// console close or Ctrl+C). Plain C++: the calculator loads no Qt.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvo::files {

// Paths and messages are UTF-8; errors name the target as the caller did.
class SafeFile {
public:
    SafeFile() = default;
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file. Refuses a target that exists and is not a
    // regular file (a folder, a device, a pipe) or is a link to nothing,
    // before anything is written. A link to a file replaces the file.
    bool open(const std::string& utf8Target, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes`, unbuffered: what is written can be read from
    // temporaryPath() at once. A failure stays: later writes and commit()
    // fail with the same cause.
    bool write(std::string_view bytes, std::string& error);
    // The system's words for the write that failed; empty while none has.
    const std::string& writeCause() const { return cause_; }
    const std::filesystem::path& temporaryPath() const { return temp_; }
    // Flushes the data to disk and renames the file over the target.
    bool commit(std::string& error);
    void abort();

private:
    std::string shown_;  // the target as the caller named it
    std::filesystem::path target_, temp_;
    int fd_ = -1;
    int slot_ = -1;  // in the table the signal handler cleans
    std::string cause_;
};

// A path from its UTF-8 spelling (Arabic names on Windows too).
std::filesystem::path PathOf(const std::string& utf8);

// What a failed write says: "Cannot write FILE: cause".
std::string WriteError(std::string_view path, std::string_view cause);

// Writes `bytes` to the file at `utf8Path` whole or not at all, through a
// SafeFile: false with the message in `error`, nothing left beside the target.
bool WriteWholeFile(const std::string& utf8Path, std::string_view bytes, std::string& error);

}  // namespace tolvo::files
