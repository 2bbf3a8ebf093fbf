#include "tform1.h"

#include "report.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "after_shown.h"
#include "amount_label.h"
#include "controls/controls.h"
#include "controls/look.h"
#include "conversion.h"
#include "explain.h"
#include "format.h"
#include "hotspot.h"
#include "pictures.h"
#include "sysmenu.h"
#include "tform1_texts.h"
#include "tform2.h"
#include "tform3.h"
#include "window_opacity.h"

using namespace tolvo::ui;
namespace texts = tolvo::ui::texts;

namespace {

constexpr int kClientWidth = 682;
constexpr int kClientHeight = 456;
constexpr int kCornerEllipse = 40;

QString Utf8(const char* s) { return QString::fromUtf8(s); }
QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "ج.د " and the amount in the pattern "### #00.00".
QString AmountText(const tolvo::Exact& amount)
{
    return Utf8(tolvo::kCurrencyPrefix) +
           QString::fromStdString(tolvo::FormatMainAmount(amount, UserNumberSettings()));
}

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
    f.setFamilies(tolvo::ui::detail::installedFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic")}));
    return f;
}

QFont ArialFont(int px)
{
    QFont f = PixelFont(QStringLiteral("Arial"), px, false);
    f.setFamilies(tolvo::ui::detail::installedFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic")}));
    return f;
}

// The first corps of the rules that matches, for what a menu shows before a corps is chosen.
template <class Pred>
const tolvo::CorpsRules& FirstCorps(const tolvo::RuleSet& rules, Pred pred)
{
    for (const tolvo::CorpsRules& c : rules.corps)
        if (pred(c)) return c;
    return rules.corps.front();
}

// The echelon input's limit: grid echelons, or years of work.
int EchelonLimit(const tolvo::RuleSet& rules, bool years)
{
    return FirstCorps(rules, [years](const tolvo::CorpsRules& c) { return c.countsYears() == years; })
        .echelonLimit;
}

// The ceiling a group's menu shows before a job gives a category.
int GroupCeiling(const tolvo::RuleSet& rules, tolvo::CorpsGroup group)
{
    return FirstCorps(rules, [group](const tolvo::CorpsRules& c) { return c.group == group; }).ceilingFor(0);
}

void SetTextColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

}  // namespace

// ------------------------------------------------------------------ creation

TForm1::TForm1(QWidget* parent) : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
{
    frxReport1 = std::make_unique<tolvo::report::Report>(tolvo::report::Document::MonthlySlip);
    frxReport2 = std::make_unique<tolvo::report::Report>(tolvo::report::Document::AnnualStatement);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tolvo"));
    setLayoutDirection(Qt::RightToLeft);
    Terminate = [] { QCoreApplication::quit(); };
    QString rulesError;
    rules_ = LoadRulesInForce(UserRulesPath(), CurrentMonth(), rulesError);

    BuildMenu();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(kClientWidth, kClientHeight);
    // The panel itself holds the focus at start, so that no input shows a focus frame.
    Client->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(Client);
    BuildControls();
    setFixedSize(kClientWidth, kClientHeight + MenuBarHeight());
    layout()->activate();

    // Keyboard preview: the window sees typed keys before the focused control.
    qApp->installEventFilter(this);

    FormCreate();
    // A refused rules file leaves the built-in rules in force.
    if (!rulesError.isEmpty()) ShowError(this, rulesError);
}

TForm1::~TForm1()
{
    if (qApp) qApp->removeEventFilter(this);
}

int TForm1::MenuBarHeight() const
{
    const int h = MainMenu->heightForWidth(kClientWidth);
    return h > 0 ? h : MainMenu->sizeHint().height();
}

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
    auto item = [this](QMenu* parent, QAction*& action, const char* name, const QString& caption,
                       void (TForm1::*handler)()) {
        action = parent->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };

