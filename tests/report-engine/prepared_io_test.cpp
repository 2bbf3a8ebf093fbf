// Saved prepared reports: what is saved loads back the same, and a damaged,
// hostile or foreign file gives a clean error.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "fixture.h"
#include "prepared_io.h"

namespace tolvo::report {
namespace {

using test::FillMonth;
using test::FillYear;

// Builds files by hand from the layout in report-engine/PREPARED_FORMAT.md.
class Bytes {
public:
    // Appends exactly n bytes from s, so a magic without a terminator is written as given and the
    // literal's own terminating zero is left out.
    Bytes& raw(const char* s, int n)
    {
        data.append(s, n);
        return *this;
    }
    // Appends at most n bytes: left(n) returns the whole array when it is shorter, so a short
    // source writes fewer bytes instead of padding.
    Bytes& raw(const QByteArray& s, int n)
    {
        data.append(s.left(n));
        return *this;
    }
    Bytes& u8(quint8 v)
    {
        data.append(char(v));
        return *this;
    }
    // Little-endian, low byte first, so u16(0x1234) writes 0x34 then 0x12; u32 builds on u16 the
    // same way.
    Bytes& u16(quint16 v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // Writes the 64-bit pattern of the double, low half first, so NaN and infinity reach the file
    // unchanged for the reader's range checks.
    Bytes& f64(double d)
    {
        quint64 v;
        std::memcpy(&v, &d, 8);
        return u32(quint32(v)).u32(quint32(v >> 32));
    }
    // A u32 byte count, then the bytes with no terminator, so str("") is four zero bytes. Hostile
    // cases call u32 alone to claim a length that no bytes follow.
    Bytes& str(const QByteArray& s)
    {
        u32(quint32(s.size()));
        data.append(s);
        return *this;
    }
    // Everything written so far, in call order.
    QByteArray data;
};

// A valid one-page file split into sections, each a replaceable lambda, so a case can swap one
// section for damaged bytes while the others stay valid.
struct Parts {
    // The magic, version 1, header flags 0, title "t" and a page count of 1.
    std::function<void(Bytes&)> header = [](Bytes& b) {
        b.raw("TOLVOPR\x1A", 8).u16(1).u16(0).str("t").u32(1);
    };
    // Paper width and height, four margins, then the item count; the count of 2 matches the text
    // and picture sections that build writes after it.
    std::function<void(Bytes&)> page = [](Bytes& b) {
        b.f64(210).f64(297).f64(2.5).f64(2.5).f64(2.5).f64(2.5).u32(2);
    };
    // A text item: kind 1, flags, name, the rect as x, y, width and height, two style bytes, font
    // size, two colours, font family and text. The first test expects these flags to decode as
    // frame, visible and wordWrap.
    std::function<void(Bytes&)> text = [](Bytes& b) {
        b.u8(1).u8(0x01 | 0x02 | 0x40).str("Memo33").f64(70.69).f64(849.59).f64(377.95).f64(45.35);
        b.u8(2).u8(1).f64(20.25).u32(0xFF000000).u32(0xFFFFFFFF).str("Arial").str("64,608.08 دج");
    };
    // A picture item: kind 2, flags, name, rect, a mode byte of 0 and the resource path of the
    // image.
    std::function<void(Bytes&)> picture = [](Bytes& b) {
        b.u8(2)
            .u8(0x01)
            .str("Picture6")
            .f64(569.47)
            .f64(407.17)
            .f64(113)
            .f64(30)
            .u8(0)
            .str(":/assets/caption_base.png");
    };
    // The four-byte end marker; the reader refuses a different marker and any byte after it.
    std::function<void(Bytes&)> end = [](Bytes& b) { b.raw("TEND", 4); };

