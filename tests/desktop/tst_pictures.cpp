// The window pictures linked in at build time must be the very pixels that
// decoding the committed PNGs gives, at the size they are drawn.
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include "picture_pack_format.h"
#include "picture_preload.h"

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void packedEqualsDecoded_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("drawnAt");
        for (const char* name :
             {"main_background", "cover_details", "cover_higherpost", "caption_years",
              "cover_family", "cover_single", "cover_panel", "dialog_face"})
            QTest::newRow(name) << QString(":/assets/%1.png").arg(name) << QSize();
        QTest::newRow("splash") << QString(":/assets/splash.png") << QSize(717, 525);
    }

    void packedEqualsDecoded()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, drawnAt);
        QImage decoded = tolvo::app::pack::ScreenFormat(QImage(resource));
        QVERIFY(!decoded.isNull());
        if (!drawnAt.isEmpty()) decoded = tolvo::app::pack::ScaledAsLabel(decoded, drawnAt);
        const QImage shown = tolvo::app::Picture(resource, drawnAt).toImage();
        QCOMPARE(shown.size(), decoded.size());
        QCOMPARE(shown.convertToFormat(decoded.format()), decoded);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
