// The main window's look and the placement of its controls: the menu and its
// style, the pictures, labels, tickers and inputs, the rounded outline.
#include "tform1.h"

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
#include "pictures.h"
#include "tform1_parts.h"
#include "tform1_texts.h"

using namespace tolvo::ui;
using namespace tolvo::ui::form1;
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

void TForm1::BuildMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setNativeMenuBar(false);
    setMenuBar(MainMenu);
    // Styled before the entries exist, so that their sizes are measured once.
    StyleMenu();

    auto submenu = [](QWidget* parent, QMenu*& menu, const char* name, const QString& caption) {
        menu = new QMenu(caption, parent);
        menu->setFont(TahomaFont(11, false));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // The blanks of a drop-down's entries pushed them right in a left-to-right
    // menu; in ours they would push them left, so the entries go without them.
    auto item = [this](QMenu* parent, QAction*& action, const char* name, const QString& caption,
                       void (TForm1::*handler)()) {
        action = parent->addAction(caption.trimmed());
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };

    MainMenu->addMenu(submenu(MainMenu, N12, "N12", texts::CaptionN12()));
    item(N12, N18, "N18", texts::CaptionN18(), &TForm1::N18Click);
    item(N12, RegisterEntry, "RegisterEntry", QStringLiteral("سجل الموظفين"),
         &TForm1::OpenRegister);
    RulesEntry = N12->addAction(RulesInForceCaption(rules_));
    RulesEntry->setObjectName(QStringLiteral("RulesEntry"));
    RulesEntry->setEnabled(false);

    MainMenu->addMenu(submenu(MainMenu, N1, "N1", texts::CaptionN1()));
    connect(N1, &QMenu::aboutToShow, this, &TForm1::N1Click);
    item(N1, N2, "N2", texts::CaptionN2(), &TForm1::N2Click);
    item(N1, N3, "N3", texts::CaptionN3(), &TForm1::N3Click);
    item(N1, N4, "N4", texts::CaptionN4(), &TForm1::N4Click);
    item(N1, N5, "N5", texts::CaptionN5(), &TForm1::N5Click);
    item(N1, N6, "N6", texts::CaptionN6(), &TForm1::N6Click);

    MainMenu->addMenu(submenu(MainMenu, N7, "N7", texts::CaptionN7()));
    connect(N7, &QMenu::aboutToShow, this, &TForm1::N7Click);
    // Whether the contract submenu was left without a choice is known only once
    // the menu has closed and any chosen entry has run.
    connect(N7, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, &TForm1::ContractMenuClosed); });
    item(N7, N8, "N8", texts::CaptionN8(), &TForm1::N8Click);
    item(N7, N9, "N9", texts::CaptionN9(), &TForm1::N9Click);
    N7->addMenu(submenu(N7, N11, "N11", texts::CaptionN11().trimmed()));
    connect(N11, &QMenu::aboutToShow, this, &TForm1::N11Click);
    item(N11, N13, "N13", texts::CaptionN13(), &TForm1::N13Click);
    item(N11, N14, "N14", texts::CaptionN14(), &TForm1::N14Click);
    N7->addMenu(submenu(N7, N10, "N10", texts::CaptionN10().trimmed()));
    connect(N10, &QMenu::aboutToShow, this, &TForm1::N10Click);
    item(N10, N15, "N15", texts::CaptionN15(), &TForm1::N15Click);
    item(N10, N16, "N16", texts::CaptionN16(), &TForm1::N16Click);
    item(N10, N17, "N17", texts::CaptionN17(), &TForm1::N17Click);
}

