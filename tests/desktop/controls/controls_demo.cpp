// Shows one of each control on a wood-coloured panel the size of the main window, to judge their look.
//   controls_demo [--popup | --popup-family] [--focus] [--grab file.png]
// --popup drops the job list down, --popup-family the family list; --focus puts the focus in a typable
// spin box; --grab saves the window and quits.

#include "controls.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTimer>

using namespace tolvo::ui;

namespace {

struct Caption {
    QRect rect;
    QString text;
};

class WoodPanel : public QWidget {
public:
    // The size is fixed because every control and caption below is placed at absolute coordinates
    // inside this 682 by 456 area.
    explicit WoodPanel(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(682, 456); }
    // Filled by main before the panel is shown; paintEvent draws these only when it paints the
    // wood itself, not when the picture is found.
    QList<Caption> captions;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Loaded once per process; the pixmap is null when the resource is not linked in, which
        // selects the painted wood below.
        QPainter p(this);
        // The window's own picture when the pictures are linked in, with its captions painted on it.
        static const QPixmap picture(QStringLiteral(":/assets/main_background.png"));
        if (!picture.isNull()) {
            p.drawPixmap(0, 0, picture);
            // Returning here skips the captions and the title, since the picture already carries
            // its own.
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient base(0, 0, width(), height());
        base.setColorAt(0.0, QColor(92, 54, 26));
        base.setColorAt(0.5, QColor(66, 38, 18));
        base.setColorAt(1.0, QColor(48, 27, 12));
        p.fillRect(rect(), base);
        // Grain: long wavy strokes, a little lighter or darker than the wood.
        QRandomGenerator rng(7);
        for (int i = 0; i < 140; ++i) {
            const qreal y = rng.bounded(height());
            QPainterPath grain;
            grain.moveTo(0, y);
            // bounded(6) yields 0 to 5, so each stroke swings 2 to 7 pixels around its line.
            const qreal amp = 2 + rng.bounded(6);
            // Each 40-pixel step adds one curve whose control point alternates sides: at x = 0 it
            // sits amp above y, at x = 40 amp below, and so on. With the width of 682 the last
            // step starts at 680 and ends at 720, past the edge, so the stroke reaches the border.
            for (int x = 0; x <= width(); x += 40)
                grain.quadTo(x + 20, y + (x / 40 % 2 ? amp : -amp), x + 40, y);
            const bool light = rng.bounded(2) == 0;
            // Low alpha (40 or 50) and a width of 1 or 2 keep the grain faint against the
            // gradient.
            p.setPen(
                QPen(light ? QColor(140, 90, 45, 40) : QColor(20, 10, 4, 50), 1 + rng.bounded(2)));
            p.drawPath(grain);
        }
        // Gold-framed panels as on the window's picture.
        p.setPen(QPen(QColor(201, 160, 62), 2));
        p.setBrush(QColor(30, 16, 6, 70));
        // These two frames enclose the two groups placed below: the form controls on the right and
        // the net and quarterly amounts on the left.
        p.drawRoundedRect(QRectF(304, 82, 352, 264), 10, 10);
        p.drawRoundedRect(QRectF(20, 150, 200, 190), 10, 10);
        p.setPen(QColor(255, 226, 150));
        QFont f;
        f.setFamilies({"Tahoma", "Noto Sans", "Noto Sans Arabic"});
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        // Right-to-left layout makes the Arabic captions shape and run in reading order inside
        // their right-aligned rects.
        p.setLayoutDirection(Qt::RightToLeft);
        for (const Caption& c : captions)
            p.drawText(c.rect, Qt::AlignRight | Qt::AlignVCenter, c.text);
        QFont big = f;
        big.setPixelSize(34);
        p.setPen(QColor(226, 186, 80));
        p.drawText(QRect(0, 10, width(), 50), Qt::AlignCenter, QStringLiteral("Tolvo"));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();

    // The panel lives on main's stack; every control below is created with the panel as parent, so
    // the panel owns and deletes it.
    WoodPanel panel;
    // Set on the panel, the direction is inherited by the child controls.
    panel.setLayoutDirection(Qt::RightToLeft);
    panel.setWindowTitle(QStringLiteral("controls demo"));

    // Every caption is 24 pixels high, which lines it up with the 24-pixel controls beside it.
    auto caption = [&](int left, int top, int width, const char* text) {
        panel.captions.append({QRect(left, top, width, 24), QString::fromUtf8(text)});
    };

    auto* jobs = new PickList(&panel);
    jobs->setObjectName("jobList");
    jobs->setLook(PickList::Look::JobList);
    jobs->setGeometry(320, 95, 259, 24);
    // The drop-down is wider than the box, and a count of 15 rows matches the 15 jobs added below,
    // so the whole list shows without scrolling.
    jobs->setDropDownWidth(323);
    jobs->setDropDownCount(15);
    for (const char* j :
         {"عون مكتب", "عون إدارة", "عون إدارة رئيسي", "عون حفظ البيانات", "كاتب", "كاتب مديرية",
          "كاتب مديرية رئيسي", "متصرف", "متصرف رئيسي", "متصرف مستشار", "ملحق للإدارة",
          "ملحق رئيسي للإدارة", "مساعد محاسب إداري", "محاسب إداري", "محاسب إداري رئيسي"})
        jobs->addItem(QString::fromUtf8(j));
    jobs->setItemIndex(8);
    caption(585, 95, 65, "الوظيفة");

    // The bound is set before the value so that the value is given against the maximum already in
    // place; the object name is what the --focus option searches for.
    auto spin = [&](const char* name, QRect g, int max, bool typable, int value) {
        auto* s = new SpinBox(&panel);
        s->setObjectName(name);
        s->setGeometry(g);
        s->setMaxValue(max);
        s->setTypable(typable);
        s->setValue(value);
        return s;
    };
    spin("echelonBox", {474, 127, 50, 24}, 12, false, 7);
    caption(530, 127, 120, "الدرجة");
    auto* family = new PickList(&panel);
    family->setGeometry(443, 157, 81, 24);
    for (const char* t : {"(عازب (ة", "(متزوج(ة", "(أرمل(ة"}) family->addItem(QString::fromUtf8(t));
    family->setItemIndex(1);
    caption(530, 157, 120, "الحالة العائلية");
    auto* spouse = new PickList(&panel);
    spouse->setGeometry(440, 187, 84, 24);
    for (const char* t : {"(بطال (ة", "(عامل (ة"}) spouse->addItem(QString::fromUtf8(t));
    spouse->setItemIndex(0);
    caption(530, 187, 120, "الأجر الوحيد");
    spin("childrenBox", {483, 217, 41, 24}, 100, false, 3);
    caption(530, 217, 120, "عدد الأطفال");
    // Maximum 3 with value 2 shows a typable box near its bound.
    spin("olderChildrenBox", {316, 217, 40, 24}, 3, true, 2);
    caption(360, 217, 115, "منهم أكبر من 10 سنة");
    auto* post = new TextBox(&panel);
    post->setLook(TextBox::Look::YellowOnBlack);
    post->setGeometry(509, 251, 52, 24);
    // Five characters allow points up to 99999.
    post->setMaxLength(5);
    post->setAlignment(Qt::AlignCenter);
    post->setText(QStringLiteral("120"));
    caption(565, 251, 85, "منصب عالي");
    spin("publicYearsBox", {419, 277, 42, 24}, 50, true, 12);
    caption(465, 277, 185, "خبرة سابقة في القطاع العام");
    spin("otherYearsBox", {314, 277, 42, 24}, 50, true, 0);
    caption(360, 277, 55, "ق. أخرى");
    // The value equals the maximum of 90, showing the box at its upper bound.
    spin("absenceBox", {482, 307, 42, 24}, 90, true, 90);
    caption(530, 307, 120, "عدد أيام الغياب");
    auto* mutual = new PickList(&panel);
    mutual->setGeometry(314, 307, 42, 24);
    for (const char* t : {"نعم", "لا"}) mutual->addItem(QString::fromUtf8(t));
    mutual->setItemIndex(1);
    caption(360, 307, 110, "التعاضدية");

    auto* martyr = new CheckBox(QString::fromUtf8("ابن شهيد"), &panel);
    martyr->setGeometry(591, 352, 63, 17);
    martyr->setTextColor(QColor(255, 226, 150));
    martyr->setChecked(true);
    auto* mark = new TextBox(&panel);
    mark->setLook(TextBox::Look::YellowOnBlack);
    mark->setGeometry(536, 368, 38, 21);
    mark->setMaxLength(3);
    mark->setAlignment(Qt::AlignCenter);
    mark->setText(QStringLiteral("35"));
    caption(580, 368, 95, "نقطة المردودية");

    auto* net = new EffectLabel(&panel);
    QFont arial32;
    arial32.setFamilies({"Arial", "Noto Sans", "Noto Sans Arabic"});
    arial32.setPixelSize(32);
    net->setFont(arial32);
    net->setEffect(EffectLabel::Effect::Sunken);
    net->setLightColor(QColor(128, 0, 0));
    net->setShadowColor(QColor(20, 10, 0));
    net->setTextColor(QColor(255, 220, 120));
    // Only a position is given; with auto-size the label takes its size from the text, unlike the
    // fixed, centred bonus label below.
    net->move(54, 187);
    net->setAutoSize(true);
    net->setText(QString::fromUtf8("ج.د ") + QStringLiteral("45 123.50"));
    caption(30, 160, 180, "الأجر الشهري الصافي");

    auto* bonus = new EffectLabel(&panel);
    QFont arial21 = arial32;
    arial21.setPixelSize(21);
    bonus->setFont(arial21);
    bonus->setEffect(EffectLabel::Effect::Raised);
    bonus->setLightColor(Qt::red);
    bonus->setShadowColor(QColor(128, 128, 0));
    bonus->setTextColor(QColor(255, 240, 200));
    bonus->setAlignment(Qt::AlignCenter);
    bonus->setGeometry(37, 286, 148, 44);
    bonus->setText(QString::fromUtf8("ج.د ") + QStringLiteral("6 210.00"));
    caption(30, 258, 180, "المردودية كل ثلاثي");

    auto* credits = new Ticker(&panel);
    credits->setGeometry(227, 402, 234, 42);
    QFont bold16;
    bold16.setFamilies({"Tahoma", "Noto Sans", "Noto Sans Arabic"});
    bold16.setPixelSize(16);
    bold16.setBold(true);
    credits->setFont(bold16);
    credits->setTextColor(QColor(0, 0, 128));
    credits->setShadowColor(Qt::red);
    credits->setExtruded(true);
    credits->setRaisedBevel(true);
    // The empty strings act as blank lines separating the groups of text as they scroll.
    credits->setLines({QStringLiteral("Tolvo"), QString(), QStringLiteral("tolvo@example.dz"),
                       QString(), QStringLiteral("0550 12 34 56"), QStringLiteral("021 98 76 54"),
                       QString(), QString()});
    credits->setInterval(100);
    credits->setPosition(40);

    QFont small11;
    small11.setFamilies({"Tahoma", "Noto Sans", "Noto Sans Arabic"});
    small11.setPixelSize(11);
    const QString a = QString::fromUtf8("لا اله الا الله");
    const QString b = QString::fromUtf8("محمد رسول الله");
    auto banner = [&](QRect g, const QString& line, int start) {
        auto* t = new Ticker(&panel);
        t->setGeometry(g);
        t->setFont(small11);
        t->setTextColor(Qt::yellow);
        t->setDirection(Ticker::Direction::LeftToRight);
        t->setLines({line, QString()});
        t->setPosition(start);
        return t;
    };
    // Each banner joins the two phrases with a long run of spaces, so a gap scrolls between them,
    // and the two start at different positions (260 and 150) so they are not in step; both sit on
    // the bottom 24 pixels of the 456-pixel panel.
    auto* right = banner({483, 432, 199, 24}, a + QString(61, QLatin1Char(' ')) + b, 260);
    auto* left = banner({0, 432, 199, 24}, b + QString(64, QLatin1Char(' ')) + a, 150);
    // None of the three tickers moves until it is started.
    for (Ticker* t : {credits, right, left}) t->start();

    // The timers below fire only once exec runs the event loop, after the panel has appeared.
    panel.show();
    // Passing the list as the context object drops the call if the list no longer exists.
    if (args.contains("--popup")) QTimer::singleShot(300, jobs, [jobs] { jobs->showPopup(); });
    if (args.contains("--popup-family"))
        QTimer::singleShot(300, family, [family] { family->showPopup(); });
    if (args.contains("--focus"))
        QTimer::singleShot(200, [&] {
            panel.activateWindow();
            // This looks the box up by the name given in the spin helper; if that name changes,
            // findChild returns null and this line dereferences it.
            panel.findChild<SpinBox*>("publicYearsBox")->setFocus();
        });
    const int grabAt = args.indexOf("--grab");
    // --grab does nothing unless a file name follows it, and the demo then runs normally.
    if (grabAt >= 0 && grabAt + 1 < args.size()) {
        const QString file = args.at(grabAt + 1);
        // At 800 ms this runs after the 200 and 300 ms timers have fired; quitting ends exec, so
        // main returns once the file is saved.
        QTimer::singleShot(800, [&panel, file] {
            panel.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
