// The two documents laid out from named values: places, final texts, looks,
// drawing order and the cover rules.
#include <gtest/gtest.h>

#include "fixture.h"

namespace tolvo::report {
namespace {

using test::FillMonth;
using test::FillYear;
using test::Item;
using test::PointSettings;

// Fixture holding one slip built from the monthly template with point settings and FillMonth's
// values. Tests change values with setValue and call prepare again, so every value set earlier in
// a test carries into the next prepare.
class SlipLayout : public ::testing::Test {
protected:
    SlipLayout() : slip(TemplatePath(DocumentKind::MonthlySlip))
    {
        slip.setNumberSettings(PointSettings());
        FillMonth(slip);
    }
    // The defaults stand in for the dialog's month and year answers; empty strings mean nothing
    // was chosen.
    PreparedReport prepare(const QString& month = QStringLiteral("جانفي"),
                           const QString& year = QStringLiteral("2024"))
    {
        return slip.prepare({month, year});
    }
    Report slip;
};

// Expected rectangle, in template units, and expected text of one named item.
struct Cell {
    const char* name;
    double x, y, w, h;
    const char* text;  // nullptr: not checked
};

// A missing item comes back from Item as a default item, so its rect check fails as well as the
// recorded failure; a null text skips the text check.
void ExpectCells(const PreparedReport& r, const std::vector<Cell>& cells)
{
    for (const Cell& c : cells) {
        const PreparedItem& it = Item(r, QString::fromLatin1(c.name));
        EXPECT_EQ(it.rect, QRectF(c.x, c.y, c.w, c.h)) << c.name;
        if (c.text) {
            EXPECT_EQ(it.text.toStdString(), c.text) << c.name;
        }
    }
}

TEST_F(SlipLayout, KeyCellsHoldTheirFormattedValuesInPlace)
{
    const PreparedReport r = prepare();
    ASSERT_EQ(r.pages.size(), 1);
    ExpectCells(r,
                {
                    {"Memo27", 647.06, 22.68, 41.57, 18.90, "1"},
                    {"Memo50", 170.08, 177.64, 173.86, 41.57, " شهر : جانفي 2024"},
                    {"Memo51", 604.72, 79.37, 143.62, 64.25,
                     "وزارة التـكــويـــــــن\nو التعليــم المهنييـــن"},
                    {"Memo3", 474.56, 332.69, 102.05, 18.90, "الصنف : 13"},
                    {"Memo4", 325.38, 332.71, 143.62, 18.90, "الدرجة : 5"},
                    {"Memo6", 70.80, 403.77, 377.95, 34.02, " 36,696.75"},
                    {"Memo7", 70.69, 437.79, 377.95, 22.68, "10,174.69  =  1,000.50 + 9,174.19  "},
                    {"Memo44", 448.63, 573.85, 260.79, 22.68,
                     "منحة المنصب العالي  و منحة الحرب التحريرية "},
                    {"Memo45", 70.68, 573.85, 377.95, 22.68, "4,500.00 = 1,500.00 + 3,000.00  "},
                    {"Memo41", 70.69, 751.00, 377.95, 22.68, "0.00  "},
                    // The absence amount has no display format: printed as set.
                    {"Memo43", 70.69, 804.43, 377.95, 23.06, "2861.35  "},
                    {"Memo48", 544.25, 806.80, 60.47, 18.90, "(3)"},
                    {"Memo53", 448.87, 827.51, 260.41, 22.68, " علاوة تحسين الأداء 40/20.00"},
                    {"Memo54", 70.68, 827.51, 377.95, 22.68, "7,596.44  "},
                    {"Memo33", 70.69, 849.59, 377.95, 45.35, "64,608.08 دج"},
                    {"Picture6", 569.47, 407.17, 113.00, 30.00, nullptr},
                    {"Picture11", 469.21, 854.80, 217.00, 36.00, nullptr},
                    {"Picture3", 71.19, 806.72, 376.84, 22.68, nullptr},
                });

    // The net cell is checked for its full look: font, size, bold, both alignments, right-to-left,
    // frame and no fill.
    const PreparedItem& net = Item(r, "Memo33");
    EXPECT_EQ(net.fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(net.fontSize, 20.25);
    EXPECT_TRUE(net.bold);
    EXPECT_EQ(net.halign, HAlign::Center);
    EXPECT_EQ(net.valign, VAlign::Center);
    EXPECT_TRUE(net.rtl);
    EXPECT_TRUE(net.frame);
    EXPECT_FALSE(net.hasFill);

    const PreparedItem& gross = Item(r, "Memo31");
    EXPECT_EQ(gross.text, QStringLiteral("85,840.76  "));
    EXPECT_EQ(gross.halign, HAlign::Left);
    EXPECT_TRUE(gross.hasFill);
    // Colours are compared as 32-bit ARGB values with alpha in the top byte.
    EXPECT_EQ(gross.fillColor, 0xFFF2FFF2u);

    EXPECT_EQ(Item(r, "Memo8").fillColor, 0xFFC0C0C0u);
    EXPECT_EQ(Item(r, "Memo27").textColor, 0xFFFFFFFFu);
    EXPECT_FALSE(Item(r, "Memo7").rtl);
    EXPECT_TRUE(Item(r, "Picture6").transparent);
    EXPECT_FALSE(Item(r, "Picture7").transparent);
}

// Prepares three times, with a short name, a long name and an empty one. The right edge, top and
// height must not move, while the width grows with the text.
TEST_F(SlipLayout, NameCellTakesTheWidthOfItsTextWithTheRightEdgeFixed)
{
    slip.setValue("np", std::string("علي"));
    const QRectF shortName = Item(prepare(), "Memo1").rect;
    slip.setValue("np", std::string("بن عبد الله محمد الأمين بن عبد القادر"));
    const PreparedReport r = prepare();
    const PreparedItem& name = Item(r, "Memo1");
    slip.setValue("np", std::string());
    const QRectF empty = Item(prepare(), "Memo1").rect;

    for (const QRectF& rect : {shortName, name.rect, empty}) {
        EXPECT_NEAR(rect.right(), 577.92, 1e-9);
        EXPECT_EQ(rect.top(), 264.65);
        EXPECT_EQ(rect.height(), 30.24);
    }
    // An empty name leaves only the 4 units of side insets.
    EXPECT_NEAR(empty.width(), 4.0, 1e-9);  // the two side insets
    EXPECT_GT(shortName.width(), 4.0 + 10);
    EXPECT_GT(name.rect.width(), shortName.width() + 100);
    EXPECT_LT(name.rect.width(), 521.58);
    EXPECT_FALSE(name.wordWrap);
    EXPECT_EQ(name.text, QStringLiteral("بن عبد الله محمد الأمين بن عبد القادر"));
}

// An integer 0 prints as "0" in the bonus line, and a non-number amount comes back unchanged.
TEST_F(SlipLayout, DialogAnswersAndIntegerValuesPrintAsTexts)
{
    slip.setValue("R", 0LL);
    slip.setValue("pr", std::string("xxXXXxx"));
    // Empty month and year answers make Memo50 end with the separator and a space only.
    const PreparedReport r = prepare(QString(), QString());
    // No month chosen and no year: " شهر : ", nothing, a space, nothing.
    EXPECT_EQ(Item(r, "Memo50").text, QStringLiteral(" شهر :  "));
    EXPECT_EQ(Item(r, "Memo53").text, QStringLiteral(" علاوة تحسين الأداء 40/0"));
    EXPECT_EQ(Item(r, "Memo54").text, QStringLiteral("xxXXXxx  "));
}

TEST_F(SlipLayout, ValuesStayUntilSetAgainAndNamesIgnoreCase)
{
    slip.setValue("NET", std::string("1.5"));
    // "NET" sets the value read as [net], and the stored "1.5" is formatted only when prepared.
    EXPECT_EQ(Item(prepare(), "Memo33").text, QStringLiteral("1.50 دج"));
    ASSERT_TRUE(slip.value("Net"));
    // The value is kept as the exact std::string that was set, under any casing of its name.
    EXPECT_EQ(std::get<std::string>(*slip.value("net")), "1.5");
    slip.setValue("rr", 1LL);
    EXPECT_EQ(std::get<long long>(*slip.value("RR")), 1);
    EXPECT_FALSE(slip.value("nothing"));
    // Clearing the declared-variable list leaves the named values alone.
    slip.declareVariable("extra", std::string("x"));
    EXPECT_EQ(slip.declaredVariables().size(), 1u);
    slip.clearDeclaredVariables();
    EXPECT_TRUE(slip.declaredVariables().empty());
    EXPECT_EQ(Item(prepare(), "Memo33").text, QStringLiteral("1.50 دج"));
}

TEST_F(SlipLayout, PageHasBackgroundFrameAndCoversLast)
{
    const PreparedReport r = prepare();
    const PreparedPage& page = r.pages.front();
    // Page size in template units, compared to 0.01.
    EXPECT_NEAR(page.widthUnits(), 774.80, 0.01);
    EXPECT_NEAR(page.heightUnits(), 1103.62, 0.01);
    ASSERT_GE(page.items.size(), 2);
    const PreparedItem& bg = page.items[0];
    EXPECT_EQ(bg.kind, PreparedItem::Kind::Picture);
    EXPECT_EQ(bg.mode, PictureMode::Stretch);
    EXPECT_EQ(bg.image, QStringLiteral(":/assets/slip_background.png"));
    // Item 0 is the background picture stretched over the whole page.
    EXPECT_EQ(bg.rect, QRectF(0, 0, page.widthUnits(), page.heightUnits()));
    const PreparedItem& frame = page.items[1];
    EXPECT_TRUE(frame.frame);
    // Item 1 is a frame over the same full-page rectangle, so the page holds the template's
    // objects plus these two items.
    EXPECT_EQ(frame.rect, bg.rect);

    // Every object of the template, each once; the covers after every cell.
    const ReportTemplate& t = slip.reportTemplate();
    EXPECT_EQ(page.items.size(), t.objects.size() + 2);
    // firstCover starts at the item count, so if no cover is found the later check that it lies
    // below the count fails.
    qsizetype lastMemo = -1, firstCover = page.items.size();
    for (qsizetype i = 0; i < page.items.size(); ++i) {
        const QString& name = page.items[i].name;
        if (name.startsWith(QLatin1String("Memo"), Qt::CaseInsensitive)) lastMemo = i;
        if (QStringList{"Picture1", "Picture2", "Picture3", "Picture4"}.contains(name))
            firstCover = std::min(firstCover, i);
    }
    EXPECT_LT(lastMemo, firstCover);
    EXPECT_LT(firstCover, page.items.size());
}

// The cells' texts are gone when `hidden`, there otherwise; frames stay.
void ExpectHidden(const PreparedReport& r, std::initializer_list<const char*> cells, bool hidden,
                  const std::string& what)
{
    // Reports each cell with the case label and the text it actually holds.
    for (const char* name : cells) {
        const PreparedItem& cell = Item(r, QString::fromLatin1(name));
        EXPECT_EQ(cell.text.isEmpty(), hidden)
            << name << " " << what << ": " << cell.text.toStdString();
        // Memo48 is the only checked cell expected to have no frame; all the others keep theirs
        // whether hidden or not.
        EXPECT_EQ(cell.frame, std::string_view(name) != "Memo48") << name;
    }
}

// Values of "abss" and "rr", and whether the absence covers (Picture2, Picture3) and bonus covers
// (Picture1, Picture4) should show.
struct CoverCase {
    Value abss;
    Value rr;
    bool absenceCovered;
    bool bonusCovered;
};

TEST(CoverRules, SlipCoversAbsenceAndBonusRows)
{
    // Absence is covered when "abss" is empty or reads as zero ("0", "(0)", " (0) ", "(0.00)"),
    // not for "(12)", "(1)" or "abc". The bonus is covered only when "rr" equals 1, as an integer
    // or as the text "1"; 2, "x" and "" do not cover it.
    const CoverCase cases[] = {
        {std::string("(0)"), 0LL, true, false},
        {std::string(""), 1LL, true, true},
        {std::string("(12)"), 0LL, false, false},
        {std::string("(1)"), 1LL, false, true},
        {std::string("0"), std::string("1"), true, true},
        {std::string(" (0) "), 2LL, true, false},
        {std::string("(0.00)"), std::string("x"), true, false},
        {std::string("abc"), std::string(""), false, false},
    };
    for (const CoverCase& c : cases) {
        // A fresh report for each case, so no value carries over from the case before.
        Report slip(TemplatePath(DocumentKind::MonthlySlip));
        slip.setNumberSettings(PointSettings());
        FillMonth(slip);
        slip.setValue("abss", c.abss);
        slip.setValue("rr", c.rr);
        const PreparedReport r = slip.prepare({});
        const std::string what =
            ValueText(c.abss).toStdString() + " / " + ValueText(c.rr).toStdString();
        EXPECT_EQ(Item(r, "Picture2").visible, c.absenceCovered) << what;
        EXPECT_EQ(Item(r, "Picture3").visible, c.absenceCovered) << what;
        EXPECT_EQ(Item(r, "Picture1").visible, c.bonusCovered) << what;
        EXPECT_EQ(Item(r, "Picture4").visible, c.bonusCovered) << what;
        // A covered cell keeps its place and frame but has no text at all.
        EXPECT_EQ(Item(r, "Memo33").rect.top(), 849.59) << what;
        ExpectHidden(r, {"Memo23", "Memo48", "Memo43"}, c.absenceCovered, what);
        ExpectHidden(r, {"Memo53", "Memo54"}, c.bonusCovered, what);
        EXPECT_FALSE(Item(r, "Memo33").text.isEmpty()) << what;
    }
}

TEST(CoverRules, UnsetValuesReadAsEmptyText)
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    // Nothing is filled, so every name is unset.
    const PreparedReport r = slip.prepare({});
    EXPECT_TRUE(Item(r, "Picture2").visible);  // '' = ''
    EXPECT_FALSE(Item(r, "Picture1").visible);  // '' is not 1
}

// Only the covers are checked, so neither number settings nor FillYear are set up. The bonus
// covers follow "rr" == 1 across three columns, while the net cells in Memo65, Memo33 and Memo64
// always keep their text.
TEST(CoverRules, StatementCoversTheBonusRowInThreeColumns)
{
    for (long long rr : {0LL, 1LL}) {
        Report statement(TemplatePath(DocumentKind::AnnualStatement));
        FillMonth(statement);
        statement.setValue("rr", rr);
        const PreparedReport r = statement.prepare({});
        for (const char* cover : {"Picture1", "Picture4", "Picture2"})
            EXPECT_EQ(Item(r, cover).visible, rr == 1) << cover;
        ExpectHidden(r, {"Memo53", "Memo54", "Memo67"}, rr == 1, "rr " + std::to_string(rr));
        ExpectHidden(r, {"Memo65", "Memo33", "Memo64"}, false, "rr " + std::to_string(rr));
        // The statement has no Picture3 at all.
        EXPECT_FALSE(r.pages.front().find("Picture3"));
    }
}

TEST(StatementLayout, TwoAmountColumnsAndTheYearLine)
{
    Report statement(TemplatePath(DocumentKind::AnnualStatement));
    statement.setNumberSettings(PointSettings());
    FillMonth(statement);
    FillYear(statement);
    // The month answer is passed but unused; the statement's heading line shows only the year.
    const PreparedReport r = statement.prepare({QStringLiteral("ignored"), QStringLiteral("2024")});
    ExpectCells(
        r, {
               {"Memo50", 170.08, 177.64, 173.86, 41.57, "  سنـة :  2024"},
               {"Memo35", 259.79, 408.41, 188.98, 26.46, "الشهري"},
               {"Memo36", 69.81, 408.19, 188.98, 26.46, "السنوي"},
               {"Memo6", 259.77, 434.77, 188.98, 34.02, " 36,696.75"},
               {"Memo43", 70.25, 434.65, 188.98, 34.02, " 440,361.00"},
               {"Memo47", 70.14, 468.66, 188.98, 22.68, "122,096.28  =  12,006.00 + 110,090.28  "},
               {"Memo66", 70.13, 604.72, 188.98, 22.68, "54,000.00 = 18,000.00 + 36,000.00  "},
               {"Memo67", 70.13, 834.39, 188.98, 22.68, "182,314.56  "},
               {"Memo33", 259.66, 856.59, 188.98, 45.35, "64,608.08 دج"},
               {"Memo65", 70.14, 856.46, 188.98, 45.35, "957,225.36 دج"},
               {"Picture11", 469.21, 861.80, 217.00, 36.00, nullptr},
               {"Picture2", 70.64, 835.65, 187.98, 22.68, nullptr},
           });
    // Stored without a colour, the monthly heading prints black like the yearly one.
    EXPECT_EQ(Item(r, "Memo35").textColor, 0xFF000000u);
    EXPECT_EQ(Item(r, "Memo35").fillColor, 0xFFF0F0F0u);
    EXPECT_EQ(Item(r, "Memo8").fillColor, 0xFFCCCCCCu);
    // The monthly amount cell is right-aligned on the statement, where the slip's gross cell is
    // left-aligned.
    EXPECT_EQ(Item(r, "Memo6").halign, HAlign::Right);
    EXPECT_EQ(Item(r, "Memo65").fontSize, 20.25);
    EXPECT_EQ(r.pages.front().items.front().image,
              QStringLiteral(":/assets/statement_background.png"));
    // No absence row on the statement.
    EXPECT_FALSE(r.pages.front().find("Memo23"));
}

}  // namespace
}  // namespace tolvo::report