void TForm1::StyleMenu()
{
    // Warm office look: cream-to-maroon bar with bold yellow entries, parchment
    // drop-downs with brown text, light yellow under the mouse, orange when open.
    // The bar's entries keep clear of the window's rounded corners.
    MainMenu->setFont(TahomaFont(13, true));
    MainMenu->setStyleSheet(QStringLiteral(R"(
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

void TForm1::BuildControls()
{
    auto picture = [this](QLabel*& label, const char* name, const QRect& place,
                          const char* resource) {
        label = new QLabel(Client);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(place);
        label->setScaledContents(true);
        label->setPixmap(LoadPicture(QString::fromLatin1(resource), place.size()));
        return label;
    };
    auto hotSpot = [this](THotSpot*& spot, const char* name, const QRect& place) {
        spot = new THotSpot(Client);
        spot->setObjectName(QString::fromLatin1(name));
        spot->setGeometry(place);
    };
    auto label = [this](QLabel*& l, const char* name, const QPoint& at) {
        l = new QLabel(Client);
        l->setObjectName(QString::fromLatin1(name));
        l->move(at);
        l->setAttribute(Qt::WA_TranslucentBackground);
    };
    auto ticker = [this](LMDScrollText*& t, const char* name, const QRect& place) {
        t = new LMDScrollText(Client);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(place);
    };

    // Stacking: each control lies above the ones created before it.
    picture(Image1, "Image1", {0, 0, 682, 456}, ":/assets/main_background.png");

    label(Label1, "Label1", {356, 130});
    Label1->setFont(TahomaFont(13, true));
    SetTextColour(Label1, QColor(236, 207, 4));

    ticker(LMDScrollText1, "LMDScrollText1", {227, 402, 234, 42});
    LMDScrollText1->setDirection(LMDScrollText::Direction::BottomToTop);
    LMDScrollText1->setInterval(100);
    LMDScrollText1->setFont(TahomaFont(16, true));
    LMDScrollText1->setTextColor(QColor(0, 0, 128));
    LMDScrollText1->setShadowColor(QColor(255, 0, 0));
    LMDScrollText1->setExtruded(true);
    LMDScrollText1->setRaisedBevel(true);
    LMDScrollText1->setLines({QStringLiteral("Tolvo"), QString(),
                              QStringLiteral("contact@tolvo.example"), QString(),
                              QStringLiteral("Tel: +213 (0)21 00 00 00"),
                              QStringLiteral("Mob: +213 (0)555 00 00 00"), QString(), QString()});

    hotSpot(Shape1, "Shape1", {25, 352, 99, 46});
    Shape1->OnMouseUp = [this] { Shape1MouseUp(); };
    hotSpot(Shape2, "Shape2", {22, 29, 77, 43});
    Shape2->OnMouseUp = [this] { Shape2MouseUp(); };

    LMDGraphicLabel1 = new TAmountLabel(Qt::AlignLeading | Qt::AlignVCenter, Client);
    LMDGraphicLabel1->setObjectName(QStringLiteral("LMDGraphicLabel1"));
    LMDGraphicLabel1->move(54, 187);
    LMDGraphicLabel1->setFont(ArialFont(32));
    LMDGraphicLabel1->setEffect(LMDGraphicLabel::Effect::Sunken);
    LMDGraphicLabel1->setLightColor(QColor(128, 0, 0));
    LMDGraphicLabel1->setTextColor(QColor(255, 214, 102));
    LMDGraphicLabel1->setAutoSize(true);

    for (auto [t, name, place, line, spare] :
         {std::tuple{&LMDScrollText2, "LMDScrollText2", QRect(483, 432, 199, 24),
                     texts::TickerRight(), QString()},
          std::tuple{&LMDScrollText3, "LMDScrollText3", QRect(0, 432, 199, 24), texts::TickerLeft(),
                     QStringLiteral(" ")}}) {
        ticker(*t, name, place);
        (*t)->setDirection(LMDScrollText::Direction::LeftToRight);
        (*t)->setInterval(40);
        (*t)->setFont(TahomaFont(11, false));
        (*t)->setTextColor(QColor(255, 255, 0));
        (*t)->setLines({line, spare});
    }

    picture(Image2, "Image2", {17, 350, 138, 60}, ":/assets/cover_details.png");
    picture(Image4, "Image4", {376, 247, 267, 29}, ":/assets/cover_higherpost.png");

    label(Label2, "Label2", {501, 29});
    Label2->setFixedSize(153, 46);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(TahomaFont(11, true, true));
    SetTextColour(Label2, QColor(255, 236, 170));

    // The ceiling ends a gap before the painted "من" and keeps clear of the band's edge.
    label(Label3, "Label3", {489, 373});
    Label3->setFixedSize(20, 16);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    Label3->setFont(TahomaFont(12, true));
    SetTextColour(Label3, QColor(255, 236, 170));

    picture(Image5, "Image5", {545, 131, 88, 27}, ":/assets/caption_years.png");
    Image5->hide();  // shown only by the contract-staff submenu
    picture(Image6, "Image6", {325, 185, 318, 61}, ":/assets/cover_family.png");
    picture(Image7, "Image7", {320, 190, 320, 21}, ":/assets/cover_single.png");
    picture(Image8, "Image8", {304, 82, 352, 264}, ":/assets/cover_panel.png");

    LMDGraphicLabel2 = new TAmountLabel(Qt::AlignCenter, Client);
    LMDGraphicLabel2->setObjectName(QStringLiteral("LMDGraphicLabel2"));
    LMDGraphicLabel2->setGeometry(37, 286, 148, 44);
    LMDGraphicLabel2->setFont(ArialFont(21));
    LMDGraphicLabel2->setEffect(LMDGraphicLabel::Effect::Raised);
    LMDGraphicLabel2->setLightColor(QColor(255, 0, 0));
    LMDGraphicLabel2->setShadowColor(QColor(128, 128, 0));
    LMDGraphicLabel2->setTextColor(QColor(255, 236, 170));

    // The inputs, the check box and the job lists lie above everything else.
    auto spin = [this](ElSpinEdit*& s, const char* name, const QRect& place, int max,
                       bool typable) {
        s = new ElSpinEdit(Client);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(place);
        s->setMinValue(0);
        s->setMaxValue(max);
        s->setTypable(typable);
    };
    // The items in the order the situation model numbers them.
    auto list = [this](ElComboBox*& c, const char* name, const QRect& place, const auto& entries) {
        c = new ElComboBox(Client);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(place);
        for (std::string_view e : entries) c->addItem(Utf8(e));
    };
    auto edit = [this](ElEdit*& e, const char* name, const QRect& place, int maxLength) {
        e = new ElEdit(ElEdit::Look::YellowOnBlack, Client);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(place);
        e->setMaxLength(maxLength);
        e->setAlignment(Qt::AlignCenter);
    };

    spin(ElSpinEdit2, "ElSpinEdit2", {474, 127, 50, 24}, tolvo::EchelonLimit(Rules(), false),
         false);
    list(ElComboBox2, "ElComboBox2", {443, 157, 81, 24}, tolvo::kStatusItems);
    list(ElComboBox3, "ElComboBox3", {440, 187, 84, 24}, tolvo::kSpouseItems);
    spin(ElSpinEdit1, "ElSpinEdit1", {483, 217, 41, 24}, tolvo::InputBounds::kChildren, false);
    spin(ElSpinEdit5, "ElSpinEdit5", {316, 217, 40, 24}, tolvo::InputBounds::kChildren, true);
    edit(ElEdit2, "ElEdit2", {509, 251, 52, 24}, 5);
    spin(ElSpinEdit4, "ElSpinEdit4", {419, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(ElSpinEdit6, "ElSpinEdit6", {314, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(ElSpinEdit3, "ElSpinEdit3", {482, 307, 42, 24}, tolvo::InputBounds::kAbsenceDays, true);
    list(ElComboBox4, "ElComboBox4", {314, 307, 42, 24}, tolvo::kMutualItems);
    ElCheckBox3 = new ElCheckBox(Utf8(texts::kMartyrCaption), Client);
    ElCheckBox3->setObjectName(QStringLiteral("ElCheckBox3"));
    ElCheckBox3->setGeometry(591, 352, 63, 17);
    ElCheckBox3->setTextColor(QColor(255, 236, 170));
    // Four characters: a mark with one decimal, "35.5", is typed whole.
    edit(ElEdit1, "ElEdit1", {536, 368, 38, 21}, 4);

    // Job lists: the five special ones are fixed, the shared one is filled by the group items.
    const QRect jobPlace(320, 95, 259, 24);
    auto jobList = [&](ElComboBox*& c, const char* name, int code, int rows) {
        list(c, name, jobPlace, std::array<std::string_view, 0>{});
        c->setLook(ElComboBox::Look::JobList);
        c->setDropDownWidth(323);
        c->setDropDownCount(rows);
        if (code) {
            for (const tolvo::JobEntry& job : Rules().corpsRules(code)->jobs)
                c->addItem(Utf8(job.title));
        }
        c->onMouseDown = [this] { ElComboBox1MouseDown(); };
    };
    jobList(ElComboBox1, "ElComboBox1", 0, 15);
    jobList(ElComboBox6, "ElComboBox6", 1, 11);
    jobList(ElComboBox7, "ElComboBox7", 2, 11);
    jobList(ElComboBox8, "ElComboBox8", 3, 11);
    jobList(ElComboBox9, "ElComboBox9", 4, 11);
    jobList(ElComboBox10, "ElComboBox10", 5, 11);
    ElComboBox1->hide();

    // Fixed handlers; the seven situation inputs are bound by the corps items.
    ElComboBox1->onChange = [this] { ElComboBox1Change(); };
    ElComboBox6->onChange = [this] { ElComboBox6Change(); };
    ElComboBox7->onChange = [this] { ElComboBox7Change(); };
    ElComboBox8->onChange = [this] { ElComboBox8Change(); };
    ElComboBox9->onChange = [this] { ElComboBox9Change(); };
    ElComboBox10->onChange = [this] { ElComboBox10Change(); };
    ElSpinEdit1->onChange = [this] { ElSpinEdit1Change(); };
    ElComboBox2->onChange = [this] { ElComboBox2Change(); };
    ElEdit2->onChange = [this] { ElEdit2Change(); };
    ElEdit1->onChange = [this] { ElEdit1Change(); };
    ElEdit1->onEnter = [this] { ElEdit1Enter(); };
    ElEdit1->onKeyPress = [this](QChar& key) { ElEdit1KeyPress(key); };
    ElEdit1->onPaste = [this](QString& text) {
        text = QString::fromStdString(
            tolvo::MarkInSettings(text.toStdString(), Situation().numberSettings()));
    };
    ElEdit2->onKeyPress = [this](QChar& key) { ElEdit2KeyPress(key); };
    // A text longer than a box holds is refused whole, never cut to another figure.
    for (ElEdit* box : {ElEdit1, ElEdit2})
        box->onTooLong = [this, box](const QString& text) {
            ShowError(this, TooLongMessage(text, box->maxLength()));
        };
    ElCheckBox3->onClick = [this] { ElCheckBox3Click(); };

    // A press on the background, the covers, the labels and the tickers moves the window.
    for (QObject* source : std::initializer_list<QObject*>{
             Image1, Image2, Image4, Image5, Image6, Image7, Image8, Label1, Label2,
             LMDGraphicLabel1, LMDScrollText1, LMDScrollText2, LMDScrollText3})
        dragSources_.insert(source);

    // The details spot from the keyboard: after the mark in the Tab order, and its
    // own key, named in its tip (the key reads left to right inside the Arabic).
    Tip = new ExplanationTip(this);
    // Qt orders only widgets that take focus; the spot takes it while a job is shown.
    Shape1->setFocusPolicy(Qt::TabFocus);
    setTabOrder(ElEdit1->focusProxy(), Shape1);
    Shape1->setFocusPolicy(Qt::NoFocus);
    DetailsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(DetailsShortcut, &QShortcut::activated, this, [this] { Shape1MouseUp(); });
    Shape1->setToolTip(QString::fromUtf8("كشف الأجر (") + QChar(0x2066) +
                       DetailsShortcut->key().toString(QKeySequence::NativeText) + QChar(0x2069) +
                       QLatin1Char(')'));
}

void TForm1::ApplyWindowShape()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), kCornerEllipse / 2.0,
                           kCornerEllipse / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
