// The main window's look and the placement of its controls: the menu and its
// style, the pictures, labels, tickers and inputs, the rounded outline.
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainterPath>
#include <QShortcut>
#include <QTimer>

#include "amount_label.h"
#include "controls/controls.h"
#include "controls/look.h"
#include "conversion.h"
#include "explanation_tip.h"
#include "hotspot.h"
#include "main_window_parts.h"
#include "main_window_texts.h"
#include "pictures.h"

using namespace tolvo::ui;
using namespace tolvo::ui::main_window;
namespace texts = tolvo::ui::texts;

namespace {

constexpr int kCornerEllipse = 40;

QFont PixelFont(const QString& family, int px, bool bold, bool underline = false)
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QFont TahomaFont(int px, bool bold, bool underline = false)
{
    QFont f = PixelFont(QStringLiteral("Tahoma"), px, bold, underline);
    f.setFamilies(
        tolvo::ui::detail::installedFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans"),
                                              QStringLiteral("Noto Sans Arabic")}));
    return f;
}

QFont ArialFont(int px)
{
    QFont f = PixelFont(QStringLiteral("Arial"), px, false);
    f.setFamilies(
        tolvo::ui::detail::installedFamilies({QStringLiteral("Arial"), QStringLiteral("Noto Sans"),
                                              QStringLiteral("Noto Sans Arabic")}));
    return f;
}

void SetTextColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

}  // namespace

void MainWindow::BuildMenu()
{
    mainMenu = new QMenuBar(this);
    mainMenu->setNativeMenuBar(false);
    setMenuBar(mainMenu);
    // Styled before the entries exist, so that their sizes are measured once.
    StyleMenu();

    auto submenu = [](QWidget* parent, QMenu*& menu, const QString& caption) {
        menu = new QMenu(caption, parent);
        menu->setFont(TahomaFont(11, false));
        return menu;
    };
    // The blanks of a drop-down's entries pushed them right in a left-to-right
    // menu; in ours they would push them left, so the entries go without them.
    auto item = [this](QMenu* parent, QAction*& action, const QString& caption,
                       void (MainWindow::*handler)()) {
        action = parent->addAction(caption.trimmed());
        if (handler) connect(action, &QAction::triggered, this, handler);
    };

    mainMenu->addMenu(submenu(mainMenu, fileMenu, texts::FileMenuCaption()));
    item(fileMenu, exitEntry, texts::ExitCaption(), &MainWindow::onExitChosen);
    item(fileMenu, RegisterEntry, QStringLiteral("سجل الموظفين"), &MainWindow::OpenRegister);
    RulesEntry = fileMenu->addAction(RulesInForceCaption(rules_));
    RulesEntry->setEnabled(false);

    // The corps menus from the screen's layout table: a submenu goes into its
    // menu where its first entry comes.
    std::function<QMenu*(tolvo::CorpsMenu)> menuOf = [&](tolvo::CorpsMenu which) {
        QMenu*& menu = corpsMenus_[std::size_t(which)];
        if (menu) return menu;
        const tolvo::MenuLayout& layout = tolvo::LayoutOf(which);
        const QString caption = texts::Padded(layout.before, layout.words, layout.after);
        if (layout.parent == which) {
            mainMenu->addMenu(submenu(mainMenu, menu, caption));
        } else {
            QMenu* parent = menuOf(layout.parent);
            parent->addMenu(submenu(parent, menu, caption.trimmed()));
        }
        connect(menu, &QMenu::aboutToShow, this,
                [this, which] { ShowScreen(screen_.openMenu(which)); });
        return menu;
    };
    for (const tolvo::CorpsEntry& entry : tolvo::kCorpsEntries) {
        QAction* action = nullptr;
        item(menuOf(tolvo::MenuOf(entry, Rules())), action,
             texts::Padded(entry.before, entry.words), nullptr);
        connect(action, &QAction::triggered, this,
                [this, code = entry.code] { ShowScreen(screen_.chooseCorps(code)); });
        corpsEntries_.push_back(action);
    }
    for (const tolvo::MenuLayout& layout : tolvo::kMenus)
        menuOf(layout.menu);  // even one left empty
    // Whether the contract submenu was left without a choice is known only once
    // the menu has closed and any chosen entry has run.
    connect(corpsMenu(tolvo::CorpsMenu::Common), &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { ShowScreen(screen_.closeMenu()); }); });
}