    // Writes the sections in a fixed order, so a case that replaces one section still gets the
    // others around it.
    QByteArray build() const
    {
        Bytes b;
        header(b);
        page(b);
        text(b);
        picture(b);
        end(b);
        return b.data;
    }
};

// A monthly slip filled with the fixture's month values; the truncation test calls it twice and
// relies on the two results comparing equal.
PreparedReport FilledSlip()
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    return slip.prepare({QStringLiteral("جانفي"), QStringLiteral("2024")});
}

// Reads the hand-built file against the documented layout, then checks that the writer gives back
// the same bytes, so the reader, the writer and the layout all agree.
TEST(PreparedFile, HandBuiltFileReadsAsDocumented)
{
    PreparedReport r;
    QString error;
    ASSERT_TRUE(DecodePreparedReport(Parts().build(), &r, &error)) << error.toStdString();
    ASSERT_EQ(r.pages.size(), 1);
    ASSERT_EQ(r.pages[0].items.size(), 2);
    const PreparedItem& t = r.pages[0].items[0];
    EXPECT_EQ(t.kind, PreparedItem::Kind::Text);
    EXPECT_EQ(t.rect, QRectF(70.69, 849.59, 377.95, 45.35));
    EXPECT_TRUE(t.frame && t.visible && t.wordWrap && !t.hasFill && !t.rtl);
    EXPECT_EQ(t.halign, HAlign::Center);
    EXPECT_EQ(t.text, QStringLiteral("64,608.08 دج"));
    const PreparedItem& p = r.pages[0].items[1];
    EXPECT_EQ(p.kind, PreparedItem::Kind::Picture);
    EXPECT_EQ(p.image, QStringLiteral(":/assets/caption_base.png"));
    EXPECT_FALSE(p.transparent);

    // Re-encoding must give the exact input bytes, so any field the reader dropped or changed
    // would show up here.
    QByteArray again;
    ASSERT_TRUE(EncodePreparedReport(r, &again, &error));
    EXPECT_EQ(again, Parts().build());
}

// Joins the slip's pages with the annual statement's into one report, saves it to a temporary file
// and loads it back; the loaded report must equal the saved one.
TEST(PreparedFile, SavedDocumentsLoadBackTheSamePages)
{
    QTemporaryDir dir;
    Report statement(TemplatePath(DocumentKind::AnnualStatement));
    FillMonth(statement);
    FillYear(statement);
    statement.setValue("rr", 1LL);
    PreparedReport both = FilledSlip();
    // Only the pages are appended; the title and document information stay those of the slip.
    both.pages += statement.prepare({{}, QStringLiteral("2024")}).pages;

    const QString path = dir.filePath(QStringLiteral("both.tpr"));
    QString error;
    ASSERT_TRUE(SavePreparedReport(both, path, &error)) << error.toStdString();
    PreparedReport loaded;
    ASSERT_TRUE(LoadPreparedReport(path, &loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded, both);
    // Index 1 is the second page; find's result is dereferenced with no check, so the test relies
    // on Picture2 being there.
    EXPECT_EQ(loaded.pages[1].find(QStringLiteral("Picture2"))->visible, true);
}

// Every strict prefix of a valid file, from empty up to one byte short, must be refused with a
// message. The loop decodes once per byte of the file.
TEST(PreparedFile, EveryTruncationIsRefusedWithAMessage)
{
    QByteArray data;
    QString error;
    ASSERT_TRUE(EncodePreparedReport(FilledSlip(), &data, &error));
    const PreparedReport kept = FilledSlip();
    // n stops before data.size(), so the whole file is never decoded in this loop.
    for (qsizetype n = 0; n < data.size(); ++n) {
        // Starts from a filled report, not an empty one, so a decoder that cleared or partly wrote
        // its output before failing is caught.
        PreparedReport out = kept;
        error.clear();
        ASSERT_FALSE(DecodePreparedReport(data.left(n), &out, &error)) << n;
        ASSERT_FALSE(error.isEmpty()) << n;
        ASSERT_EQ(out, kept) << n;  // untouched on failure
    }
}

// Each case damages one section of the valid Parts file and expects a refusal whose message
// contains the given text; only that substring is checked.
TEST(PreparedFile, HostileContentsAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Parts&)> damage;
        const char* message;
    } cases[] = {
        {"another format",
         [](Parts& p) {
             // The same layout under a foreign magic, so only the magic can cause the refusal.
             p.header = [](Bytes& b) { b.raw("%PDF-1.4", 8).u16(1).u16(0).str("").u32(1); };
         },
         "not a saved Tolvo report"},
        {"newer version",
         [](Parts& p) {
             p.header = [](Bytes& b) { b.raw("TOLVOPR\x1A", 8).u16(2).u16(0).str("").u32(1); };
         },
         "version 2"},
        {"header flags",
         [](Parts& p) {
             // Flag 4 is unknown to the reader; flags 1 and 2 select the document information and
             // keywords blocks used below.
             p.header = [](Bytes& b) { b.raw("TOLVOPR\x1A", 8).u16(1).u16(4).str("").u32(1); };
         },
         "header flags"},
        {"empty keywords",
         [](Parts& p) {
             // Flag 2 adds a keywords string after the title; an empty one is refused, not read as
             // absent.
             p.header = [](Bytes& b) {
                 b.raw("TOLVOPR\x1A", 8).u16(1).u16(2).str("").str("").u32(1);
             };
         },
         "keywords"},
        {"empty document information",
         [](Parts& p) {
             // Flag 1 adds author, subject and language after the title; all four strings empty is
             // refused.
             p.header = [](Bytes& b) {
                 b.raw("TOLVOPR\x1A", 8).u16(1).u16(1).str("").str("").str("").str("").u32(1);
             };
         },
         "document information"},
        {"no pages",
         [](Parts& p) {
             p.header = [](Bytes& b) { b.raw("TOLVOPR\x1A", 8).u16(1).u16(0).str("").u32(0); };
         },
         "no pages"},
        {"4 billion pages",
         [](Parts& p) {
             // The largest u32 count fails on a bound on the count itself, with "Too many pages".
             p.header = [](Bytes& b) {
                 b.raw("TOLVOPR\x1A", 8).u16(1).u16(0).str("").u32(0xFFFFFFFF);
             };
         },
         "Too many pages"},
        {"pages beyond the data",
         [](Parts& p) {
             // 90000 gets past that bound, but the data holds one page, so it fails as truncated;
             // the two cases keep the limit check and the end-of-data check apart.
             p.header = [](Bytes& b) { b.raw("TOLVOPR\x1A", 8).u16(1).u16(0).str("").u32(90000); };
         },
         "truncated"},
        {"huge title",
         [](Parts& p) {
             // Header flags 0, then only a title length near 4 GiB with no bytes after it; it must
             // be refused for its size, not as truncated.
             p.header = [](Bytes& b) { b.raw("TOLVOPR\x1A", 8).u16(1).u16(0).u32(0xFFFFFFF0); };
         },
         "too long"},
        {"items beyond the data",
         [](Parts& p) {
             p.page = [](Bytes& b) {
                 // 999 is under the 1000-item bound, but only two items follow, so it fails as
                 // truncated.
                 b.f64(210).f64(297).f64(2.5).f64(2.5).f64(2.5).f64(2.5).u32(999);
             };
         },
         "truncated"},
        {"too many items",
         [](Parts& p) {
             p.page = [](Bytes& b) {
                 // 0x7FFFFFFF is over the per-page item bound, so it fails on the count.
                 b.f64(210).f64(297).f64(2.5).f64(2.5).f64(2.5).f64(2.5).u32(0x7FFFFFFF);
             };
         },
         "Too many items"},
        {"no printable area",
         [](Parts& p) {
             p.page = [](Bytes& b) {
                 // Margins of 105 and 105 on a width of 210 leave a printable width of 0.
                 b.f64(210).f64(297).f64(105).f64(2.5).f64(105).f64(2.5).u32(2);
             };
         },
         "no printable area"},
        {"NaN paper",
         [nan](Parts& p) {
             // NaN compares false with every number, so this case catches a range check that only
             // rejects values below or above its bounds.
             p.page = [nan](Bytes& b) { b.f64(nan).f64(297).f64(0).f64(0).f64(0).f64(0).u32(2); };
         },
         "out of range"},
        {"unknown kind",
         [](Parts& p) { p.text = [](Bytes& b) { b.u8(7).u8(1).raw(QByteArray(200, 0), 200); }; },
         "Unknown item kind"},
        {"unknown flags",
         [](Parts& p) { p.text = [](Bytes& b) { b.u8(1).u8(0x80).raw(QByteArray(200, 0), 200); }; },
         "Unknown item flags"},
        {"infinite width",
         [](Parts& p) {
             // The item stops after the rect, so the message matches only if the infinite width
             // itself causes the refusal.
             p.text = [](Bytes& b) {
                 b.u8(1)
                     .u8(1)
                     .str("M")
                     .f64(0)
                     .f64(0)
                     .f64(std::numeric_limits<double>::infinity())
                     .f64(1);
             };
         },
         "out of range"},
        {"negative height",
         [](Parts& p) {
             // As with the infinite width, the item ends after the rect, so the refusal has to
             // come from the negative height.
             p.text = [](Bytes& b) { b.u8(1).u8(1).str("M").f64(0).f64(0).f64(1).f64(-1); };
         },
         "out of range"},
        {"bad alignment",
         [](Parts& p) {
             p.text = [](Bytes& b) {
                 // A value of 3 in the first byte after the rect is refused with an alignment
                 // message.
                 b.u8(1).u8(1).str("M").f64(0).f64(0).f64(1).f64(1).u8(3).u8(0);
             };
         },
         "alignment"},
        {"zero font size",
         [](Parts& p) {
             p.text = [](Bytes& b) {
                 // A font size of 0 is refused.
                 b.u8(1).u8(1).str("M").f64(0).f64(0).f64(1).f64(1).u8(0).u8(0).f64(0);
             };
         },
         "font size"},
        {"invalid UTF-8",
         [](Parts& p) {
             p.text = [](Bytes& b) {
                 b.u8(1)
                     .u8(1)
                     .str("M")
                     .f64(0)
                     .f64(0)
                     .f64(1)
                     .f64(1)
                     .u8(0)
                     .u8(0)
                     .f64(10)
                     .u32(0)
                     .u32(0)
                     .str("Arial");
                 // The text field holds bytes that are not valid UTF-8; the reader must refuse
                 // them and not substitute other characters.
                 b.str(QByteArray("\xC3\x28\xFF", 3));
             };
         },
         "UTF-8"},
        {"huge text",
         [](Parts& p) {
             p.text = [](Bytes& b) {
                 b.u8(1)
                     .u8(1)
                     .str("M")
                     .f64(0)
                     .f64(0)
                     .f64(1)
                     .f64(1)
                     .u8(0)
                     .u8(0)
                     .f64(10)
                     .u32(0)
                     .u32(0)
                     .str("Arial");
                 // Only the text's length prefix is written, claiming 0x7FFFFFFF bytes; the
                 // message must speak of length, not truncation.
                 b.u32(0x7FFFFFFF);
             };
         },
         "too long"},
        {"file path as picture",
         [](Parts& p) {
             p.picture = [](Bytes& b) {
                 // A plain file path is refused as a picture; valid pictures here all name
                 // resources such as ":/assets/caption_base.png".
                 b.u8(2).u8(1).str("P").f64(0).f64(0).f64(1).f64(1).u8(0).str("/etc/passwd");
             };
         },
         "not a resource"},
        {"bad picture mode",
         [](Parts& p) {
             p.picture = [](Bytes& b) {
                 // Mode 9 is refused; the valid files in this test use modes 0 and 1.
                 b.u8(2).u8(1).str("P").f64(0).f64(0).f64(1).f64(1).u8(9).str("");
             };
         },
         "picture mode"},
        {"no end marker", [](Parts& p) { p.end = [](Bytes& b) { b.raw("TENX", 4); }; },
         "end marker"},
        {"data after the end", [](Parts& p) { p.end = [](Bytes& b) { b.raw("TENDx", 5); }; },
         "after the end"},
    };
    // Each case starts from fresh Parts, so one case's damage never carries into the next.
    for (const Case& c : cases) {
        Parts parts;
        c.damage(parts);
        PreparedReport out;
        QString error;
        EXPECT_FALSE(DecodePreparedReport(parts.build(), &out, &error)) << c.what;
        // EXPECT, not ASSERT, so one failing case still lets the others run.
        EXPECT_TRUE(error.contains(QLatin1String(c.message)))
            << c.what << ": " << error.toStdString();
    }
}

// A missing file and one larger than kMaxPreparedFileBytes must both fail with a message.
TEST(PreparedFile, LoadingRefusesMissingAndOversizedFiles)
{
    QTemporaryDir dir;
    PreparedReport out;
    QString error;
    EXPECT_FALSE(LoadPreparedReport(dir.filePath(QStringLiteral("none.tpr")), &out, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString big = dir.filePath(QStringLiteral("big.tpr"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Parts().build());
    // A valid report stays at the start and only the size is over the limit, so the refusal has to
    // come from the size check, not from decoding.
    ASSERT_TRUE(f.resize(kMaxPreparedFileBytes + 100));  // sparse
    f.close();
    error.clear();
    EXPECT_FALSE(LoadPreparedReport(big, &out, &error));
    EXPECT_TRUE(error.contains(QLatin1String("too large"))) << error.toStdString();
}

TEST(PreparedFile, FuzzFindingsAndSeedsLoadCleanly)
{
    // TOLVO_LOADER_CORPUS is a directory path given at build time; an empty corpus fails the test
    // instead of letting it pass with nothing checked.
    const QDir corpus(QStringLiteral(TOLVO_LOADER_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = f.readAll();
        PreparedReport out;
        QString error;
        // A file that decodes must re-encode to the same bytes, so each report has one encoding; a
        // file that fails must say why.
        if (DecodePreparedReport(data, &out, &error)) {
            QByteArray again;
            ASSERT_TRUE(EncodePreparedReport(out, &again, &error)) << name.toStdString();
            EXPECT_EQ(again, data) << name.toStdString();
        } else {
            EXPECT_FALSE(error.isEmpty()) << name.toStdString();
        }
    }
}

// Returns an empty array when the file cannot be opened, which the caller's isEmpty assertion
// turns into a failure.
QByteArray ReadCorpusFile(const char* name)
{
    QFile f(QDir(QStringLiteral(TOLVO_LOADER_CORPUS)).filePath(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A leading U+FEFF in a string field is data, not a marker to strip: it must survive decoding and
// re-encoding unchanged. An empty rest means the field holds the mark alone.
TEST(PreparedFile, ALeadingByteOrderMarkIsKeptByteForByte)
{
    const QChar bom(0xFEFF);
    struct Case {
        const char* file;
        std::function<QString(const PreparedReport&)> text;
        const char* rest;
    } cases[] = {
        {"bom-in-title.tpr", [](const PreparedReport& r) { return r.title; }, "كشف الأجر الشهري"},
        {"bom-in-text.tpr", [](const PreparedReport& r) { return r.pages[0].items[0].text; },
         "إبراهيم الجزائري"},
        {"bom-in-text.tpr", [](const PreparedReport& r) { return r.pages[0].items[1].text; }, ""},
        {"bom-only-name.tpr", [](const PreparedReport& r) { return r.pages[0].items[0].name; }, ""},
        {"bom-only-name.tpr", [](const PreparedReport& r) { return r.pages[0].items[1].name; }, ""},
    };
    for (const Case& c : cases) {
        const QByteArray data = ReadCorpusFile(c.file);
        ASSERT_FALSE(data.isEmpty()) << c.file;
        PreparedReport r;
        QString error;
        ASSERT_TRUE(DecodePreparedReport(data, &r, &error))
            << c.file << ": " << error.toStdString();
        // The expected string is the mark followed by the rest, so a reader that dropped the mark
        // fails here.
        EXPECT_EQ(c.text(r), bom + QString::fromUtf8(c.rest)) << c.file;
        QByteArray again;
        ASSERT_TRUE(EncodePreparedReport(r, &again, &error)) << c.file;
        EXPECT_EQ(again, data) << c.file;
    }
}

TEST(PreparedFile, DocumentInformationFollowsTheTitleWithItsByteOrderMark)
{
    Parts parts;
    parts.header = [](Bytes& b) {
        // Flag 1 only: title, author, subject and language, then the page count. The author starts
        // with the UTF-8 byte order mark, which must decode to U+FEFF.
        b.raw("TOLVOPR\x1A", 8)
            .u16(1)
            .u16(1)
            .str("t")
            .str("\xEF\xBB\xBF"
                 "A")
            .str("s")
            .str("ar")
            .u32(1);
    };
    const QByteArray data = parts.build();
    PreparedReport r;
    QString error;
    ASSERT_TRUE(DecodePreparedReport(data, &r, &error)) << error.toStdString();
    EXPECT_EQ(r.author, QString(QChar(0xFEFF)) + u'A');
    EXPECT_EQ(r.subject, QStringLiteral("s"));
    EXPECT_EQ(r.language, QStringLiteral("ar"));
    QByteArray again;
    ASSERT_TRUE(EncodePreparedReport(r, &again, &error));
    EXPECT_EQ(again, data);

    // The keywords (the set of rules) come last, with or without the rest.
    for (const quint16 flags : {2, 3}) {
        // With flags 2 the keywords follow the title directly; with flags 3 they follow the
        // language.
        Parts kept;
        kept.header = [flags](Bytes& b) {
            b.raw("TOLVOPR\x1A", 8).u16(1).u16(flags).str("t");
            if (flags & 1) b.str("a").str("s").str("ar");
            b.str("rules from 2027-01").u32(1);
        };
        const QByteArray file = kept.build();
        // r, error and again are reused across both flag values, so decoding into a filled report
        // must still re-encode to just this file.
        ASSERT_TRUE(DecodePreparedReport(file, &r, &error)) << error.toStdString();
        EXPECT_EQ(r.keywords, QStringLiteral("rules from 2027-01"));
        ASSERT_TRUE(EncodePreparedReport(r, &again, &error));
        EXPECT_EQ(again, file);
    }
}

// A page of `count` text cells, each holding `text`, then `pictures` pictures.
QByteArray PageOfTexts(int count, const QByteArray& text, const QByteArray& last = {},
                       int pictures = 0)
{
    // The same header and page layout as Parts, then count text cells, an optional last cell and
    // the pictures, so each per-page bound can be hit exactly.
    Bytes b;
    b.raw("TOLVOPR\x1A", 8).u16(1).u16(0).str("t").u32(1);
    b.f64(210).f64(297).f64(2.5).f64(2.5).f64(2.5).f64(2.5);
    // The count must match the items written after it: 16 cells plus the last "y" and no pictures
    // gives 17.
    b.u32(quint32(count + (last.isEmpty() ? 0 : 1) + pictures));
    // Each cell is kind 1, flags 0x41, name "M", a 100 by 20 rect, zero style bytes, font size 10,
    // two zero colours and font "Arial"; only the text varies.
    auto cell = [&](const QByteArray& t) {
        b.u8(1)
            .u8(0x41)
            .str("M")
            .f64(10)
            .f64(10)
            .f64(100)
            .f64(20)
            .u8(0)
            .u8(0)
            .f64(10)
            .u32(0)
            .u32(0)
            .str("Arial");
        b.str(t);
    };
    for (int i = 0; i < count; ++i) cell(text);
    // An empty last adds no cell, so a trailing empty cell cannot be requested.
    if (!last.isEmpty()) cell(last);
    // Pictures with mode 1 and a resource path.
    for (int i = 0; i < pictures; ++i)
        b.u8(2).u8(1).str("P").f64(0).f64(0).f64(774.8).f64(1103.62).u8(1).str(
            ":/assets/slip_background.png");
    b.raw("TEND", 4);
    return b.data;
}

// Per-page bounds, each tried at the limit and one past it: 1000 items, 32 pictures, 2048 bytes
// and 32 lines per text, 4 combining marks on a letter and 32 KiB of text on a page.
TEST(PreparedFile, APageHoldsNoMoreThanASheetCanShow)
{
    // 31 "x\n" and a final "x" make 32 lines; adding "\n" makes 33, so a trailing newline counts
    // as a line.
    const QByteArray lines32 = QByteArray("x\n").repeated(31) + "x";
    struct Case {
        const char* what;
        QByteArray file;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"1000 items", PageOfTexts(1000, "x"), nullptr},
        {"1001 items", PageOfTexts(1001, "x"), "Too many items"},
        {"32 pictures", PageOfTexts(1, "x", {}, 32), nullptr},
        {"33 pictures", PageOfTexts(1, "x", {}, 33), "More than 32 pictures"},
        {"a text of 2048 bytes", PageOfTexts(1, QByteArray(2048, 'x')), nullptr},
        {"a text of 2049 bytes", PageOfTexts(1, QByteArray(2049, 'x')), "too long (2049 bytes)"},
        {"a text of 32 lines", PageOfTexts(1, lines32), nullptr},
        {"a text of 33 lines", PageOfTexts(1, lines32 + "\n"), "more than 32 lines"},
        {"1 MiB of newlines", PageOfTexts(1, QByteArray(1024 * 1024, '\n')), "too long"},
        {"32 KiB on a page", PageOfTexts(16, QByteArray(2048, 'x')), nullptr},
        {"a byte more", PageOfTexts(16, QByteArray(2048, 'x'), "y"), "too long (32769 bytes)"},
        // Combining marks stack on one letter: four, and the fifth refused.
        {"4 marks", PageOfTexts(1, "\xD8\xA8" + QByteArray("\xD9\x91").repeated(4) + "x"), nullptr},
        {"5 marks", PageOfTexts(1, "\xD8\xA8" + QByteArray("\xD9\x91").repeated(5)),
         "more than 4 combining marks"},
        {"5 marks beyond the BMP", PageOfTexts(1, "b" + QByteArray("\xF0\x9D\x85\xA5").repeated(5)),
         "more than 4 combining marks"},
    };
    // Accepted files must also re-encode, so the writer's bounds are no tighter than the reader's.
    for (const Case& c : cases) {
        PreparedReport r;
        QString error;
        const bool read = DecodePreparedReport(c.file, &r, &error);
        if (!c.refusal) {
            ASSERT_TRUE(read) << c.what << ": " << error.toStdString();
            QByteArray again;
            EXPECT_TRUE(EncodePreparedReport(r, &again, &error)) << c.what;
            continue;
        }
        EXPECT_FALSE(read) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.refusal)))
            << c.what << ": " << error.toStdString();
    }
    // The writer refuses what the reader would.
    PreparedReport crowded;
    // Seventeen texts of 2000 characters: each under 2048 bytes, but 34000 in all, over the 32768
    // page total.
    crowded.pages.resize(1);
    crowded.pages[0].items.resize(17);
    for (PreparedItem& it : crowded.pages[0].items) it.text = QString(2000, u'x');
    QByteArray data;
    QString error;
    EXPECT_FALSE(EncodePreparedReport(crowded, &data, &error));
    EXPECT_TRUE(error.contains(QLatin1String("too long"))) << error.toStdString();
    // One text of 32 newlines counts as 33 lines, refused by the writer as by the reader.
    crowded.pages[0].items.resize(1);
    crowded.pages[0].items[0].text = QString(32, u'\n');
    EXPECT_FALSE(EncodePreparedReport(crowded, &data, &error));
}

// Real documents filled with long but plausible values must stay well inside each bound: under a
// tenth of the item and text-length limits, a third of the picture limit, an eighth of the page
// total, at most two lines per text.
TEST(PreparedFile, TheDocumentsPagesStayFarBelowTheBounds)
{
    // Long but real values: the longest captions, a long name and employer.
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    Report statement(TemplatePath(DocumentKind::AnnualStatement));
    FillMonth(statement);
    FillYear(statement);
    for (Report* r : {&slip, &statement}) {
        r->setValue("np", std::string("عبد الرحمن بن محمد الأمين بن عبد القادر الجزائري"));
        r->setValue("ent",
                    std::string("المعهد الوطني المتخصص في التكوين المهني الشهيد بن عبد الله محمد"));
        // Only the first page of each document is measured.
        const PreparedPage page =
            r->prepare({QStringLiteral("سبتمبر"), QStringLiteral("2024")}).pages.front();
        qsizetype total = 0, longest = 0, lines = 0, pictures = 0;
        for (const PreparedItem& it : page.items) {
            pictures += it.kind == PreparedItem::Kind::Picture;
            // Measured in UTF-8 bytes, the unit of the file's limits, not in QString characters.
            const qsizetype bytes = it.text.toUtf8().size();
            total += bytes;
            longest = std::max(longest, bytes);
            // Lines are newlines plus one, as in the 32-line rule where 31 newlines make 32 lines.
            lines = std::max(lines, it.text.count(u'\n') + 1);
        }
        const std::string what = r->name().toStdString();
        EXPECT_LT(page.items.size(), kMaxPreparedItemsPerPage / 10) << what;
        EXPECT_LE(pictures, kMaxPreparedPicturesPerPage / 3) << what;
        EXPECT_LT(longest, kMaxPreparedTextBytes / 10) << what;
        EXPECT_LE(lines, 2) << what;
        EXPECT_LT(total, kMaxPreparedPageTextBytes / 8) << what;
    }
}

}  // namespace
}  // namespace tolvo::report
