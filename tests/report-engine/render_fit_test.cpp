// A text keeps its designed size when its line fits the cell's width, and is
// drawn smaller, never cut at the cell's edges, only when it is too wide.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "render.h"

namespace tolvo::report {
namespace {

constexpr int kScale = 4;  // pixels per unit

// The pixels of the cell that hold ink.
QRect InkBox(const PreparedItem& cell)
{
    PreparedPage page;
    page.items.push_back(cell);
    QImage img(int(cell.rect.right() + 4) * kScale, int(cell.rect.bottom() + 4) * kScale,
               QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);  // 96 dpi, the page's unit
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.scale(kScale, kScale);
        renderPage(p, page);
    }
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

PreparedItem Cell(double width, double height, double pointSize, const QString& text, bool rtl)
{
    PreparedItem it;
    it.rect = QRectF(10, 10, width, height);
    it.text = text;
    it.fontFamily = QStringLiteral("Arial");
    it.fontSize = pointSize;
    it.bold = true;
    it.halign = rtl ? HAlign::Center : HAlign::Right;
    it.valign = VAlign::Center;
    it.rtl = rtl;
    return it;
}

struct FitCase {
    const char* what;
    double width, height, pointSize;
    const char* text;
    bool rtl;
    bool shrinks;
};

TEST(RenderFit, OnlyATooWideTextIsDrawnSmaller)
{
    const FitCase cases[] = {
        // Identity cells: the line is taller than the 18.90-unit cell but fits its width.
        {"category", 102.05, 18.90, 12, "الصنف : 13", false, false},
        {"echelon", 143.62, 18.90, 12, "الدرجة : 5", false, false},
        // The statement's column headings: 18 pt in 26.46 units.
        {"monthly heading", 188.98, 26.46, 18, "الشهري", true, false},
        {"short amount", 188.98, 22.68, 12, "5,220.00  ", false, false},
        {"experience sum on a yearly cell", 188.98, 22.68, 12,
         "186,239.52  =  60,419.52 + 125,820.00  ", false, true},
        {"long employer", 275.91, 18.90, 15,
         "مركز التكوين المهني والتمهين الشهيد بن عبد الله محمد الأمين", true, true},
    };
    for (const FitCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const PreparedItem cell = Cell(c.width, c.height, c.pointSize, text, c.rtl);
        const QRect fitted = InkBox(cell);
        // The same text in a cell roomy enough for it, at its designed size.
        const QRect roomy = InkBox(Cell(2000, 200, c.pointSize, text, c.rtl));
        ASSERT_FALSE(fitted.isEmpty()) << c.what;
        if (c.shrinks) {
            EXPECT_LT(fitted.width(), roomy.width() * 0.95) << c.what;
            EXPECT_LT(fitted.height(), roomy.height()) << c.what;
            // Smaller, so nothing is cut at the cell's top and bottom edges.
            EXPECT_GT(fitted.top(), int(cell.rect.top() * kScale) + kScale) << c.what;
            EXPECT_LT(fitted.bottom(), int(cell.rect.bottom() * kScale) - kScale) << c.what;
        } else {
            // The same letters, whole (a pixel of difference is where they fall on the grid).
            EXPECT_NEAR(fitted.width(), roomy.width(), 2) << c.what;
            EXPECT_NEAR(fitted.height(), roomy.height(), 2) << c.what;
        }
    }
}

}  // namespace
}  // namespace tolvo::report
