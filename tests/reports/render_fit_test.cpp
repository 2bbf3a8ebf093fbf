// A text too long for its cell is drawn smaller, never cut at the cell's edges.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "render.h"

namespace tolvo::report {
namespace {

constexpr int kScale = 4;  // pixels per unit

// Rows of the cell (in pixels) that hold ink.
std::pair<int, int> InkRows(const PreparedItem& cell)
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
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

PreparedItem AmountCell(double width, const QString& text)
{
    PreparedItem it;
    it.name = QStringLiteral("Memo47");
    it.rect = QRectF(10, 10, width, 22.68);
    it.text = text;
    it.fontFamily = QStringLiteral("Arial");
    it.fontSize = 12;
    it.bold = true;
    it.halign = HAlign::Right;
    it.valign = VAlign::Center;
    return it;
}

TEST(RenderFit, LongTextShrinksInsideTheCellShortTextKeepsItsSize)
{
    const QString longLine = QStringLiteral("186,239.52  =  60,419.52 + 125,820.00  ");
    const QString shortLine = QStringLiteral("5,220.00  ");
    for (const QString& text : {longLine, shortLine}) {
        const PreparedItem cell = AmountCell(188.98, text);
        const auto [first, last] = InkRows(cell);
        ASSERT_GE(first, 0) << text.toStdString();
        // Ink stays clear of the top and bottom edges: nothing was cut off.
        EXPECT_GT(first, int(cell.rect.top() * kScale) + kScale) << text.toStdString();
        EXPECT_LT(last, int(cell.rect.bottom() * kScale) - kScale) << text.toStdString();
    }
    // The short line is drawn at its own size: as tall as in a wide cell.
    const auto narrow = InkRows(AmountCell(188.98, shortLine));
    const auto wide = InkRows(AmountCell(600, shortLine));
    EXPECT_EQ(narrow.second - narrow.first, wide.second - wide.first);
    // The long line is smaller than it would be in a cell wide enough for it.
    const auto fitted = InkRows(AmountCell(188.98, longLine));
    const auto roomy = InkRows(AmountCell(600, longLine));
    EXPECT_LT(fitted.second - fitted.first, roomy.second - roomy.first);
}

}  // namespace
}  // namespace tolvo::report