void MainWindow::StyleMenu()
{
    // Warm office look: cream-to-maroon bar with bold yellow entries, parchment
    // drop-downs with brown text, light yellow under the mouse, orange when open.
    // The bar's entries keep clear of the window's rounded corners.
    mainMenu->setFont(TahomaFont(13, true));
    mainMenu->setStyleSheet(QStringLiteral(R"(
QMenuBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,247,231), stop:0.18 rgb(214,150,120), stop:1 rgb(128,0,0));
    border: none;
    padding: 0px %1px;
}
QMenuBar::item {
    color: rgb(255,255,0);
    background: transparent;
    padding: 3px 0px 4px 0px;
    margin: 0px;
}
QMenuBar::item:selected {
    color: rgb(189,132,8);
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,251,222), stop:1 rgb(255,231,150));
}
QMenuBar::item:pressed {
    color: rgb(255,255,0);
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(241,175,118), stop:1 rgb(243,144,65));
}
QMenu {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,247,231), stop:1 rgb(255,235,191));
    border: 1px solid rgb(174,126,36);
    color: rgb(174,126,36);
    padding: 2px;
}
QMenu::item {
    color: rgb(174,126,36);
    background: transparent;
    padding: 3px 14px 3px 14px;
}
QMenu::item:selected {
    color: rgb(189,132,8);
    font-weight: bold;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
                stop:0 rgb(255,251,222), stop:1 rgb(255,231,150));
    border: 1px solid rgb(231,189,84);
}
QMenu::right-arrow, QMenu::left-arrow {
    width: 8px;
    height: 8px;
}
)")
                                .arg(kCornerEllipse / 2));
}

