/*
 * Paints, as QImages, the main window's background with its captions, the same wood with no
 * captions, a small patch holding an alternative caption, a tileable input texture and the face of
 * the pay-slip dialog. PaintMainWindow builds Caption records next to the named control
 * rectangles, lets a CaptionPainter size and place them, checks them against the controls and
 * collects each complaint in `problems`. It then paints the bare wood once with PaintBare, copies
 * it, and draws the title, plaques and captions on the copy only. Captions must be placed before
 * they are drawn, and the years patch copies the placed echelon caption, so it comes after
 * placement. The cover rectangles serve twice: as limits for captions and as the bounds that the
 * details plaque must not leave.
 */
#include "window_art.h"

#include "captions.h"
#include "paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assetgen {

namespace {

// Every rectangle below is in this 682 × 456 window's pixels from its top-left; the two banners,
// 0..199 and 483..682 wide and ending at row 456, touch its edges.
constexpr QSize kWindow(682, 456);

// Controls of the main window that lie over the picture (left, top, width,
// height); their areas must stay free of painted letters.
const std::vector<NamedRect>& MainControls()
{
    // Built once on first call; PaintMainWindow finds entries by exact name with a linear search
    // and stops with qFatal on a name that is not here.
    static const std::vector<NamedRect> rects = {
        {"exitSpot", QRect(22, 29, 77, 43)},
        {"detailsSpot", QRect(25, 352, 99, 46)},
        {"corpsHeading", QRect(501, 29, 153, 46)},
        {"job lists", QRect(320, 95, 259, 24)},
        {"categoryLabel", QRect(356, 130, 92, 18)},  // "الصنف : 12" at its widest
        {"netPayLabel", QRect(54, 187, 236, 40)},
        {"estimateLabel", QRect(37, 286, 148, 44)},
        {"ceilingLabel", QRect(489, 373, 20, 16)},  // "30" or "40", right-aligned
        {"echelonBox", QRect(474, 127, 50, 24)},
        {"familyStatusList", QRect(443, 157, 81, 24)},
        {"spouseWorkList", QRect(440, 187, 84, 24)},
        {"childrenBox", QRect(483, 217, 41, 24)},
        {"olderChildrenBox", QRect(316, 217, 40, 24)},
        {"higherPostBox", QRect(509, 251, 52, 24)},
        {"publicYearsBox", QRect(419, 277, 42, 24)},
        {"otherYearsBox", QRect(314, 277, 42, 24)},
        {"absenceBox", QRect(482, 307, 42, 24)},
        {"mutualList", QRect(314, 307, 42, 24)},
        {"martyrBox", QRect(591, 352, 63, 17)},
        {"markBox", QRect(536, 368, 38, 21)},
        {"creditsTicker", QRect(227, 402, 234, 42)},
        {"leftBanner", QRect(0, 432, 199, 24)},
        {"rightBanner", QRect(483, 432, 199, 24)},
    };
    return rects;
}

// The patch cut from the bare wood for the years caption; shrunk by 2 px at the top and 3 at the
// bottom, it also bounds the echelon caption.
constexpr QRect kYearsPlace(545, 131, 88, 27);  // yearsCaption

// The frame and panel styles differ in colours and numbers, so the panels read as separate boards
// set into the frame.
const WoodStyle kFrameWood{QColor(30, 15, 6), QColor(98, 58, 26), 11.0f, 60.0f, 0.45f, 120.0f, 11};
const WoodStyle kPanelWood{QColor(44, 23, 9), QColor(122, 76, 36), 16.0f, 70.0f, 0.40f, 160.0f, 23};

// Shared by the main window, the years patch and the dialog, so every caption is lettered alike.
const CaptionStyle kGoldCaption{QStringLiteral("Noto Naskh Arabic"),
                                true,
                                QColor(255, 246, 206),
                                QColor(238, 196, 92),
                                QColor(10, 4, 0, 210),
                                2,
                                150};

// Right end of the column of captions in the input panel.
constexpr qreal kColumnRight = 629;

// With radius 0 this is a plain rectangle, which lets PaintBare hand FillWood a path for the whole
// window.
QPainterPath Rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A panel: a board of lighter wood sunk into the frame, with a gold moulding.
void DrawPanel(QPainter& p, const QRectF& outer, const WoodStyle& wood)
{
    const QPainterPath shape = Rounded(outer, 10);
    // Order matters: shadow first so the wood covers the part under the board, then light, inner
    // shadow, and the gold moulding on top.
    DrawDropShadow(p, shape, 4, QColor(0, 0, 0, 170), {2, 3});
    FillWood(p, shape, wood);
    // Light falls from the top: the board darkens towards its bottom.
    QLinearGradient light(outer.topLeft(), outer.bottomLeft());
    light.setColorAt(0, QColor(255, 220, 160, 26));
    light.setColorAt(0.5, QColor(0, 0, 0, 0));
    light.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillPath(shape, light);
    // Inset by 4 px; for the left panel (16, 80, 280, 266) the sunken edge runs round (20, 84,
    // 272, 258).
    DrawInnerShadow(p, Rounded(outer.adjusted(4, 4, -4, -4), 7), 4, QColor(0, 0, 0, 150), {1.5, 2});
    DrawGoldFrame(p, outer, 10, 4);
}

// A small gold lozenge, the ornament at the ends of the rules.
void DrawLozenge(QPainter& p, QPointF c, qreal r)
{
    // A diamond 1.6 r wide on each side and r high on each side; with r = 3.2 it spans about 20.5
    // × 6.4 px.
    QPainterPath d;
    d.moveTo(c.x() - r * 1.6, c.y());
    d.lineTo(c.x(), c.y() - r);
    d.lineTo(c.x() + r * 1.6, c.y());
    d.lineTo(c.x(), c.y() + r);
    d.closeSubpath();
    QLinearGradient g(c.x(), c.y() - r, c.x(), c.y() + r);
    g.setColorAt(0, QColor(255, 240, 170));
    g.setColorAt(1, QColor(170, 118, 30));
    p.setPen(QPen(QColor(60, 32, 6), 0.8));
    p.setBrush(g);
    p.drawPath(d);
}

// A thin engraved gold rule.
void DrawRule(QPainter& p, QPointF a, QPointF b)
{
    // Gold is held from 20% to 80% of the length and fades out at both ends; on the rule from 112
    // to 240 it is full from x 137.6 to 214.4.
    QLinearGradient g(a, b);
    g.setColorAt(0, QColor(200, 150, 50, 0));
    g.setColorAt(0.2, QColor(236, 196, 96));
    g.setColorAt(0.8, QColor(236, 196, 96));
    g.setColorAt(1, QColor(200, 150, 50, 0));
    p.setPen(QPen(QColor(0, 0, 0, 150), 1.2));
    // The dark line one pixel lower goes first, so the gold line lies on it and looks cut into the
    // wood.
    p.drawLine(a + QPointF(0, 1), b + QPointF(0, 1));
    p.setPen(QPen(QBrush(g), 1.2));
    p.drawLine(a, b);
}

// The gold rosette that fills the top of the left panel.
void DrawRosette(QPainter& p, QPointF c, qreal r)
{
    // save and restore keep the antialiasing, pen and brush set here from reaching the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(c, r * 1.6);
    glow.setColorAt(0, QColor(255, 220, 140, 60));
    glow.setColorAt(1, QColor(255, 220, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, r * 1.6, r * 1.6);
    QPainterPath petals;
    const int n = 12;
    // Twelve petals at 30° steps; each runs from the centre to a tip at distance r and back along
    // two quadratic curves whose control points lie 0.28 rad either side at 0.62 r.
    for (int i = 0; i < n; ++i) {
        const qreal a = 2 * M_PI * i / n;
        QPainterPath petal;
        petal.moveTo(c);
        const QPointF tip = c + QPointF(std::cos(a), std::sin(a)) * r;
        const QPointF s1 = c + QPointF(std::cos(a - 0.28), std::sin(a - 0.28)) * r * 0.62;
        const QPointF s2 = c + QPointF(std::cos(a + 0.28), std::sin(a + 0.28)) * r * 0.62;
        petal.quadTo(s1, tip);
        petal.quadTo(s2, c);
        // Uniting the petals into one path lets the shadow and the outline be drawn once, without
        // lines where petals overlap.
        petals = petals.united(petal);
    }
    DrawDropShadow(p, petals, 2, QColor(0, 0, 0, 190), {1.5, 2});
    // The gradient's centre is moved up and left by 0.3 r and 0.4 r, so the highlight sits at the
    // top left.
    QRadialGradient gold(c - QPointF(r * 0.3, r * 0.4), r * 1.3);
    gold.setColorAt(0, QColor(255, 244, 190));
    gold.setColorAt(0.5, QColor(226, 178, 70));
    gold.setColorAt(1, QColor(130, 86, 20));
    p.setPen(QPen(QColor(70, 40, 8), 0.8));
    p.setBrush(gold);
    p.drawPath(petals);
    // A dark disc of 0.28 r under a gold boss of 0.2 r leaves a ring; for r = 24 they are 6.72 and
    // 4.8 px.
    p.setBrush(QColor(70, 30, 10));
    p.drawEllipse(c, r * 0.28, r * 0.28);
    QRadialGradient boss(c - QPointF(r * 0.08, r * 0.08), r * 0.24);
    boss.setColorAt(0, QColor(255, 236, 160));
    boss.setColorAt(1, QColor(170, 110, 30));
    p.setBrush(boss);
    p.drawEllipse(c, r * 0.2, r * 0.2);
    p.restore();
}

// Everything of the main window but its captions.
QImage PaintBare()
{
    // The image is not cleared first; the wood fill over the full rectangle that follows gives the
    // picture its ground.
    QImage img(kWindow, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, kWindow.width(), kWindow.height());
    FillWood(p, Rounded(all, 0), kFrameWood);
    // A touch of light on the upper frame, shade at the bottom.
    QLinearGradient light(all.topLeft(), all.bottomLeft());
    light.setColorAt(0, QColor(255, 210, 140, 30));
    light.setColorAt(0.4, QColor(0, 0, 0, 0));
    light.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(all, light);

    // Header: rules either side of the title, the plaque of the corps heading.
    DrawRule(p, QPointF(112, 52), QPointF(240, 52));
    DrawRule(p, QPointF(442, 52), QPointF(488, 52));
    DrawLozenge(p, QPointF(240, 52), 3.2);
    DrawLozenge(p, QPointF(442, 52), 3.2);
    // Encloses the corps heading (501, 29, 153, 46) with 5 px to left and right, 4 above and 2
    // below.
    DrawInlay(p, QRectF(496, 25, 163, 52), 7, QColor(26, 12, 4), QColor(44, 22, 8));

    // The two panels.
    DrawPanel(p, QRectF(16, 80, 280, 266), kPanelWood);
    // The input panel's cover (304, 82, 352, 264) lies inside this board, which runs from 300 to
    // 660 and from 80 to 346.
    DrawPanel(p, QRectF(300, 80, 360, 266), kPanelWood);

    // Left panel: the rosette, and the calm wells of the two results.
    DrawRosette(p, QPointF(156, 118), 24);
    DrawRule(p, QPointF(40, 118), QPointF(120, 118));
    DrawRule(p, QPointF(192, 118), QPointF(272, 118));
    // Spans 30..288, the same limits given to the net pay heading, whose anchor 159 is their
    // middle; the next well's 31..191 matches the bonus heading and its anchor 111.
    DrawInlay(p, QRectF(30, 182, 258, 50), 8, QColor(22, 10, 4), QColor(40, 20, 8));
    DrawInlay(p, QRectF(31, 281, 160, 54), 8, QColor(22, 10, 4), QColor(40, 20, 8));
    DrawRosette(p, QPointF(241, 306), 17);

    // Bottom band: the martyr box and the mark row, the credits and the banners.
    // Wide enough that the ceiling keeps clear of its edge.
    DrawInlay(p, QRectF(478, 350, 189, 45), 7, QColor(26, 12, 4), QColor(44, 22, 8));
    DrawInlay(p, QRectF(7, 430, 668, 21), 6, QColor(18, 8, 2), QColor(34, 16, 6));
    // The credits scroll in navy: their well is light parchment.
    DrawInlay(p, QRectF(222, 397, 244, 52), 8, QColor(236, 222, 184), QColor(250, 242, 218));

    // The window's own gold edge, along its rounded outline.
    DrawGoldFrame(p, all, 20, 4);
    return img;
}

// "Tolvo" in large gold letters at the top centre.
void DrawTitle(QPainter& p)
{
    QFont f(QStringLiteral("Noto Serif Display"));
    f.setPixelSize(50);
    f.setBold(true);
    f.setItalic(true);
    QPainterPath path;
    const QString name = QStringLiteral("Tolvo");
    // The word is measured so that its left end is at 341 − w/2, centring it; its baseline is row
    // 66.
    const qreal w = QFontMetricsF(f).horizontalAdvance(name);
    path.addText(kWindow.width() / 2.0 - w / 2, 66, f, name);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    DrawDropShadow(p, path, 3, QColor(0, 0, 0, 220), {2, 3});
    p.setPen(QPen(QColor(64, 34, 6), 1.4));
    // The gold brush spans the letters' bounding box, so its shading runs over the word as a
    // whole.
    p.setBrush(GoldLettering(path.boundingRect()));
    p.drawPath(path);
    p.restore();
}

// A gold-framed plaque carrying the word of a hot spot.
void DrawPlaque(QPainter& p, const QRectF& r, const QString& word)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Rounded(r, 9);
    DrawDropShadow(p, shape, 3, QColor(0, 0, 0, 200), {1.5, 2.5});
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(120, 30, 18));
    face.setColorAt(0.5, QColor(84, 16, 10));
    face.setColorAt(1, QColor(52, 8, 4));
    p.fillPath(shape, face);
    QLinearGradient sheen(r.topLeft(), r.bottomLeft());
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 8));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    // The sheen covers only the top half: inset 3 px on three sides and by half the height at the
    // bottom; for the exit plaque (25, 33, 71, 35) it runs from row 36 to 50.5.
    p.fillPath(Rounded(r.adjusted(3, 3, -3, -r.height() / 2), 6), sheen);
    DrawGoldFrame(p, r, 9, 3);
    p.restore();
    // The word is fitted to the plaque's width less 22 px, 49 px for the exit plaque.
    const QFont font = ArabicFont(
        QStringLiteral("Noto Kufi Arabic"),
        FitPixelSize(word, QStringLiteral("Noto Kufi Arabic"), true, r.width() - 22, 19, 10), true);
    // Half the alef height below the centre, so letters as tall as an alef sit centred on the
    // plaque.
    const qreal baseline = r.center().y() + AlefHeight(font) / 2;
    // A dark copy 1 px right and down is drawn first as the shadow of the lettering.
    DrawTextLine(p, word, font, r.center().x() + 1, baseline + 1, Qt::AlignHCenter,
                 QColor(0, 0, 0, 220));
    // The gold runs from the top of an alef to 2 px under the baseline.
    QLinearGradient g(0, baseline - AlefHeight(font), 0, baseline + 2);
    g.setColorAt(0, QColor(255, 248, 210));
    g.setColorAt(1, QColor(240, 196, 90));
    DrawTextLine(p, word, font, r.center().x(), baseline, Qt::AlignHCenter, QBrush(g));
}

