// Qt's writers go through files/ (safe_file_test.cpp tests the mechanism):
// the adapter's device, and both writers (PDF and .tpr) whole or not at all,
// over regular files only, with the system's cause when a write fails.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

#include "atomic_file.h"
#include "fixture.h"
#include "prepared_io.h"
#include "render.h"

namespace tolvo::report {
namespace {

QStringList Names(const QTemporaryDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

using Writer = std::function<bool(const QString& path, QString* error)>;

// The two writers of the program, each saving a one-page slip.
std::vector<std::pair<const char*, Writer>> Writers()
{
    static const PreparedReport slip = [] {
        Report r(TemplatePath(DocumentKind::MonthlySlip));
        test::FillMonth(r);
        return r.prepare({QStringLiteral("ماي"), QStringLiteral("2024")});
    }();
    return {{"pdf", [](const QString& p, QString* e) { return exportPdf(slip, p, e); }},
            {"tpr", [](const QString& p, QString* e) { return SavePreparedReport(slip, p, e); }}};
}

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommit)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("earlier") == 7);
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    QString error;
    {
        AtomicFile aborted;
        ASSERT_TRUE(aborted.open(target, &error)) << error.toStdString();
        aborted.device().write("half");
    }  // destroyed without commit
    EXPECT_EQ(Contents(target), "earlier");
    EXPECT_EQ(Names(dir), QStringList{QStringLiteral("out.pdf")});

    AtomicFile file;
    ASSERT_TRUE(file.open(target, &error));
    EXPECT_TRUE(file.temporaryPath().startsWith(target + u'.'));  // beside it, same file system
    // More than the device holds back, then a rest it keeps until flush():
    // the PDF writer reads the temporary file back before the commit.
    const QByteArray whole = QByteArray(100 * 1024, 'w') + "hole";
    ASSERT_EQ(file.device().write(whole.first(100 * 1024)), 100 * 1024);
    ASSERT_EQ(file.device().write("hole"), 4);
    ASSERT_TRUE(file.flush(&error)) << error.toStdString();
    EXPECT_EQ(Contents(file.temporaryPath()), whole);
    EXPECT_EQ(Contents(target), "earlier");
    ASSERT_TRUE(file.commit(&error)) << error.toStdString();
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.temporaryPath().isEmpty());
    EXPECT_EQ(Contents(target), whole);
    EXPECT_EQ(Names(dir), QStringList{QStringLiteral("out.pdf")});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file's permissions";
    EXPECT_FALSE(file.commit(&error));
    EXPECT_EQ(error, QStringLiteral("No file is open."));
}

// Folders, devices, pipes and links to nothing are refused before anything
// is written, by both writers, and left as they were.
TEST(AtomicFile, OnlyARegularFileIsReplaced)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600),
              0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("device"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.pdf")),
                            dir.filePath(QStringLiteral("dangling"))));
    const QStringList before = Names(dir);
    struct Case {
        const char* name;
        const char* says;
    };
    for (const Case& c : {Case{"folder", "is not a regular file; not replaced"},
                          Case{"pipe", "is not a regular file; not replaced"},
                          Case{"device", "is not a regular file; not replaced"},
                          Case{"dangling", "which does not exist; not replaced"}}) {
        const QString target = dir.filePath(QString::fromLatin1(c.name));
        for (const auto& [kind, write] : Writers()) {
            SCOPED_TRACE(std::string(c.name) + " by " + kind);
            QString error;
            EXPECT_FALSE(write(target, &error));
            EXPECT_TRUE(error.startsWith(target)) << error.toStdString();
            EXPECT_TRUE(error.endsWith(QString::fromLatin1(c.says))) << error.toStdString();
            EXPECT_EQ(Names(dir), before);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone.pdf"))));

    // A link to a file: the file is replaced, the link stays.
    for (const auto& [kind, write] : Writers()) {
        QTemporaryDir linked;
        const QString real = linked.filePath(QStringLiteral("real"));
        const QString link = linked.filePath(QStringLiteral("link"));
        QFile(real).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::link(real, link));
        QString error;
        ASSERT_TRUE(write(link, &error)) << kind << ": " << error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymbolicLink()) << kind;
        EXPECT_GT(QFileInfo(real).size(), 0) << kind;
        EXPECT_EQ(Names(linked), (QStringList{QStringLiteral("link"), QStringLiteral("real")}));
    }
}

// A write past the file-size limit (SIGXFSZ ignored, as under a shell that
// ignores it) fails with the system's words, and leaves the old file alone.
TEST(AtomicFile, AFailedWriteNamesItsCause)
{
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{}, saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const auto& [kind, write] : Writers()) {
        SCOPED_TRACE(kind);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out"));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("earlier") == 7);
        old.close();
        limit = saved;
        limit.rlim_cur = 1000;  // bytes: less than any document
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        QString error;
        const bool written = write(target, &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(written);
        EXPECT_EQ(error, QStringLiteral("Cannot write %1: File too large").arg(target));
        EXPECT_EQ(Contents(target), "earlier");
        EXPECT_EQ(Names(dir), QStringList{QStringLiteral("out")});
    }
    ::sigaction(SIGXFSZ, &before, nullptr);
}

}  // namespace
}  // namespace tolvo::report
