// Every picture is packed into tolvo_assets at the size its window or
// document lays it out, and the covers are cut from the background at the
// place where they lie.

#include <QImage>
#include <QtTest>

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAtItsSize_data();
    void loadsAtItsSize();
    void coverBlendsWithTheBackground_data();
    void coverBlendsWithTheBackground();
    void dialogFaceIsShaped();
    void documentPicturesPrintAtTheirPlaceSize_data();
    void documentPicturesPrintAtTheirPlaceSize();
};

namespace {

enum class Alpha { Opaque, Shaped };

QImage Load(const QString& name) { return QImage(QStringLiteral(":/assets/") + name); }

// Share of the pixels of `part` equal to those of `whole` at `at`.
double ShareEqual(const QImage& part, const QImage& whole, QPoint at)
{
    const QImage a = part.convertToFormat(QImage::Format_ARGB32);
    const QImage b = whole.convertToFormat(QImage::Format_ARGB32);
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += a.pixel(x, y) == b.pixel(at.x() + x, at.y() + y);
    return static_cast<double>(same) / (a.width() * a.height());
}

}  // namespace

void AssetsTest::loadsAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("alpha");
    const auto row = [](const char* name, int w, int h, Alpha a) {
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(w, h) << static_cast<int>(a);
    };
    row("main_background.png", 682, 456, Alpha::Opaque);
    row("cover_details.png", 138, 60, Alpha::Opaque);
    row("cover_higherpost.png", 267, 29, Alpha::Opaque);
    row("caption_years.png", 88, 27, Alpha::Opaque);
    row("cover_family.png", 318, 61, Alpha::Opaque);
    row("cover_single.png", 320, 21, Alpha::Opaque);
    row("cover_panel.png", 352, 264, Alpha::Opaque);
    row("splash.png", 726, 537, Alpha::Opaque);
    row("input_texture.png", 64, 24, Alpha::Opaque);
    row("dialog_face.png", 388, 221, Alpha::Shaped);
    // The document pictures at 300 dpi: the printable area, 205 x 292 mm, and
    // the caption places of 113 x 30 units and so on.
    row("slip_background.png", 2421, 3449, Alpha::Opaque);
    row("statement_background.png", 2421, 3449, Alpha::Opaque);
    row("caption_base.png", 353, 94, Alpha::Shaped);
    row("caption_gross.png", 244, 69, Alpha::Opaque);
    row("caption_family.png", 325, 56, Alpha::Opaque);
    row("caption_deductions.png", 253, 56, Alpha::Opaque);
    row("caption_net.png", 678, 113, Alpha::Opaque);
    row("cover_white.png", 771, 25, Alpha::Opaque);
}

void AssetsTest::loadsAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, alpha);
    const QImage image = Load(name);
    QVERIFY2(!image.isNull(), qPrintable(name + " is not in the resources"));
    QCOMPARE(image.size(), size);
    // Covers and backgrounds must hide what lies under them; only the shaped
    // dialog face and the transparent caption let anything through.
    bool seeThrough = false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height() && !seeThrough; ++y)
        for (int x = 0; x < argb.width() && !seeThrough; ++x)
            seeThrough = qAlpha(argb.pixel(x, y)) < 255;
    QCOMPARE(seeThrough, alpha == static_cast<int>(Alpha::Shaped));
}

void AssetsTest::coverBlendsWithTheBackground_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("detailsCover") << "cover_details.png" << QPoint(17, 350);
    QTest::newRow("higherPostCover") << "cover_higherpost.png" << QPoint(376, 247);
    QTest::newRow("yearsCaption") << "caption_years.png" << QPoint(545, 131);
    QTest::newRow("familyCover") << "cover_family.png" << QPoint(325, 185);
    QTest::newRow("singleSalaryCover") << "cover_single.png" << QPoint(320, 190);
    QTest::newRow("inputPanelCover") << "cover_panel.png" << QPoint(304, 82);
}

void AssetsTest::coverBlendsWithTheBackground()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    const QImage cover = Load(name);
    const QImage background = Load(QStringLiteral("main_background.png"));
    QVERIFY(!cover.isNull() && !background.isNull());
    // The cover is the bare wood at its place: it equals the background
    // except where a caption is painted. The grain changes from pixel to
    // pixel, so a cover cut one pixel off matches far less.
    const double here = ShareEqual(cover, background, at);
    QVERIFY2(here > 0.3, qPrintable(name));
    for (const QPoint off : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        QVERIFY2(here > 2 * ShareEqual(cover, background, at + off), qPrintable(name));
    // ...and it hides something: every cover lies over painted words.
    QVERIFY2(here < 1.0, qPrintable(name));
}

void AssetsTest::dialogFaceIsShaped()
{
    // The window takes its outline from the face: clear at the corners, solid
    // along the middle of each edge and inside.
    const QImage face =
        Load(QStringLiteral("dialog_face.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!face.isNull());
    const int w = face.width(), h = face.height();
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QCOMPARE(qAlpha(face.pixel(corner)), 0);
    for (const QPoint inside : {QPoint(w / 2, 1), QPoint(w / 2, h - 2), QPoint(1, h / 2),
                                QPoint(w - 2, h / 2), QPoint(w / 2, h / 2)})
        QCOMPARE(qAlpha(face.pixel(inside)), 255);
}

void AssetsTest::documentPicturesPrintAtTheirPlaceSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("units");  // printed size, in 1/96 inch
    QTest::newRow("background") << "slip_background.png" << QSizeF(774.80, 1103.62);
    QTest::newRow("statement") << "statement_background.png" << QSizeF(774.80, 1103.62);
    QTest::newRow("Picture6") << "caption_base.png" << QSizeF(113, 30);
    QTest::newRow("Picture7") << "caption_gross.png" << QSizeF(78, 22);
    QTest::newRow("Picture9") << "caption_family.png" << QSizeF(104, 18);
    QTest::newRow("Picture10") << "caption_deductions.png" << QSizeF(81, 18);
    QTest::newRow("Picture11") << "caption_net.png" << QSizeF(217, 36);
}

void AssetsTest::documentPicturesPrintAtTheirPlaceSize()
{
    // 300 dpi, stated in the file, so that the report draws each picture at
    // its printed size and not one unit a pixel.
    QFETCH(QString, name);
    QFETCH(QSizeF, units);
    const QImage image = Load(name);
    QVERIFY(!image.isNull());
    QCOMPARE(image.dotsPerMeterX(), 11811);
    QCOMPARE(image.dotsPerMeterY(), 11811);
    const double unitsPerPixel = 96 / 0.0254 / 11811;
    QVERIFY2(qAbs(image.width() * unitsPerPixel - units.width()) < 0.5, qPrintable(name));
    QVERIFY2(qAbs(image.height() * unitsPerPixel - units.height()) < 0.5, qPrintable(name));
}

QTEST_GUILESS_MAIN(AssetsTest)
#include "test_assets.moc"
