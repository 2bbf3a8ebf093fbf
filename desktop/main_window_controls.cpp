/*
 * Builds every child widget of the main window's 682 x 456 panel at fixed pixel places and returns
 * their pointers in one MainWindowControls value. Small local lambdas create each kind of control
 * with its parent, place and common settings, so each control is one call followed by its own
 * look. Creation order is stacking order: the background first, then labels, tickers, covers and
 * amounts, and the inputs and job lists last, on top. Input limits come from `view` and the
 * InputBounds constants, and one empty job list is made for each entry of `view.jobLists`.
 */
#include "main_window_controls.h"

#include <QLabel>

#include <array>
#include <tuple>

#include "amount_label.h"
#include "controls/controls.h"
#include "hotspot.h"
#include "main_window_parts.h"
#include "main_window_texts.h"
#include "pictures.h"
#include "screen.h"

namespace tolvo::ui {

using main_window::ArialFont;
using main_window::TahomaFont;
using main_window::Utf8;

namespace {

// Changes only the WindowText role of a copy of the widget's palette, so every other role stays as
// it was.
void SetTextColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

}  // namespace

// Thirteen objects: the pictures, covers, the category, heading and net-pay labels and the three
// tickers. The inputs, both hot spots, the ceiling label and the estimate are not in it. Before
// BuildMainWindowControls has run, every entry is nullptr.
std::vector<QObject*> MainWindowControls::dragSources() const
{
    return {background,        detailsCover,    higherPostCover, yearsCaption, familyCover,
            singleSalaryCover, inputPanelCover, categoryLabel,   corpsHeading, netPayLabel,
            creditsTicker,     rightBanner,     leftBanner};
}

MainWindowControls BuildMainWindowControls(QWidget* client, const tolvo::ScreenView& view)
{
    MainWindowControls c;
    // Writes the new label into the caller's field through the reference, so `c` holds it. The
    // pixmap is asked for at the label's own size and scaled contents keep it filling the
    // rectangle.
    auto picture = [client](QLabel*& label, const QRect& place, const char* resource) {
        label = new QLabel(client);
        label->setGeometry(place);
        label->setScaledContents(true);
        label->setPixmap(LoadPicture(QString::fromLatin1(resource), place.size()));
        return label;
    };
    auto hotSpot = [client](HotSpot*& spot, const QRect& place) {
        spot = new HotSpot(client);
        spot->setGeometry(place);
    };
    // Only positioned, never sized here: a label either keeps the size its content gives or gets a
    // fixed size after this call. The translucent background lets the painted background show
    // around the text.
    auto label = [client](QLabel*& l, const QPoint& at) {
        l = new QLabel(client);
        l->move(at);
        l->setAttribute(Qt::WA_TranslucentBackground);
    };
    auto ticker = [client](Ticker*& t, const QRect& place) {
        t = new Ticker(client);
        t->setGeometry(place);
    };

    // Stacking: each control lies above the ones created before it.
    picture(c.background, {0, 0, 682, 456}, ":/assets/main_background.png");

    label(c.categoryLabel, {356, 130});
    c.categoryLabel->setFont(TahomaFont(13, true));
    SetTextColour(c.categoryLabel, QColor(236, 207, 4));

    // Lines scroll bottom to top; the empty strings are blank lines between the entries.
    ticker(c.creditsTicker, {227, 402, 234, 42});
    c.creditsTicker->setDirection(Ticker::Direction::BottomToTop);
    c.creditsTicker->setInterval(100);
    c.creditsTicker->setFont(TahomaFont(16, true));
    c.creditsTicker->setTextColor(QColor(0, 0, 128));
    c.creditsTicker->setShadowColor(QColor(255, 0, 0));
    c.creditsTicker->setExtruded(true);
    c.creditsTicker->setRaisedBevel(true);
    c.creditsTicker->setLines({QStringLiteral("Tolvo"), QString(),
                               QStringLiteral("contact@tolvo.example"), QString(),
                               QStringLiteral("Tel: +213 (0)21 00 00 00"),
                               QStringLiteral("Mob: +213 (0)555 00 00 00"), QString(), QString()});

    // The details cover, created later at {17, 350, 138, 60}, lies over the whole of this spot's
    // rectangle.
    hotSpot(c.detailsSpot, {25, 352, 99, 46});
    hotSpot(c.exitSpot, {22, 29, 77, 43});

    // Auto-sized, so only its top-left corner is set; with leading alignment the amount grows away
    // from x = 54.
    c.netPayLabel = new AmountLabel(Qt::AlignLeading | Qt::AlignVCenter, client);
    c.netPayLabel->move(54, 187);
    c.netPayLabel->setFont(ArialFont(32));
    c.netPayLabel->setEffect(EffectLabel::Effect::Sunken);
    c.netPayLabel->setLightColor(QColor(128, 0, 0));
    c.netPayLabel->setTextColor(QColor(255, 214, 102));
    c.netPayLabel->setAutoSize(true);

    // Each tuple holds a pointer to the field to fill, so the ticker lambda can write through `*t`
    // into `c`. Both banners sit on the bottom strip (y 432, height 24, ending at 456); only the
    // left one gets a single space as its second line.
    for (auto [t, place, line, spare] :
         {std::tuple{&c.rightBanner, QRect(483, 432, 199, 24), texts::TickerRight(), QString()},
          std::tuple{&c.leftBanner, QRect(0, 432, 199, 24), texts::TickerLeft(),
                     QStringLiteral(" ")}}) {
        ticker(*t, place);
        (*t)->setDirection(Ticker::Direction::LeftToRight);
        (*t)->setInterval(40);
        (*t)->setFont(TahomaFont(11, false));
        (*t)->setTextColor(QColor(255, 255, 0));
        (*t)->setLines({line, spare});
    }

    picture(c.detailsCover, {17, 350, 138, 60}, ":/assets/cover_details.png");
    picture(c.higherPostCover, {376, 247, 267, 29}, ":/assets/cover_higherpost.png");

    label(c.corpsHeading, {501, 29});
    c.corpsHeading->setFixedSize(153, 46);
    c.corpsHeading->setWordWrap(true);
    c.corpsHeading->setAlignment(Qt::AlignCenter);
    c.corpsHeading->setFont(TahomaFont(11, true, true));
    SetTextColour(c.corpsHeading, QColor(255, 236, 170));

    // The ceiling ends a gap before the painted "من" and keeps clear of the band's edge.
    label(c.ceilingLabel, {489, 373});
    c.ceilingLabel->setFixedSize(20, 16);
    // AlignAbsolute keeps "right" meaning the right edge even when the layout runs right to left.
    c.ceilingLabel->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    c.ceilingLabel->setFont(TahomaFont(12, true));
    SetTextColour(c.ceilingLabel, QColor(255, 236, 170));

    picture(c.yearsCaption, {545, 131, 88, 27}, ":/assets/caption_years.png");
    c.yearsCaption->hide();  // shown only by the contract-staff submenu
    picture(c.familyCover, {325, 185, 318, 61}, ":/assets/cover_family.png");
    picture(c.singleSalaryCover, {320, 190, 320, 21}, ":/assets/cover_single.png");
    // Created before the inputs, so the inputs lie above it and hiding them uncovers it.
    picture(c.inputPanelCover, {304, 82, 352, 264}, ":/assets/cover_panel.png");

    // Unlike the net pay, this amount has a fixed 148 x 44 box and is centred in it.
    c.estimateLabel = new AmountLabel(Qt::AlignCenter, client);
    c.estimateLabel->setGeometry(37, 286, 148, 44);
    c.estimateLabel->setFont(ArialFont(21));
    c.estimateLabel->setEffect(EffectLabel::Effect::Raised);
    c.estimateLabel->setLightColor(QColor(255, 0, 0));
    c.estimateLabel->setShadowColor(QColor(128, 128, 0));
    c.estimateLabel->setTextColor(QColor(255, 236, 170));

    // The inputs, the check box and the job lists lie above everything else.
    auto spin = [client](SpinBox*& s, const QRect& place, int max, bool typable) {
        s = new SpinBox(client);
        s->setGeometry(place);
        s->setMinValue(0);
        s->setMaxValue(max);
        s->setTypable(typable);
    };
    // The items in the order the situation model numbers them.
    auto list = [client](PickList*& p, const QRect& place, const auto& entries) {
        p = new PickList(client);
        p->setGeometry(place);
        for (std::string_view e : entries) p->addItem(Utf8(e));
    };
    // Every text box gets the yellow-on-black look and centred text; only the length limit
    // differs.
    auto edit = [client](TextBox*& e, const QRect& place, int maxLength) {
        e = new TextBox(TextBox::Look::YellowOnBlack, client);
        e->setGeometry(place);
        e->setMaxLength(maxLength);
        e->setAlignment(Qt::AlignCenter);
    };

    // The echelon's upper bound is the only limit taken from the view; the others are fixed
    // constants.
    spin(c.echelonBox, {474, 127, 50, 24}, view.echelonLimit, false);
    list(c.familyStatusList, {443, 157, 81, 24}, tolvo::kStatusItems);
    list(c.spouseWorkList, {440, 187, 84, 24}, tolvo::kSpouseItems);
    spin(c.childrenBox, {483, 217, 41, 24}, tolvo::InputBounds::kChildren, false);
    spin(c.olderChildrenBox, {316, 217, 40, 24}, tolvo::InputBounds::kChildren, true);
    edit(c.higherPostBox, {509, 251, 52, 24}, 5);
    spin(c.publicYearsBox, {419, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(c.otherYearsBox, {314, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(c.absenceBox, {482, 307, 42, 24}, tolvo::InputBounds::kAbsenceDays, true);
    list(c.mutualList, {314, 307, 42, 24}, tolvo::kMutualItems);
    c.martyrBox = new CheckBox(Utf8(texts::kMartyrCaption), client);
    c.martyrBox->setGeometry(591, 352, 63, 17);
    c.martyrBox->setTextColor(QColor(255, 236, 170));
    // Four characters: a mark with one decimal, "35.5", is typed whole.
    edit(c.markBox, {536, 368, 38, 21}, 4);

    // The job lists: the shared one, then each corps' own, as the screen numbers them.
    const QRect jobPlace(320, 95, 259, 24);
    // All job lists share one rectangle, so they stack and the one shown is whichever is not
    // hidden. Each is created with no items; its drop-down shows 11 rows when the view entry has a
    // corps and 15 otherwise.
    for (const tolvo::JobListView& shown : view.jobLists) {
        PickList*& p = c.jobLists.emplace_back();
        list(p, jobPlace, std::array<std::string_view, 0>{});
        p->setLook(PickList::Look::JobList);
        p->setDropDownWidth(323);
        p->setDropDownCount(shown.corps ? 11 : 15);
    }

    // The details spot after the mark in the Tab order. Qt orders only widgets
    // that take focus; the spot takes it while a job is shown.
    c.detailsSpot->setFocusPolicy(Qt::TabFocus);
    // The link is made from the mark box's focus proxy, the widget that actually receives focus
    // inside it. The policy is set back to NoFocus at once, so until a job is shown Tab passes
    // over the spot.
    QWidget::setTabOrder(c.markBox->focusProxy(), c.detailsSpot);
    c.detailsSpot->setFocusPolicy(Qt::NoFocus);
    return c;
}

}  // namespace tolvo::ui