void MainWindow::BuildControls()
{
    auto picture = [this](QLabel*& label, const QRect& place, const char* resource) {
        label = new QLabel(Client);
        label->setGeometry(place);
        label->setScaledContents(true);
        label->setPixmap(LoadPicture(QString::fromLatin1(resource), place.size()));
        return label;
    };
    auto hotSpot = [this](HotSpot*& spot, const QRect& place) {
        spot = new HotSpot(Client);
        spot->setGeometry(place);
    };
    auto label = [this](QLabel*& l, const QPoint& at) {
        l = new QLabel(Client);
        l->move(at);
        l->setAttribute(Qt::WA_TranslucentBackground);
    };
    auto ticker = [this](Ticker*& t, const QRect& place) {
        t = new Ticker(Client);
        t->setGeometry(place);
    };

    // Stacking: each control lies above the ones created before it.
    picture(background, {0, 0, 682, 456}, ":/assets/main_background.png");

    label(categoryLabel, {356, 130});
    categoryLabel->setFont(TahomaFont(13, true));
    SetTextColour(categoryLabel, QColor(236, 207, 4));

    ticker(creditsTicker, {227, 402, 234, 42});
    creditsTicker->setDirection(Ticker::Direction::BottomToTop);
    creditsTicker->setInterval(100);
    creditsTicker->setFont(TahomaFont(16, true));
    creditsTicker->setTextColor(QColor(0, 0, 128));
    creditsTicker->setShadowColor(QColor(255, 0, 0));
    creditsTicker->setExtruded(true);
    creditsTicker->setRaisedBevel(true);
    creditsTicker->setLines({QStringLiteral("Tolvo"), QString(),
                             QStringLiteral("contact@tolvo.example"), QString(),
                             QStringLiteral("Tel: +213 (0)21 00 00 00"),
                             QStringLiteral("Mob: +213 (0)555 00 00 00"), QString(), QString()});

    hotSpot(detailsSpot, {25, 352, 99, 46});
    detailsSpot->OnMouseUp = [this] { onDetailsClicked(); };
    hotSpot(exitSpot, {22, 29, 77, 43});
    exitSpot->OnMouseUp = [this] { onExitClicked(); };

    netPayLabel = new AmountLabel(Qt::AlignLeading | Qt::AlignVCenter, Client);
    netPayLabel->move(54, 187);
    netPayLabel->setFont(ArialFont(32));
    netPayLabel->setEffect(EffectLabel::Effect::Sunken);
    netPayLabel->setLightColor(QColor(128, 0, 0));
    netPayLabel->setTextColor(QColor(255, 214, 102));
    netPayLabel->setAutoSize(true);

    for (auto [t, place, line, spare] :
         {std::tuple{&rightBanner, QRect(483, 432, 199, 24), texts::TickerRight(), QString()},
          std::tuple{&leftBanner, QRect(0, 432, 199, 24), texts::TickerLeft(),
                     QStringLiteral(" ")}}) {
        ticker(*t, place);
        (*t)->setDirection(Ticker::Direction::LeftToRight);
        (*t)->setInterval(40);
        (*t)->setFont(TahomaFont(11, false));
        (*t)->setTextColor(QColor(255, 255, 0));
        (*t)->setLines({line, spare});
    }

    picture(detailsCover, {17, 350, 138, 60}, ":/assets/cover_details.png");
    picture(higherPostCover, {376, 247, 267, 29}, ":/assets/cover_higherpost.png");

    label(corpsHeading, {501, 29});
    corpsHeading->setFixedSize(153, 46);
    corpsHeading->setWordWrap(true);
    corpsHeading->setAlignment(Qt::AlignCenter);
    corpsHeading->setFont(TahomaFont(11, true, true));
    SetTextColour(corpsHeading, QColor(255, 236, 170));

    // The ceiling ends a gap before the painted "من" and keeps clear of the band's edge.
    label(ceilingLabel, {489, 373});
    ceilingLabel->setFixedSize(20, 16);
    ceilingLabel->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    ceilingLabel->setFont(TahomaFont(12, true));
    SetTextColour(ceilingLabel, QColor(255, 236, 170));

    picture(yearsCaption, {545, 131, 88, 27}, ":/assets/caption_years.png");
    yearsCaption->hide();  // shown only by the contract-staff submenu
    picture(familyCover, {325, 185, 318, 61}, ":/assets/cover_family.png");
    picture(singleSalaryCover, {320, 190, 320, 21}, ":/assets/cover_single.png");
    picture(inputPanelCover, {304, 82, 352, 264}, ":/assets/cover_panel.png");

    estimateLabel = new AmountLabel(Qt::AlignCenter, Client);
    estimateLabel->setGeometry(37, 286, 148, 44);
    estimateLabel->setFont(ArialFont(21));
    estimateLabel->setEffect(EffectLabel::Effect::Raised);
    estimateLabel->setLightColor(QColor(255, 0, 0));
    estimateLabel->setShadowColor(QColor(128, 128, 0));
    estimateLabel->setTextColor(QColor(255, 236, 170));

    // The inputs, the check box and the job lists lie above everything else.
    auto spin = [this](SpinBox*& s, const QRect& place, int max, bool typable) {
        s = new SpinBox(Client);
        s->setGeometry(place);
        s->setMinValue(0);
        s->setMaxValue(max);
        s->setTypable(typable);
    };
    // The items in the order the situation model numbers them.
    auto list = [this](PickList*& c, const QRect& place, const auto& entries) {
        c = new PickList(Client);
        c->setGeometry(place);
        for (std::string_view e : entries) c->addItem(Utf8(e));
    };
    auto edit = [this](TextBox*& e, const QRect& place, int maxLength) {
        e = new TextBox(TextBox::Look::YellowOnBlack, Client);
        e->setGeometry(place);
        e->setMaxLength(maxLength);
        e->setAlignment(Qt::AlignCenter);
    };

    spin(echelonBox, {474, 127, 50, 24}, screen_.view().echelonLimit, false);
    list(familyStatusList, {443, 157, 81, 24}, tolvo::kStatusItems);
    list(spouseWorkList, {440, 187, 84, 24}, tolvo::kSpouseItems);
    spin(childrenBox, {483, 217, 41, 24}, tolvo::InputBounds::kChildren, false);
    spin(olderChildrenBox, {316, 217, 40, 24}, tolvo::InputBounds::kChildren, true);
    edit(higherPostBox, {509, 251, 52, 24}, 5);
    spin(publicYearsBox, {419, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(otherYearsBox, {314, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(absenceBox, {482, 307, 42, 24}, tolvo::InputBounds::kAbsenceDays, true);
    list(mutualList, {314, 307, 42, 24}, tolvo::kMutualItems);
    martyrBox = new CheckBox(Utf8(texts::kMartyrCaption), Client);
    martyrBox->setGeometry(591, 352, 63, 17);
    martyrBox->setTextColor(QColor(255, 236, 170));
    // Four characters: a mark with one decimal, "35.5", is typed whole.
    edit(markBox, {536, 368, 38, 21}, 4);

    // The job lists: the shared one, then each corps' own, as the screen numbers them.
    const QRect jobPlace(320, 95, 259, 24);
    for (const tolvo::JobListView& shown : screen_.view().jobLists) {
        PickList*& c = jobLists_.emplace_back();
        list(c, jobPlace, std::array<std::string_view, 0>{});
        c->setLook(PickList::Look::JobList);
        c->setDropDownWidth(323);
        c->setDropDownCount(shown.corps ? 11 : 15);
        jobsShown_.push_back(nullptr);
    }

    // The keyboard and the clipboard of the two boxes; their changes are bound with the others.
    markBox->onEnter = [this] { onMarkEntered(); };
    markBox->onKeyPress = [this](QChar& key) { onMarkKeyTyped(key); };
    markBox->onPaste = [this](QString& text) {
        text = QString::fromStdString(
            tolvo::MarkInSettings(text.toStdString(), screen_.situation().numberSettings()));
    };
    higherPostBox->onKeyPress = [this](QChar& key) { onHigherPostKeyTyped(key); };
    // A text longer than a box holds is refused whole, never cut to another figure.
    for (TextBox* box : {markBox, higherPostBox})
        box->onTooLong = [this, box](const QString& text) {
            ShowError(this, TooLongMessage(text, box->maxLength()));
        };

    // A press on the background, the covers, the labels and the tickers moves the window.
    for (QObject* source : std::initializer_list<QObject*>{
             background, detailsCover, higherPostCover, yearsCaption, familyCover,
             singleSalaryCover, inputPanelCover, categoryLabel, corpsHeading, netPayLabel,
             creditsTicker, rightBanner, leftBanner})
        dragSources_.insert(source);

    // The details spot from the keyboard: after the mark in the Tab order, and its
    // own key, named in its tip (the key reads left to right inside the Arabic).
    Tip = new ExplanationTip(this);
    // Qt orders only widgets that take focus; the spot takes it while a job is shown.
    detailsSpot->setFocusPolicy(Qt::TabFocus);
    setTabOrder(markBox->focusProxy(), detailsSpot);
    detailsSpot->setFocusPolicy(Qt::NoFocus);
    DetailsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(DetailsShortcut, &QShortcut::activated, this, [this] { onDetailsClicked(); });
    detailsSpot->setToolTip(QString::fromUtf8("كشف الأجر (") + QChar(0x2066) +
                            DetailsShortcut->key().toString(QKeySequence::NativeText) +
                            QChar(0x2069) + QLatin1Char(')'));
}

void MainWindow::ApplyWindowShape()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), kCornerEllipse / 2.0,
                           kCornerEllipse / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
