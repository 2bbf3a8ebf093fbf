/*
 * Adapts a SafeFile to Qt's writers. open() opens the SafeFile for a target and creates a Device,
 * an unbuffered sequential QIODevice that gathers writes into its own buffer and hands them to the
 * SafeFile once 64 KiB have built up. flush() pushes the buffer out so the temporary file can be
 * read. commit() writes the rest, drops the device and lets the SafeFile finish. abort() discards
 * everything. Since open() aborts first, one object can be reused, and errors come back as
 * QStrings through an optional out pointer.
 */
#include "atomic_file.h"

#include <QByteArray>

#include <string>
#include <string_view>

namespace tolvo::report {

namespace {

QString FromUtf8(const std::string& utf8) { return QString::fromStdString(utf8); }

// Fills in the text only when the caller asked for it, and always returns false, so callers can
// write "return Fail(...)" or chain it after "||".
bool Fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

}  // namespace

// The file's writes in chunks: cairo hands over a few bytes at a time.
class AtomicFile::Device : public QIODevice {
public:
    explicit Device(files::SafeFile& file) : file_(file)
    {
        // Opened at construction so the device accepts writes at once. Unbuffered, so each write
        // reaches writeData, where this class does its own chunking.
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

    // Hands the whole buffer to the SafeFile and clears it even on failure. On failure the
    // SafeFile's cause becomes errorString().
    bool writeOut()
    {
        std::string ignored;  // the caller names the file
        const bool written = file_.write(
            std::string_view(buffer_.constData(), std::size_t(buffer_.size())), ignored);
        buffer_.clear();
        if (!written) setErrorString(FromUtf8(file_.writeCause()));
        return written;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        // Once the SafeFile holds a write cause, every later write is refused.
        if (!file_.writeCause().empty()) return -1;
        buffer_.append(data, qsizetype(length));
        // With 100-byte writes, the buffer reaches 65,600 bytes, at least kChunk (65,536), on the
        // 656th write, and is written out then.
        if (buffer_.size() >= kChunk && !writeOut()) return -1;
        return length;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    files::SafeFile& file_;
    QByteArray buffer_;
};

QString WriteError(const QString& path, const QString& cause)
{
    return FromUtf8(files::WriteError(path.toStdString(), cause.toStdString()));
}

AtomicFile::AtomicFile() = default;

// An object destroyed without commit() discards its temporary file.
AtomicFile::~AtomicFile() { abort(); }

bool AtomicFile::open(const QString& target, QString* error)
{
    abort();
    std::string why;
    if (!file_.open(target.toStdString(), why)) return Fail(error, FromUtf8(why));
    shown_ = target;
    // The path's UTF-8 bytes are read as chars to build the QString.
    const std::u8string temp = file_.temporaryPath().u8string();
    temp_ = QString::fromUtf8(reinterpret_cast<const char*>(temp.data()), qsizetype(temp.size()));
    device_ = std::make_unique<Device>(file_);
    return true;
}

bool AtomicFile::isOpen() const { return device_ != nullptr; }

QIODevice& AtomicFile::device() const { return *device_; }

bool AtomicFile::flush(QString* error)
{
    if (!device_) return Fail(error, QStringLiteral("No file is open."));
    if (device_->writeOut()) return true;
    return Fail(error, WriteError(shown_, device_->errorString()));
}

bool AtomicFile::commit(QString* error)
{
    if (!device_) return Fail(error, QStringLiteral("No file is open."));
    device_->writeOut();  // a failed write is kept by the file and named by commit()
    // The device holds a reference to file_, so it is destroyed before the file commits.
    device_.reset();
    temp_.clear();
    std::string why;
    return file_.commit(why) || Fail(error, FromUtf8(why));
}

void AtomicFile::abort()
{
    // The device goes first because it refers to file_.
    device_.reset();
    file_.abort();
    temp_.clear();
}

}  // namespace tolvo::report