// A caption right-aligned at rightLimit, centred on the input's row and kept clear of it: for the
// echelon box (474, 127, 50, 24) the row centre is 139, minX is 523 + 5 = 528, and the text may
// reach 630.
Caption Beside(const QString& name, const QString& text, const QRect& input, qreal rightLimit,
               qreal maxPx = 13, QRect within = {})
{
    Caption c;
    c.name = name;
    c.text = text;
    c.anchorX = rightLimit;
    c.align = Qt::AlignRight;
    c.rowCentre = input.top() + input.height() / 2.0;
    c.minX = input.right() + 5;
    c.maxX = rightLimit + 1;
    c.maxPx = maxPx;
    c.within = within;
    return c;
}

}  // namespace

// Built once; PaintMainWindow reads these places both as caption limits and as the bounds the
// details plaque is checked against.
const std::vector<CoverPicture>& MainWindowCovers()
{
    static const std::vector<CoverPicture> covers = {
        {"detailsCover", "cover_details.png", QRect(17, 350, 138, 60)},
        {"higherPostCover", "cover_higherpost.png", QRect(376, 247, 267, 29)},
        {"familyCover", "cover_family.png", QRect(325, 185, 318, 61)},
        {"singleSalaryCover", "cover_single.png", QRect(320, 190, 320, 21)},
        {"inputPanelCover", "cover_panel.png", QRect(304, 82, 352, 264)},
    };
    return covers;
}

