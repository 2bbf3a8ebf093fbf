// The one way files are written: beside the target under a unique temporary
// name, renamed over the target only once whole, so the target is never seen
// half-written and the file already there stays as it was until then. The
// temporary file is removed on every failure, on destruction without
// commit(), and when the process is ended by a signal (or, on Windows, a
// console close or Ctrl+C).
#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace tolvo::report {

class AtomicFile {
public:
    AtomicFile();
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. Refuses a target that exists and is not a
    // regular file (a folder, a device, a pipe) or is a link to nothing,
    // before anything is written. A link to a file replaces the file.
    bool open(const QString& target, QString* error);
    bool isOpen() const;
    // Where the data goes; a failed write leaves the system's cause in its
    // errorString().
    QIODevice& device() const;
    const QString& temporaryPath() const { return temp_; }
    // Writes out what the device holds, so the temporary file can be read.
    bool flush(QString* error);
    // Flushes the data to disk and renames the file over the target.
    bool commit(QString* error);
    void abort();

private:
    class Device;
    QString target_, temp_, shown_;  // shown_: the target as the caller named it
    std::unique_ptr<QFile> file_;  // holds the descriptor
    std::unique_ptr<Device> device_;
    int slot_ = -1;  // in the table the signal handler cleans
};

// What a failed write says: "Cannot write FILE: cause".
QString WriteError(const QString& path, const QString& cause);

}  // namespace tolvo::report
