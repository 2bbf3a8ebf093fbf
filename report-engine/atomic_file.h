// files/safe_file.h for Qt's writers: a QIODevice over a SafeFile, with its
// errors as QStrings. The file is written as SafeFile writes every file.
#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

#include "safe_file.h"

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
    files::SafeFile file_;
    QString temp_, shown_;  // shown_: the target as the caller named it
    std::unique_ptr<Device> device_;
};

// What a failed write says: "Cannot write FILE: cause".
QString WriteError(const QString& path, const QString& cause);

}  // namespace tolvo::report