MainWindowArt PaintMainWindow(QStringList& problems)
{
    // Both lookups stop the run with qFatal on an unknown name, so a misspelled name never yields
    // an empty rectangle.
    const auto control = [](const char* name) {
        for (const auto& [n, r] : MainControls())
            if (n == QLatin1String(name)) return r;
        qFatal("no control %s", name);
    };
    const auto cover = [](const char* name) {
        for (const CoverPicture& c : MainWindowCovers())
            if (QLatin1String(c.control) == QLatin1String(name)) return c.place;
        qFatal("no cover %s", name);
    };
    // These places become the `within` limits of the captions whose inputs they cover.
    const QRect higherPostPlace = cover("higherPostCover"), familyPlace = cover("familyCover"),
                singlePlace = cover("singleSalaryCover");
    const QRect panelPlace = cover("inputPanelCover");

    // The input panel's column of captions, right to left beside each input.
    std::vector<Caption> panel = {
        Beside("job list", QStringLiteral("الوظيفة"), control("job lists"), kColumnRight, 16,
               panelPlace),
        Beside("echelonBox", QStringLiteral("الدرجة"), control("echelonBox"), kColumnRight, 16,
               kYearsPlace.adjusted(0, 2, 0, -3)),
        Beside("familyStatusList", QStringLiteral("الحالة العائلية"), control("familyStatusList"),
               kColumnRight, 16, panelPlace),
        Beside("spouseWorkList", QStringLiteral("الأجر الوحيد"), control("spouseWorkList"),
               kColumnRight, 16, singlePlace),
        Beside("childrenBox", QStringLiteral("عدد الأطفال"), control("childrenBox"), kColumnRight,
               16, familyPlace),
        Beside("olderChildrenBox", QStringLiteral("منهم أكبر من 10 سنة"),
               control("olderChildrenBox"), control("childrenBox").left() - 6, 16, familyPlace),
        Beside("higherPostBox", QStringLiteral("منصب عالي"), control("higherPostBox"), kColumnRight,
               16, higherPostPlace),
        Beside("higherPostBox points", QStringLiteral("نقطة"), QRect(376, 251, 1, 24),
               control("higherPostBox").left() - 6, 16, higherPostPlace),
        Beside("publicYearsBox", QStringLiteral("خبرة سابقة في القطاع العام"),
               control("publicYearsBox"), kColumnRight, 16, panelPlace),
        Beside("otherYearsBox", QStringLiteral("ق. أخرى"), control("otherYearsBox"),
               control("publicYearsBox").left() - 6, 16, panelPlace),
        Beside("absenceBox", QStringLiteral("عدد أيام الغياب"), control("absenceBox"), kColumnRight,
               16, panelPlace),
        Beside("mutualList", QStringLiteral("التعاضدية"), control("mutualList"),
               control("absenceBox").left() - 6, 16, panelPlace),
    };
    // Places and draws at the window's size; the same painter must draw what it placed.
    CaptionPainter gold(kWindow, kGoldCaption);
    // One size for the whole column, the largest at which every caption fits.
    gold.PlaceAtOneSize(panel, 16);

    // Left panel: the headings of the two results, centred over their wells.
    Caption net;
    net.name = "net pay heading";
    net.text = QStringLiteral("الأجر الشهري الصافي");
    net.anchorX = 159;
    net.align = Qt::AlignHCenter;
    net.rowCentre = 164;
    net.minX = 30;
    net.maxX = 288;
    net.maxPx = 24;
    // A copy of the net heading keeps its centring and changes only what differs.
    Caption bonus = net;
    bonus.name = "bonus heading";
    bonus.text = QStringLiteral("المردودية كل ثلاثي");
    bonus.anchorX = 111;
    bonus.rowCentre = 264;
    bonus.minX = 31;
    bonus.maxX = 191;
    bonus.maxPx = 21;
    gold.Place(net);
    gold.Place(bonus);

    // Bottom band: the mark, "من" and the ceiling.
    Caption mark = Beside("markBox", QStringLiteral("نقطة المردودية"), control("markBox"), 664, 16);
    gold.Place(mark);
    // "من" as large as the mark's caption, a gap from the ceiling and from the box.
    Caption of =
        Beside("من", QStringLiteral("من"), QRect(control("ceilingLabel").right(), 368, 1, 21),
               control("markBox").left() - 5, 16);
    gold.Place(of);

    // Every caption, placed, is checked here against every control and then drawn below.
    std::vector<Caption> all = panel;
    all.push_back(net);
    all.push_back(bonus);
    all.push_back(mark);
    all.push_back(of);
    problems << gold.Check(all, MainControls());

    MainWindowArt art;
    art.bare = PaintBare();
    // A deep copy: drawing on the background leaves bare unchanged, which the difference check and
    // the years patch rely on.
    art.background = art.bare.copy();
    {
        QPainter p(&art.background);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawTitle(p);
        // The category's well belongs to the input panel: the blank panel
        // inputPanelCover hides it with the captions.
        DrawInlay(p, QRectF(350, 127, 102, 24), 6, QColor(26, 12, 4), QColor(44, 22, 8));
        DrawPlaque(p, QRectF(control("exitSpot")).adjusted(3, 4, -3, -4), QStringLiteral("خروج"));
        DrawPlaque(p, QRectF(control("detailsSpot")).adjusted(4, 4, -4, -4),
                   QStringLiteral("تفصيل"));
        // Draws at the sizes and positions chosen by the Place calls above.
        for (const Caption& c : all) gold.Draw(p, c);
    }

    // The plaque of the details spot, its shadow included, must vanish under
    // its cover.
    const QRect details = cover("detailsCover");
    // Compares the two pictures in a region 30 px wider on each side than the cover, (−13, 320,
    // 198, 120), so a shadow spilling out is found.
    const QRect changed =
        DifferenceBounds(art.background, art.bare, details.adjusted(-30, -30, 30, 30));
    if (!details.contains(changed))
        problems << QStringLiteral("the details plaque reaches outside its cover");

    // "سنوات العمل" in the place of the echelon caption, on the same wood, the
    // same size and on the same baseline.
    art.captionYears = art.bare.copy(kYearsPlace);
    {
        // The echelon caption after PlaceAtOneSize, so the new words get the column's size and
        // baseline; the shifts below move its window coordinates into the patch's, e.g. anchor 629
        // becomes 84.
        Caption years = panel[1];
        years.name = "caption_years";
        years.text = QStringLiteral("سنوات العمل");
        years.anchorX -= kYearsPlace.left();
        years.baseline -= kYearsPlace.top();
        years.minX -= kYearsPlace.left();
        years.maxX -= kYearsPlace.left();
        CaptionPainter local(kYearsPlace.size(), kGoldCaption);
        // A transparent layer of its own, so OpaqueBounds sees only the letters and not the wood.
        QImage alone(kYearsPlace.size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        {
            QPainter p(&alone);
            local.Draw(p, years);
        }
        // The letters must keep a 1-px margin: inside (1, 1, 86, 25) of the 88 × 27 patch.
        if (!QRect(1, 1, kYearsPlace.width() - 2, kYearsPlace.height() - 2)
                 .contains(OpaqueBounds(alone)))
            problems << QStringLiteral("caption_years: the words reach the edge of the picture");
        // The letters are laid over the wood only after the check.
        QPainter p(&art.captionYears);
        p.drawImage(0, 0, alone);
    }
    return art;
}

QImage PaintInputTexture()
{
    // Light maple with a fine grain. Every term is periodic over the tile, so
    // the boxes can repeat it in both directions without a seam.
    const QSize size(64, 24);
    // RGB32 with qRgb gives every pixel full alpha, so the tile is opaque.
    QImage img(size, QImage::Format_RGB32);
    const QColor dark(206, 176, 118), light(250, 238, 206);
    const float twoPi = 6.2831853f;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The two sine waves have periods of 64 and 32 px, both of which divide the tile's
            // width.
            const float wave = 0.12f * std::sin(twoPi * x / 64.0f) +
                               0.06f * std::sin(twoPi * 2 * x / 64.0f + 1.3f);
            // Two ring cycles over the 24 rows, bent sideways by the wave.
            const float rings = 0.5f + 0.5f * std::sin(twoPi * (2.0f * y / 24.0f + wave));
            const float cloud = Fbm(x / 16.0f, y / 6.0f, 2, 5, 4, 4);
            const float fibre = Fbm(x / 16.0f, y / 1.0f, 2, 9, 4, 24) - 0.5f;
            // The sixth power narrows the dark rings to thin bands: with no cloud and no fibre, t
            // is 0.80 between rings and 0.64 at a ring's peak.
            const float t =
                0.80f - 0.16f * std::pow(rings, 6.0f) + 0.20f * (cloud - 0.5f) + 0.30f * fibre;
            const QColor c = Mix(dark, light, t);
            img.setPixel(x, y, qRgb(c.red(), c.green(), c.blue()));
        }
    }
    return img;
}