    MainMenu->addMenu(submenu(MainMenu, N12, "N12", texts::CaptionN12()));
    item(N12, N18, "N18", texts::CaptionN18(), &TForm1::N18Click);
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
    N7->addMenu(submenu(N7, N11, "N11", texts::CaptionN11()));
    connect(N11, &QMenu::aboutToShow, this, &TForm1::N11Click);
    item(N11, N13, "N13", texts::CaptionN13(), &TForm1::N13Click);
    item(N11, N14, "N14", texts::CaptionN14(), &TForm1::N14Click);
    N7->addMenu(submenu(N7, N10, "N10", texts::CaptionN10()));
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
)").arg(kCornerEllipse / 2));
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
          std::tuple{&LMDScrollText3, "LMDScrollText3", QRect(0, 432, 199, 24),
                     texts::TickerLeft(), QStringLiteral(" ")}}) {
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
    auto spin = [this](ElSpinEdit*& s, const char* name, const QRect& place, int max, bool typable) {
        s = new ElSpinEdit(Client);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(place);
        s->setMinValue(0);
        s->setMaxValue(max);
        s->setTypable(typable);
    };
    auto list = [this](ElComboBox*& c, const char* name, const QRect& place,
                       std::initializer_list<const char*> entries) {
        c = new ElComboBox(Client);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(place);
        for (const char* e : entries) c->addItem(Utf8(e));
    };
    auto edit = [this](ElEdit*& e, const char* name, const QRect& place, int maxLength) {
        e = new ElEdit(ElEdit::Look::YellowOnBlack, Client);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(place);
        e->setMaxLength(maxLength);
        e->setAlignment(Qt::AlignCenter);
    };

    spin(ElSpinEdit2, "ElSpinEdit2", {474, 127, 50, 24}, EchelonLimit(Rules(), false), false);
    list(ElComboBox2, "ElComboBox2", {443, 157, 81, 24},
         {texts::kSingle, texts::kMarried, texts::kWidowed});
    list(ElComboBox3, "ElComboBox3", {440, 187, 84, 24},
         {texts::kSpouseIdle, texts::kSpouseWorking});
    spin(ElSpinEdit1, "ElSpinEdit1", {483, 217, 41, 24}, tolvo::InputBounds::kChildren, false);
    spin(ElSpinEdit5, "ElSpinEdit5", {316, 217, 40, 24}, tolvo::InputBounds::kChildren, true);
    edit(ElEdit2, "ElEdit2", {509, 251, 52, 24}, 5);
    spin(ElSpinEdit4, "ElSpinEdit4", {419, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(ElSpinEdit6, "ElSpinEdit6", {314, 277, 42, 24}, tolvo::InputBounds::kYears, true);
    spin(ElSpinEdit3, "ElSpinEdit3", {482, 307, 42, 24}, tolvo::InputBounds::kAbsenceDays, true);
    list(ElComboBox4, "ElComboBox4", {314, 307, 42, 24}, {texts::kYes, texts::kNo});
    ElCheckBox3 = new ElCheckBox(Utf8(texts::kMartyrCaption), Client);
    ElCheckBox3->setObjectName(QStringLiteral("ElCheckBox3"));
    ElCheckBox3->setGeometry(591, 352, 63, 17);
    ElCheckBox3->setTextColor(QColor(255, 236, 170));
    // Four characters: a mark with one decimal, "35.5", is typed whole.
    edit(ElEdit1, "ElEdit1", {536, 368, 38, 21}, 4);

    // Job lists: the five special ones are fixed, the shared one is filled by the group items.
    const QRect jobPlace(320, 95, 259, 24);
    auto jobList = [&](ElComboBox*& c, const char* name, int code, int rows) {
        list(c, name, jobPlace, {});
        c->setLook(ElComboBox::Look::JobList);
        c->setDropDownWidth(323);
        c->setDropDownCount(rows);
        if (code) {
            for (const tolvo::JobEntry& job : Rules().corpsRules(code)->jobs) c->addItem(Utf8(job.title));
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
    ElEdit2->onKeyPress = [this](QChar& key) { ElEdit1KeyPress(key); };
    ElCheckBox3->onClick = [this] { ElCheckBox3Click(); };

    // A press on the background, the covers, the labels and the tickers moves the window.
    for (QObject* source : std::initializer_list<QObject*>{
             Image1, Image2, Image4, Image5, Image6, Image7, Image8, Label1, Label2,
             LMDGraphicLabel1, LMDScrollText1, LMDScrollText2, LMDScrollText3})
        dragSources_.insert(source);
}

void TForm1::ApplyWindowShape()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), kCornerEllipse / 2.0,
                           kCornerEllipse / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TForm1::FormCreate()
{
    // 1-2. Shape, system menu.
    ApplyWindowShape();
    RenameSystemMenu(this);
    // 3. The tickers run for the whole session.
    LMDScrollText1->start();
    LMDScrollText2->start();
    LMDScrollText3->start();
    // 4. The salary grid, built once.
    (void)tolvo::DefaultSalaryGrid();
    // 5. Nothing on view but the covers, the tickers and the martyr's-child box.
    SetDetailsReady(false);
    Label1->hide();
    Label2->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{
             ElEdit1, ElSpinEdit2, ElSpinEdit3, ElSpinEdit4, ElSpinEdit6, ElComboBox2, ElComboBox3,
             ElSpinEdit1, ElSpinEdit5, ElComboBox4, ElEdit2, ElComboBox6, ElComboBox7,
             ElComboBox8, ElComboBox9, ElComboBox10})
        w->hide();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    // 6. Default situation.
    ElSpinEdit2->setValue(0);
    ElComboBox2->setText(Utf8(texts::kSingle));
    ElComboBox3->setText(Utf8(texts::kSpouseIdle));
    ElSpinEdit1->setValue(0);
    ElSpinEdit5->setValue(0);
    ElComboBox4->setText(Utf8(texts::kNo));
    ElSpinEdit3->setValue(0);
    // 7-8.
    tolvo::ResetPayState(PayState);
    ElEdit2->setText(QString());
    ElEdit1->setText(QString());
    Image6->show();
    Client->setFocus();
}

// ------------------------------------------------------------ window chrome

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this) break;
        auto* ke = static_cast<QKeyEvent*>(event);
        QChar key = ke->key() == Qt::Key_Escape ? QChar(27)
                    : ke->text().isEmpty()     ? QChar()
                                               : ke->text().at(0);
        if (key.isNull()) break;
        FormKeyPress(key);
        if (key.isNull()) return true;  // the window took the key
        break;
    }
    case QEvent::ToolTip:
        if (watched == LMDGraphicLabel1 || watched == LMDGraphicLabel2) {
            // Built on demand: the labels' own updates stay as fast as before.
            const QString tip = ExplanationTip();
            if (tip.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip,
                                    static_cast<QWidget*>(watched));
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (dragSources_.contains(watched)) {
            Image1MouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (dragging_ && dragSources_.contains(watched)) {
            DragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ && dragSources_.contains(watched)) {
            DragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            dragging_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormKeyPress(QChar& key)
{
    if (key.unicode() == 27) {
        key = QChar();
        close();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The main window's close ends the program.
    if (Terminate) Terminate();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    LMDForm1Move();
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    tolvo::ui::MainWindowShown();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ApplyWindowShape();
}

void TForm1::LMDForm1Move()
{
    // Only moves of the shown window: at start both windows stay centred.
    if (Form3 && isVisible()) Form3->move(pos() - QPoint(18, 30));
}

void TForm1::Image1MouseDown(const QPoint& globalPos)
{
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWindow* w = windowHandle(); w && w->startSystemMove()) return;
    // No interactive move from the system: follow the mouse ourselves.
    dragging_ = true;
    dragStartGlobal_ = globalPos;
    dragStartWindow_ = pos();
}

void TForm1::DragTo(const QPoint& globalPos)
{
    move(dragStartWindow_ + (globalPos - dragStartGlobal_));
}

void TForm1::Shape1MouseUp()
{
    if (!Form2 || !detailsReady_) return;
    // The dialog gives up on a mark that does not read: the user mends it here.
    // Coming back from the dialog is no visit of the box that would empty it: the
    // mark stays, selected, to be typed over.
    if (Form2->exec() == TForm2::MarkRejected) {
        activateWindow();
        ElEdit1->setFocus(Qt::ActiveWindowFocusReason);
        ElEdit1->selectAll();
    }
}

void TForm1::Shape2MouseUp()
{
    if (Form3) Form3->close();
    // A second click during the fade must not start another one.
    Shape2->OnMouseUp = nullptr;
    for (int opacity = 200; opacity >= 0; --opacity) {
        SetWindowOpacity(this, static_cast<std::uint8_t>(opacity));
        QCoreApplication::processEvents();
    }
    if (Terminate) Terminate();
}

void TForm1::N18Click()
{
    if (Terminate) Terminate();
}

// ---------------------------------------------------------------- the menus

void TForm1::ResetSituationInputs(bool specialOrder)
{
    // Each assignment raises the input's own handler when the value changes.
    if (!specialOrder) {
        ElSpinEdit6->setValue(0);
        ElSpinEdit4->setValue(0);
    }
    ElSpinEdit2->setValue(0);
    ElComboBox2->setText(Utf8(texts::kSingle));
    ElComboBox3->setText(Utf8(texts::kSpouseIdle));
    ElSpinEdit1->setValue(0);
    ElSpinEdit5->setValue(0);
    ElComboBox4->setText(Utf8(texts::kNo));
    ElSpinEdit3->setValue(0);
    if (specialOrder) {
        ElSpinEdit6->setValue(0);
        ElSpinEdit4->setValue(0);
    }
}

void TForm1::RestoreEchelonCaption()
{
    Image5->hide();
    ElSpinEdit2->setMaxValue(EchelonLimit(Rules(), false));
}

void TForm1::N1Click()
{
    RestoreEchelonCaption();
    Label1->hide();
    if (Form2) {
        Form2->Edit1->clear();
        Form2->Edit2->clear();
    }
    Image4->show();
    Image8->hide();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Image6->show();
    ResetSituationInputs(true);
    tolvo::ResetPayState(PayState);
    ElEdit2->setText(QString());
    ElEdit1->setText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{
             ElEdit2, ElSpinEdit1, ElSpinEdit5, ElSpinEdit2, ElSpinEdit4, ElSpinEdit6, ElSpinEdit3,
             ElComboBox4, ElComboBox3, ElComboBox2, ElComboBox1, ElComboBox6, ElComboBox7,
             ElComboBox8, ElComboBox9, ElComboBox10})
        w->hide();
    Label2->setText(Utf8(texts::kHeadingSpecial));
    // Last: the resets above may have recomputed the corps left behind.
    SetCeiling(GroupCeiling(Rules(), tolvo::CorpsGroup::Special));
    SetDetailsReady(false);
}

void TForm1::N7Click()
{
    Image4->show();
    Image6->show();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Image8->hide();
    tolvo::ResetPayState(PayState);
    // The points go with the bonus they gave, so that the box never shows points
    // the pay does not count.
    ElEdit2->setText(QString());
    ResetSituationInputs(false);
    ElEdit2->hide();
    ElSpinEdit1->hide();
    ElSpinEdit5->hide();
    Label1->hide();
    if (Form2) {
        Form2->Edit1->clear();
        Form2->Edit2->clear();
    }
    ElComboBox1->clearItems();
    for (QWidget* w : std::initializer_list<QWidget*>{ElComboBox1, ElComboBox6, ElComboBox7,
                                                      ElComboBox8, ElComboBox9, ElComboBox10})
        w->hide();
    Label2->setText(Utf8(texts::kHeadingCommon));
    // Last: the resets above may have recomputed the corps left behind.
    SetCeiling(GroupCeiling(Rules(), tolvo::CorpsGroup::Common));
    SetDetailsReady(false);
}

void TForm1::N10Click()
{
    ElEdit2->hide();
    Image4->show();
    Image5->show();
    ElSpinEdit2->setMaxValue(EchelonLimit(Rules(), true));
    Label2->setText(Utf8(texts::kHeadingContract));
    contractMenuPending_ = true;
}

void TForm1::N11Click()
{
    ElEdit2->hide();
    Image4->show();
    Label2->setText(Utf8(texts::kHeadingProfessional));
}

void TForm1::ContractMenuClosed()
{
    if (!contractMenuPending_) return;
    contractMenuPending_ = false;
    // The contract submenu was left without a choice: unless the current corps
    // counts years of work, the echelon input goes back to the grid's echelons.
    const tolvo::CorpsRules* corps = Rules().corpsRules(CorpsCode);
    if (!corps || !corps->countsYears()) RestoreEchelonCaption();
}

void TForm1::BindSituationInputs(const std::function<void()>& computation)
{
    for (ElSpinEdit* s : {ElSpinEdit2, ElSpinEdit5, ElSpinEdit4, ElSpinEdit6, ElSpinEdit3})
        s->onChange = computation;
    ElComboBox3->onChange = computation;
    ElComboBox4->onChange = computation;
}

void TForm1::ChooseSpecialCorps(int code, bool emptyHigherPost, bool coverDetails)
{
    CorpsCode = code;
    PayState.CorpsCode = code;
    Label2->setText(Utf8(Rules().corpsRules(code)->heading));
    if (emptyHigherPost) ElEdit2->setText(QString());
    JobListFor(code)->show();
    static constexpr void (TForm1::*kComputations[])() = {
        &TForm1::ElComboBox6Change, &TForm1::ElComboBox7Change, &TForm1::ElComboBox8Change,
        &TForm1::ElComboBox9Change, &TForm1::ElComboBox10Change};
    BindSituationInputs([this, computation = kComputations[code - 1]] { (this->*computation)(); });
    for (ElComboBox* c : {ElComboBox6, ElComboBox7, ElComboBox8, ElComboBox9, ElComboBox10})
        c->setItemIndex(-1);
    if (coverDetails) {
        Label1->hide();
        ElEdit1->hide();
    }
    SetDetailsReady(false);  // no job of the new corps yet
}

void TForm1::N2Click() { ChooseSpecialCorps(1, true, true); }
void TForm1::N3Click() { ChooseSpecialCorps(2, false, true); }
void TForm1::N4Click() { ChooseSpecialCorps(3, false, false); }
void TForm1::N5Click() { ChooseSpecialCorps(4, true, false); }
void TForm1::N6Click() { ChooseSpecialCorps(5, false, false); }

void TForm1::ChooseCommonGroup(int code)
{
    CorpsCode = code;
    PayState.CorpsCode = code;
    Label2->setText(Utf8(Rules().corpsRules(code)->heading));
    contractMenuPending_ = false;
    if (!Rules().corpsRules(code)->countsYears()) RestoreEchelonCaption();
    if (code == 8) ElComboBox1->clearItems();
    ElComboBox1->setItemIndex(-1);
    for (const tolvo::JobEntry& job : Rules().corpsRules(code)->jobs)
        ElComboBox1->addItem(Utf8(job.title));
    ElComboBox1->show();
    BindSituationInputs([this] { ElComboBox1Change(); });
    SetDetailsReady(false);  // no job of the new corps yet
}

void TForm1::N8Click() { ChooseCommonGroup(6); }
void TForm1::N9Click() { ChooseCommonGroup(7); }
void TForm1::N13Click() { ChooseCommonGroup(8); }
void TForm1::N14Click() { ChooseCommonGroup(9); }
void TForm1::N15Click() { ChooseCommonGroup(10); }
void TForm1::N16Click() { ChooseCommonGroup(11); }
void TForm1::N17Click() { ChooseCommonGroup(12); }

ElComboBox* TForm1::JobListFor(int corpsCode) const
{
    switch (corpsCode) {
    case 1: return ElComboBox6;
    case 2: return ElComboBox7;
    case 3: return ElComboBox8;
    case 4: return ElComboBox9;
    case 5: return ElComboBox10;
    default: {
        const tolvo::CorpsRules* rules = Rules().corpsRules(corpsCode);
        return rules && rules->jobList == tolvo::JobList::Shared ? ElComboBox1 : nullptr;
    }
    }
}

void TForm1::ElComboBox1MouseDown()
{
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Label1->hide();
}

// ------------------------------------------------------------- computations

void TForm1::ElComboBox6Change() { ComputeCorps(1, ElComboBox6); }
void TForm1::ElComboBox7Change() { ComputeCorps(2, ElComboBox7); }
void TForm1::ElComboBox8Change() { ComputeCorps(3, ElComboBox8); }
void TForm1::ElComboBox9Change() { ComputeCorps(4, ElComboBox9); }
void TForm1::ElComboBox10Change() { ComputeCorps(5, ElComboBox10); }
void TForm1::ElComboBox1Change() { ComputeCorps(CorpsCode, ElComboBox1); }

void TForm1::Recompute()
{
    switch (CorpsCode) {
    case 1: ElComboBox6Change(); break;
    case 2: ElComboBox7Change(); break;
    case 3: ElComboBox8Change(); break;
    case 4: ElComboBox9Change(); break;
    case 5: ElComboBox10Change(); break;
    default:
        if (JobListFor(CorpsCode) == ElComboBox1) ElComboBox1Change();
        break;
    }
}

void TForm1::ComputeCorps(int corps, ElComboBox* list)
{
    using namespace tolvo;
    const CorpsRules* rules = Rules().corpsRules(corps);

    // The corps of the grid count grid echelons, whatever the contract submenu left behind.
    if (rules && !rules->countsYears()) RestoreEchelonCaption();

    // Prepare the window. The details spot stays covered unless this run completes.
    if (Form2) Form2->Edit1->clear();
    SetDetailsReady(false);
    for (QWidget* w : std::initializer_list<QWidget*>{ElEdit1, ElSpinEdit2, ElSpinEdit3,
                                                      ElSpinEdit4, ElSpinEdit6, ElComboBox2,
                                                      ElComboBox4})
        w->show();
    LMDGraphicLabel1->setText(QString());
    LMDGraphicLabel2->setText(QString());
    Label1->show();
    if (rules) {
        switch (rules->higherPost) {
        case CorpsRules::HigherPost::Show:
            Image4->hide();
            ElEdit2->show();
            break;
        case CorpsRules::HigherPost::Hide:
            Image4->show();
            ElEdit2->hide();
            break;
        case CorpsRules::HigherPost::Keep:
            break;
        }
    }

    // The job: none chosen (or a list that is not this corps') computes nothing.
    const int job = list->itemIndex();
    if (!rules || list != JobListFor(corps) || job < 0 ||
        job >= static_cast<int>(rules->jobs.size()))
        return;
    SetAutoLabel(Label1, QString::fromStdString(CategoryCaption(rules->jobs[static_cast<std::size_t>(job)].category)));

    setCursor(Qt::WaitCursor);
    PayInputs in;
    in.corps = corps;
    in.job = job;
    // A text that is not a whole number stops the run with the toolkit's error.
    auto read = [this](ElSpinEdit* box, int& out) {
        if (TextToInt(box->text(), out)) return true;
        unsetCursor();
        ShowError(this, InvalidIntegerMessage(box->text()));
        return false;
    };
    if (!read(ElSpinEdit2, in.echelon) || !read(ElSpinEdit4, in.publicYears) ||
        !read(ElSpinEdit6, in.otherYears))
        return;

    // Family rows, by the situation.
    const QString status = ElComboBox2->text();
    if (status == Utf8(texts::kSingle)) {
        in.status = MaritalStatus::Single;
        Image6->show();
        ElComboBox3->hide();
        ElSpinEdit1->hide();
    } else {
        if (status == Utf8(texts::kWidowed)) {
            in.status = MaritalStatus::Widowed;
            ElComboBox3->setText(Utf8(texts::kSpouseIdle));
            ElComboBox3->hide();
        } else {
            in.status = MaritalStatus::Married;
            ElComboBox3->show();
        }
        Image6->hide();
        ElSpinEdit1->show();
        in.spouse = ElComboBox3->text() == Utf8(texts::kSpouseIdle) ? SpouseWork::Idle
                                                                    : SpouseWork::Working;
        if (ElSpinEdit1->text() != QLatin1String("0")) {
            if (!read(ElSpinEdit1, in.children) || !read(ElSpinEdit5, in.older)) return;
        }
    }
    if (!read(ElSpinEdit3, in.absence)) return;
    in.mutual = ElComboBox4->text() == Utf8(texts::kYes);
    in.martyr = ElCheckBox3->isChecked();
    in.markTyped = !ElEdit1->text().isEmpty();

    const RunResult result = ComputePay(in, PayState, Rules());
    if (result.outcome != RunOutcome::Computed) {
        unsetCursor();
        if (result.outcome == RunOutcome::Error)
            ShowError(this, QString::fromStdString(result.error.message));
        return;
    }
    computed_ = in;
    SetCeiling(PayState.PerformanceCeiling);
    LMDGraphicLabel1->setText(AmountText(Exact::of(NetPayExact(PayState))));
    ShowEstimate(in.absence);
    SetDetailsReady(corps == CorpsCode);
    unsetCursor();
}

QString TForm1::ExplanationTip() const
{
    if (!detailsReady_) return QString();
    tolvo::PayInputs in = computed_;
    in.markTyped = !ElEdit1->text().isEmpty();
    tolvo::TPayState state = PayState;
    tolvo::Explanation why;
    if (!tolvo::ExplainPay(in, state, Rules(), why)) return QString();
    // The figure names and formulas read left to right, their captions right to
    // left beside them; long formulas wrap so that the tip fits beside the window.
    QString rows;
    for (const tolvo::ExplainedFigure& f : why.figures) {
        rows += QStringLiteral("<tr><td align=right style=\"white-space:nowrap\">%1</td><td width=10></td><td dir=ltr>%2</td></tr>")
                    .arg(Utf8(tolvo::InfoOf(f.figure).caption).toHtmlEscaped(),
                         QString::fromStdString(tolvo::ExplanationLine(f)).toHtmlEscaped());
    }
    return QStringLiteral("<table dir=rtl width=820 cellspacing=0 cellpadding=0 style=\"font-size:11px\">") +
           rows + QStringLiteral("</table>");
}

void TForm1::SetDetailsReady(bool ready)
{
    detailsReady_ = ready;
    Image2->setVisible(!ready);
}

void TForm1::SetCeiling(int ceiling)
{
    PayState.PerformanceCeiling = ceiling;
    Label3->setText(QString::number(ceiling));
}

void TForm1::ShowEstimate(int absenceDays)
{
    if (!ElEdit1->text().isEmpty())
        LMDGraphicLabel2->setText(AmountText(tolvo::PerformanceBonusExact(PayState, absenceDays, Rules())));
    else
        LMDGraphicLabel2->setText(QString());
    if (tolvo::MarkAboveCeiling(PayState)) ShowOverCeiling();
}

void TForm1::ShowOverCeiling()
{
    LMDGraphicLabel2->setText(Utf8(tolvo::kOverCeilingMarker));
    LMDGraphicLabel2->setLightColor(QColor(255, 0, 0));
}

void TForm1::SetAutoLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// ------------------------------------------------------------ the inputs

void TForm1::ElSpinEdit1Change()
{
    const int children = ElSpinEdit1->value();
    if (children < ElSpinEdit5->value()) ElSpinEdit5->setText(ElSpinEdit1->text());
    Recompute();
    if (children <= 0 || ElComboBox2->text() == Utf8(texts::kSingle)) {
        ElSpinEdit5->hide();
    } else {
        ElSpinEdit5->show();
        ElSpinEdit5->setMaxValue(children);
    }
}

void TForm1::ElComboBox2Change()
{
    Recompute();
    const QString status = ElComboBox2->text();
    const bool withChildren = ElSpinEdit1->value() > 0;
    if (status == Utf8(texts::kMarried)) {
        Image6->hide();
        ElComboBox3->show();
        ElSpinEdit1->show();
        Image7->hide();
        if (withChildren) ElSpinEdit5->show();
    } else if (status == Utf8(texts::kWidowed)) {
        ElComboBox3->hide();
        ElSpinEdit1->show();
        ElSpinEdit5->hide();
        Image6->hide();
        Image7->show();
        if (withChildren) ElSpinEdit5->show();
    } else if (status == Utf8(texts::kSingle)) {
        ElComboBox3->hide();
        ElSpinEdit1->hide();
        ElSpinEdit5->hide();
        Image6->show();
    }
}

void TForm1::ElEdit2Change()
{
    const QString text = ElEdit2->text();
    if (text.isEmpty()) {
        PayState.HigherPostBonus = 0;
    } else {
        int points = 0;
        if (!TextToInt(text, points)) {
            ShowError(this, InvalidIntegerMessage(text));
            return;
        }
        PayState.HigherPostBonus = Rules().higherPostAmount(points).toDouble();
    }
    Recompute();
}

void TForm1::ElEdit1Change()
{
    const QString text = ElEdit1->text();
    if (text.isEmpty()) {
        mark_ = MarkReading::Empty;
        LMDGraphicLabel2->setText(QString());
        return;
    }
    tolvo::Decimal mark;
    if (!ReadMark(text, mark)) {
        mark_ = MarkReading::Refused;
        ShowError(this, InvalidFloatMessage(text));
        return;
    }
    mark_ = MarkReading::Read;
    PayState.PerformanceRateExact = mark;
    PayState.PerformanceRate = mark.toDouble();
    if (const tolvo::CorpsRules* corps = Rules().corpsRules(CorpsCode))
        SetCeiling(corps->ceilingFor(PayState.Category));
    if (tolvo::MarkAboveCeiling(PayState)) {
        ShowOverCeiling();
        return;
    }
    int absence = 0;
    if (!TextToInt(ElSpinEdit3->text(), absence)) {
        ShowError(this, InvalidIntegerMessage(ElSpinEdit3->text()));
        return;
    }
    LMDGraphicLabel2->setText(AmountText(tolvo::PerformanceBonusExact(PayState, absence, Rules())));
}

void TForm1::ElCheckBox3Click() { Recompute(); }

void TForm1::ElEdit1Enter()
{
    ElEdit1->setText(QString());
    LMDGraphicLabel2->setText(QString());
}

void TForm1::ElEdit1KeyPress(QChar& key)
{
    if (key.isNull()) return;
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char(',')) return;
    // The decimal separator the mark is read with, where it is not a comma.
    const QString separator = DecimalSeparator();
    if (separator.size() == 1 && key == separator.at(0)) return;
    key = QChar();
}
