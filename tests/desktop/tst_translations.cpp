// The interface in Arabic: Qt's own texts and the program's messages, once the
// start-up has installed the translators.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "conversion.h"
#include "rules_in_force.h"
#include "translations.h"

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void arabicInterface()
    {
        QCOMPARE(tolvo::ui::InvalidIntegerMessage("x"),
                 QStringLiteral("'x' is not a valid integer value"));
        QCOMPARE(tolvo::app::InstallTranslators(*QCoreApplication::instance()), 2);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        // Ours: the English source text, shown in Arabic with the user's text kept
        // left to right.
        QCOMPARE(tolvo::ui::InvalidIntegerMessage("x"),
                 QString::fromUtf8("\u2066'x'\u2069 ليست قيمة عددية صحيحة"));
        QCOMPARE(tolvo::ui::InvalidFloatMessage("3,"),
                 QString::fromUtf8("\u2066'3,'\u2069 ليست قيمة عددية عشرية صالحة"));
        // A refused rules file: the built-in rules in use, the reader's words kept
        // left to right.
        const QString refused = tolvo::ui::RefusedRulesMessage("rules.json: line 35: value -9");
        QVERIFY2(refused.startsWith(QString::fromUtf8("رُفض ملف قواعد الأجر")), qPrintable(refused));
        QVERIFY(refused.contains(QString::fromUtf8("القواعد المدمجة")));
        QVERIFY(refused.endsWith(QString::fromUtf8("\u2066rules.json: line 35: value -9\u2069")));
        // A cause the program knows is told in Arabic first, the place kept as written.
        const QString negative = tolvo::ui::RefusedRulesMessage(
            "rules.json: line 3, column 9: sets[0].point_value: value -9: negative values are not "
            "allowed");
        QVERIFY2(negative.contains(QString::fromUtf8("القيم السالبة غير مقبولة\n\u2066rules.json: "
                                                     "line 3, column 9: sets[0].point_value")),
                 qPrintable(negative));

        // The application's message box: Qt's button in Arabic, laid out right to left.
        QString button, text;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            button = box->button(QMessageBox::Ok)->text();
            text = box->text();
            direction = box->layoutDirection();
            box->accept();
        });
        tolvo::ui::ShowError(nullptr, tolvo::ui::InvalidFloatMessage(","));
        QCOMPARE(button, QString::fromUtf8("حسنًا"));
        QCOMPARE(text, QString::fromUtf8("\u2066','\u2069 ليست قيمة عددية عشرية صالحة."));
        QCOMPARE(direction, Qt::RightToLeft);
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