QImage PaintDialogFace(QStringList& problems)
{
    // Everything outside the rounded outline stays transparent.
    const QSize size(388, 221);
    // Fields and the controls with their own captions (left, top, width, height).
    const std::vector<NamedRect> controls = {
        {"employerBox", QRect(25, 26, 274, 21)}, {"nameBox", QRect(25, 54, 240, 21)},
        {"jobTitleBox", QRect(25, 82, 274, 21)}, {"documentList", QRect(25, 109, 80, 21)},
        {"bonusBox", QRect(262, 109, 94, 17)},   {"confirmButton", QRect(146, 167, 91, 33)},
    };
    const auto place = [&](const char* name) {
        for (const auto& [n, r] : controls)
            if (n == QLatin1String(name)) return r;
        // Looks only in this dialog's own list, not in MainControls.
        qFatal("no control %s", name);
    };
    // The right end of the dialog's column of captions.
    const qreal right = 371;
    std::vector<Caption> captions = {
        Beside("employerBox", QStringLiteral("المؤسسة"), place("employerBox"), right, 16),
        Beside("nameBox", QStringLiteral("الاسم و اللقب"), place("nameBox"), right, 16),
        Beside("jobTitleBox", QStringLiteral("الوظيفة"), place("jobTitleBox"), right, 16),
    };
    // The right limit 0 is replaced: this caption is left-aligned at 104 + 6 = 110 and may reach
    // 262 − 6 = 256, the bonus box less 6 px.
    Caption document =
        Beside("documentList", QStringLiteral("الوثيقة"), place("documentList"), 0, 16);
    document.align = Qt::AlignLeft;
    document.anchorX = place("documentList").right() + 6;
    document.maxX = place("bonusBox").left() - 6;
    captions.push_back(document);

    CaptionPainter gold(size, kGoldCaption);
    gold.PlaceAtOneSize(captions, 16);
    problems << gold.Check(captions, controls);

    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by half a pixel so the outline's edges fall on pixel centres.
    const QRectF outline(0.5, 0.5, size.width() - 1, size.height() - 1);
    const QPainterPath shape = Rounded(outline, 24);
    FillWood(p, shape, kFrameWood);
    DrawGoldFrame(p, outline, 24, 4);
    // The board spans 12..376 and 14..142, round every captioned field; the button below it at row
    // 167 stays on the frame.
    const QRectF well(12, 14, size.width() - 24, 128);
    DrawPanel(p, well, kPanelWood);
    // Rules and rosettes either side of the button.
    const QRect button = place("confirmButton");
    // The button's centre row is (167 + 199) / 2 = 183, plus 0.5: 183.5.
    const qreal y = button.center().y() + 0.5;
    DrawRule(p, QPointF(30, y), QPointF(button.left() - 20, y));
    DrawRule(p, QPointF(button.right() + 20, y), QPointF(size.width() - 30, y));
    // Rules stop 20 px from the button (126 and 256) and the rosettes sit 14 px from it (132 and
    // 250); with r = 7 their petals reach 6 px past the rule ends.
    DrawRosette(p, QPointF(button.left() - 14, y), 7);
    DrawRosette(p, QPointF(button.right() + 14, y), 7);
    // Captions go last so they lie over the wood, the board and its moulding.
    for (const Caption& c : captions) gold.Draw(p, c);
    return img;
}

}  // namespace assetgen
