/*
 * Qt Test suite for the tolvo::ui controls SpinBox, PickList, TextBox, CheckBox, Ticker and
 * EffectLabel. Input is simulated with QTest or with hand-built QKeyEvent and QFocusEvent objects,
 * sent to the control's focus proxy when it has one. Each test then counts how often the control's
 * onChange, onClick, onEnter or onMouseDown handler ran. Drawing is checked by rendering a widget
 * onto a transparent image: inkBox, inkRuns and words locate the drawn pixels, and toneOf sorts a
 * pixel's colour. Each data-driven test pairs an X_data slot that declares columns and rows with
 * an X slot that QFETCHes those columns.
 */
#include "controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace tolvo::ui;

namespace {

// Where typed keys go when the control has the focus.
QWidget* keyTarget(QWidget* w) { return w->focusProxy() ? w->focusProxy() : w; }

// Types `keys` into the control; '<' stands for Backspace.
void type(QWidget* w, const QString& keys)
{
    // Each character becomes one press and release, in order, so a test can expect a fixed number
    // of change events for each kept character.
    for (QChar c : keys) {
        // A literal '<' can never be typed through this helper, since it always maps to Backspace.
        if (c == QLatin1Char('<')) {
            QTest::keyClick(keyTarget(w), Qt::Key_Backspace);
        } else if (c.unicode() < 0x80) {
            // keyClicks derives a key code from an ASCII character, so the control sees both a key
            // and its text.
            QTest::keyClicks(keyTarget(w), QString(c));
        } else {
            // Arabic and the like: no key code, only the typed text, as an Arabic keyboard sends it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // Both events are sent synchronously with sendEvent, so no event loop has to run
            // before the test reads the control.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(keyTarget(w), &press);
            QApplication::sendEvent(keyTarget(w), &release);
        }
    }
}

// The widget drawn on a transparent image, without any background of its own.
QImage inkOf(QWidget* w)
{
    // The transparent fill leaves alpha 0 wherever nothing is painted. Passing only DrawChildren
    // leaves out DrawWindowBackground, so any pixel with alpha afterwards comes from the widget's
    // own painting.
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Bounding box of the pixels drawn with some opacity.
QRect inkBox(const QImage& img)
{
    // A default QRect is null, and uniting it with a 1x1 rect gives that rect. An image with no
    // pixel above alpha 40 therefore yields an empty box, which the tests check with isEmpty. The
    // threshold skips faint antialiased fringes.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 40) box |= QRect(x, y, 1, 1);
    return box;
}

// Column spans holding ink, left to right.
QList<QPair<int, int>> inkRuns(const QImage& img)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    // x runs one past the last column so a run that touches the right edge still closes. At x ==
    // width the inner loop does not run, ink stays false, and a run covering columns 7..9 of a
    // 10-wide image is appended as {7, 9}.
    for (int x = 0; x <= img.width(); ++x) {
        bool ink = false;
        // The column scan stops at the first pixel above alpha 40, because one inked pixel is
        // enough to mark the column.
        for (int y = 0; x < img.width() && y < img.height() && !ink; ++y)
            ink = qAlpha(img.pixel(x, y)) > 40;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            // The run ends at the column before the first empty one.
            runs.append({start, x - 1});
            start = -1;
        }
    }
    return runs;
}

// Merges ink runs closer than `gap` pixels (the letters of one word).
QList<QPair<int, int>> words(const QList<QPair<int, int>>& runs, int gap)
{
    QList<QPair<int, int>> out;
    for (const auto& r : runs) {
        // The gap is measured from the end of the merged span so far. With gap 3, runs {10,14} and
        // {17,20} merge to {10,20} because 17 - 14 = 3. A following run {30,35} starts a new word
        // because 30 - 20 = 10.
        if (!out.isEmpty() && r.first - out.last().second <= gap)
            out.last().second = r.second;
        else
            out.append(r);
    }
    return out;
}

// None covers faint pixels and any colour that no single channel clearly dominates.
enum class Tone { Red, Green, Blue, None };

Tone toneOf(QRgb px)
{
    // Pixels below alpha 100 are never classified, so thin antialiased borders do not count as a
    // colour.
    if (qAlpha(px) < 100) return Tone::None;
    const int r = qRed(px), g = qGreen(px), b = qBlue(px);
    // A channel must exceed both others by more than 60. (200,100,90) is Red, but (200,150,90) is
    // None because 200 is not above 150 + 60.
    if (r > g + 60 && r > b + 60) return Tone::Red;
    if (g > r + 60 && g > b + 60) return Tone::Green;
    if (b > r + 60 && b > g + 60) return Tone::Blue;
    return Tone::None;
}

}  // namespace

// Registering Tone as a metatype lets it serve as a QTest::addColumn type and as a QFETCH type in
// graphicLabelEffect.
Q_DECLARE_METATYPE(Tone)

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs private slots as test functions in declaration order. A slot named X_data
    // supplies the rows that X is run once for.
    void spinSteps_data();
    void spinSteps();
    void spinButtons_data();
    void spinButtons();
    void spinTyping_data();
    void spinTyping();
    void spinLimitsAndEvents();
    void spinHandlersReenter();

    void comboChoiceAndEvents();
    void comboUserPicks();
    void comboDropDownShape();

    void editKeyFilter_data();
    void editKeyFilter();
    void editEditingKeysAndEnter();

    void checkBoxClicks();

    void scrollTextMoves_data();
    void scrollTextMoves();
    void scrollTextWrapsAndRuns();
    void scrollTextLineDirection_data();
    void scrollTextLineDirection();
    void scrollTextExtruded();

    void graphicLabelEffect_data();
    void graphicLabelEffect();
    void graphicLabelAutoSize();
};

// ---------------------------------------------------------------- SpinBox

void ControlsTest::spinSteps_data()
{
    // events is how many times onChange must fire for the single key press. The key is stored as
    // an int and cast back to Qt::Key in spinSteps.
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("events");

    QTest::newRow("up 1") << 12 << "5" << int(Qt::Key_Up) << "6" << 1;
    QTest::newRow("down 1") << 12 << "5" << int(Qt::Key_Down) << "4" << 1;
    QTest::newRow("page up 10") << 100 << "5" << int(Qt::Key_PageUp) << "15" << 1;
    QTest::newRow("page down 10") << 100 << "25" << int(Qt::Key_PageDown) << "15" << 1;
    // Page keys step by 10 but stop at the limits: 95 + 10 would be 105, so the result is 100.
    QTest::newRow("page up stops at max") << 100 << "95" << int(Qt::Key_PageUp) << "100" << 1;
    QTest::newRow("page down stops at min") << 100 << "4" << int(Qt::Key_PageDown) << "0" << 1;
    // At a limit the key changes nothing, so no event is raised.
    QTest::newRow("up at max: nothing") << 12 << "12" << int(Qt::Key_Up) << "12" << 0;
    QTest::newRow("down at min: nothing") << 40 << "0" << int(Qt::Key_Down) << "0" << 0;
    // Empty text steps as if it held the minimum 0, so Up gives 1.
    QTest::newRow("empty text steps from min") << 50 << "" << int(Qt::Key_Up) << "1" << 1;
    // Text already past the maximum ends at 100, not 140, and that counts as one change.
    QTest::newRow("text above max comes back to it")
        << 100 << "150" << int(Qt::Key_PageDown) << "100" << 1;
}

void ControlsTest::spinSteps()
{
    QFETCH(int, max);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(int, events);

    // Each row runs twice, because stepping keys must work whether or not the box accepts typed
    // digits.
    for (bool typable : {false, true}) {
        SpinBox spin;
        spin.setTypable(typable);
        spin.setMaxValue(max);
        spin.setText(start);
        int raised = 0;
        // The handler is attached after setup, so setMaxValue and setText do not count toward
        // raised.
        spin.onChange = [&] { ++raised; };
        // The key goes to the focus proxy, where the control receives typed keys.
        QTest::keyClick(keyTarget(&spin), Qt::Key(key));
        QCOMPARE(spin.text(), expected);
        QCOMPARE(raised, events);
    }
}

void ControlsTest::spinButtons_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void ControlsTest::spinButtons()
{
    QFETCH(Qt::LayoutDirection, direction);
    QWidget window;
    window.setLayoutDirection(direction);
    auto* spin = new SpinBox(&window);
    spin->setGeometry(10, 10, 50, 24);
    spin->setMaxValue(12);
    spin->setValue(11);
    window.show();
    // The window must be exposed before the button rectangles and mouse clicks reflect the real
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The buttons stand on the trailing side.
    if (direction == Qt::RightToLeft)
        QCOMPARE(spin->upButtonRect().left(), 0);
    else
        QCOMPARE(spin->upButtonRect().right(), spin->width() - 1);

    int raised = 0;
    spin->onChange = [&] { ++raised; };
    QTest::mouseClick(spin, Qt::LeftButton, {}, spin->upButtonRect().center());
    // The first click moves 11 to 12. The second click finds the value at the maximum, so raised
    // stays 1.
    QTest::mouseClick(spin, Qt::LeftButton, {}, spin->upButtonRect().center());  // already at 12
    QCOMPARE(spin->text(), QString("12"));
    QCOMPARE(raised, 1);
    QTest::mouseClick(spin, Qt::LeftButton, {}, spin->downButtonRect().center());
    QCOMPARE(spin->text(), QString("11"));
    QCOMPARE(raised, 2);
    // A click on the text is no step.
    const int textX = direction == Qt::RightToLeft ? spin->width() - 8 : 8;
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(textX, 12));
    QCOMPARE(spin->text(), QString("11"));
}

void ControlsTest::spinTyping_data()
{
    QTest::addColumn<bool>("typable");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("events");

    // Backspace ('<') is refused as well when the box is not typable.
    QTest::newRow("not typable takes no digit") << false << 0 << 50 << "7"
                                                << "3<"
                                                << "7" << 0;
    QTest::newRow("digits") << true << 0 << 50 << "1"
                            << "2"
                            << "12" << 1;
    // Typing 3 after 7 would give 73, which is above 50. The text is clamped at once to 50, with
    // one event.
    QTest::newRow("above max becomes max") << true << 0 << 50 << "7"
                                           << "3"
                                           << "50" << 1;
    // Every one of these characters is rejected, so the text stays "1" and no event fires.
    QTest::newRow("letters and signs dropped") << true << 0 << 50 << "1"
                                               << "a+.,"
                                               << "1" << 0;
    // The lone minus is kept as text and raises its own event, so "-4" costs two events.
    QTest::newRow("minus then digit") << true << -10 << 10 << ""
                                      << "-4"
                                      << "-4" << 2;
    // With "4" already in the box, the minus is refused and nothing is raised.
    QTest::newRow("minus only after start") << true << -10 << 10 << "4"
                                            << "-"
                                            << "4" << 0;
    // "-5" lies below the minimum 0 and is replaced by "0". The lone minus and the replacement
    // each raise an event.
    QTest::newRow("negative below min becomes min") << true << 0 << 90 << ""
                                                    << "-5"
                                                    << "0" << 2;
    // Each Backspace is its own change, which leaves an empty text after two events.
    QTest::newRow("emptied") << true << 0 << 50 << "12"
                             << "<<"
                             << "" << 2;
}

void ControlsTest::spinTyping()
{
    QFETCH(bool, typable);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, events);

    SpinBox spin;
    // The limits are set before setText, and onChange is set last, so only the typed keys are
    // counted.
    spin.setMinValue(min);
    spin.setMaxValue(max);
    spin.setTypable(typable);
    spin.setText(start);
    int raised = 0;
    spin.onChange = [&] { ++raised; };
    type(&spin, keys);
    QCOMPARE(spin.text(), expected);
    QCOMPARE(raised, events);
    if (expected.isEmpty())
        QCOMPARE(spin.value(), min);  // nothing to read: the owner's conversion is what fails
}

void ControlsTest::spinLimitsAndEvents()
{
    SpinBox spin;
    QStringList seen;
    spin.onChange = [&] { seen << spin.text(); };

    // Setting the value or text it already holds raises nothing.
    spin.setValue(0);  // already 0
    spin.setText("0");
    QCOMPARE(seen, QStringList());
    // The handler sees the clamped text "100", not 250.
    spin.setValue(250);  // default limits 0..100
    QCOMPARE(seen, QStringList{"100"});
    // Lowering the maximum below the current value pulls the value down and raises the handler.
    spin.setMaxValue(3);  // lowers the value, raising the handler
    QCOMPARE(seen, (QStringList{"100", "3"}));
    spin.setMaxValue(40);  // a higher max leaves the value alone
    spin.setMinValue(2);
    QCOMPARE(seen, (QStringList{"100", "3"}));
    spin.setMinValue(5);  // raises the value to the new min
    QCOMPARE(seen, (QStringList{"100", "3", "5"}));
    // setText stores the text unchanged and raises the handler, while value() still reports 5.
    spin.setText("abc");  // as is, even when it is no number
    QCOMPARE(spin.text(), QString("abc"));
    QCOMPARE(spin.value(), 5);
    QCOMPARE(seen.size(), 4);

    // A partial value below a positive minimum waits for more digits, and is pulled in when the box is left.
    SpinBox tens;
    // A minimum of 10 means a single typed digit may still become valid, so it is kept as typed.
    tens.setTypable(true);
    tens.setMinValue(10);
    tens.setMaxValue(50);
    tens.setText("");
    type(&tens, "2");
    QCOMPARE(tens.text(), QString("2"));
    type(&tens, "5");
    QCOMPARE(tens.text(), QString("25"));
    tens.setText("");
    type(&tens, "3");
    // The focus-out event goes straight to the key target, without any real focus change. It pulls
    // the partial "3" up to the minimum 10.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(keyTarget(&tens), &leave);
    QCOMPARE(tens.text(), QString("10"));
}

void ControlsTest::spinHandlersReenter()
{
    // The children / children-over-ten pair: lowering the first drags the second down with it.
    SpinBox children, older;
    // The children handler copies a smaller value into older and always caps older's maximum at
    // children's value.
    older.setTypable(true);
    QStringList olderSeen;
    older.onChange = [&] { olderSeen << older.text(); };
    children.onChange = [&] {
        if (children.value() < older.value()) older.setText(children.text());
        older.setMaxValue(children.value());
    };
    // The two boxes are first set to 3, and olderSeen is cleared so that only the lowering steps
    // are recorded.
    children.setValue(3);
    older.setValue(3);
    olderSeen.clear();
    children.setValue(2);
    // Lowering children to 2 sets older's text to "2", which raises older once. setMaxValue(2)
    // then finds nothing to clamp.
    QCOMPARE(olderSeen, QStringList{"2"});
    QCOMPARE(older.maxValue(), 2);
    // At 0 the same path gives older a single further event with "0".
    children.setValue(0);
    QCOMPARE(olderSeen, (QStringList{"2", "0"}));

    // A handler that corrects its own control runs once more for the correction, and no further.
    SpinBox self;
    QStringList selfSeen;
    self.onChange = [&] {
        selfSeen << self.text();
        // setValue(9) raises the handler with "9". The handler's setValue(5) re-enters it with
        // "5", where setValue(5) changes nothing and the chain stops.
        self.setValue(qMin(self.value(), 5));
    };
    self.setValue(9);
    QCOMPARE(selfSeen, (QStringList{"9", "5"}));

    // A handler may replace itself while it runs.
    int once = 0;
    // Clearing onChange from inside the handler is allowed. The second Up then raises nothing,
    // while the value still goes 5, 6, 7.
    self.onChange = [&] {
        ++once;
        self.onChange = nullptr;
    };
    QTest::keyClick(keyTarget(&self), Qt::Key_Up);
    QTest::keyClick(keyTarget(&self), Qt::Key_Up);
    QCOMPARE(once, 1);
    QCOMPARE(self.text(), QString("7"));
}

// ---------------------------------------------------------------- PickList

void ControlsTest::comboChoiceAndEvents()
{
    PickList list;
    QList<int> seen;
    list.onChange = [&] { seen << list.itemIndex(); };

    // "a" and "a " are distinct entries, and adding entries raises no event.
    for (const QString& t : {QString("a"), QString("a "), QString("b")}) list.addItem(t);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemIndex(), -1);  // a list gets no choice from its entries
    QCOMPARE(list.text(), QString());
    QCOMPARE(seen, QList<int>());

    // setText chooses the entry whose text matches exactly, and the change raises onChange with 1.
    list.setText("a ");  // exactly that text, trailing blank included
    QCOMPARE(list.itemIndex(), 1);
    // Choosing the same entry again, by text or by index, raises nothing.
    list.setText("a ");
    list.setItemIndex(1);
    QCOMPARE(seen, QList<int>{1});
    // Matching is case-sensitive. With no match the choice becomes -1, and that change raises the
    // handler.
    list.setText("A");  // no such entry
    QCOMPARE(list.itemIndex(), -1);
    list.setItemIndex(2);
    // 7 is past the three entries, so the choice drops from 2 to -1 and raises once more.
    list.setItemIndex(7);  // outside the list: no choice
    QCOMPARE(seen, (QList<int>{1, -1, 2, -1}));

    list.setItemIndex(0);
    list.addItem("c");  // a new entry keeps the choice
    QCOMPARE(list.text(), QString("a"));
    seen.clear();
    // Clearing the list while an entry is chosen raises once with -1.
    list.clearItems();
    QCOMPARE(list.count(), 0);
    QCOMPARE(seen, QList<int>{-1});
    list.clearItems();  // nothing was chosen: nothing raised
    QCOMPARE(seen, QList<int>{-1});

    // A handler that clears its own list's choice.
    for (const QString& t : {QString("x"), QString("y")}) list.addItem(t);
    seen.clear();
    // The handler's setItemIndex(-1) re-enters it once, so seen records 1 and then -1.
    list.onChange = [&] {
        seen << list.itemIndex();
        if (list.itemIndex() == 1) list.setItemIndex(-1);
    };
    list.setItemIndex(1);
    QCOMPARE(seen, (QList<int>{1, -1}));
    QCOMPARE(list.itemIndex(), -1);
}

void ControlsTest::comboUserPicks()
{
    QWidget window;
    // The window is right-to-left, which governs the list's layout direction.
    window.setLayoutDirection(Qt::RightToLeft);
    auto* list = new PickList(&window);
    list->setGeometry(20, 20, 200, 24);
    for (int i = 0; i < 5; ++i) list->addItem(QString("job %1").arg(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<int> seen;
    list->onChange = [&] { seen << list->itemIndex(); };
    bool openAtMouseDown = true;
    int mouseDowns = 0;
    // The handler records whether the popup was already shown at the moment of the mouse-down.
    list->onMouseDown = [&] {
        ++mouseDowns;
        openAtMouseDown = list->popupView()->isVisible();
    };

    // The press goes to the focus proxy at mid-width of the 200 px list.
    QTest::mousePress(list->focusProxy(), Qt::LeftButton, {}, QPoint(100, 12));
    QCOMPARE(mouseDowns, 1);
    QVERIFY(!openAtMouseDown);  // the handler ran before the list dropped down
    // QTRY is used because the popup may appear only after events are processed.
    QTRY_VERIFY(list->popupView()->isVisible());
    QAbstractItemView* view = list->popupView();
    QTest::qWait(QApplication::doubleClickInterval() +
                 50);  // the list ignores a release this soon after opening
    // Row 2 is located in view coordinates, because the click goes to the view's viewport.
    const QPoint row2 = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row2);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(list->itemIndex(), 2);
    QCOMPARE(seen, QList<int>{2});

    // Keyboard on the closed list moves the choice, one event a move.
    QTest::keyClick(keyTarget(list), Qt::Key_Down);
    QCOMPARE(list->itemIndex(), 3);
    QCOMPARE(seen, (QList<int>{2, 3}));

    // A mouse-down handler that hides the list keeps it from dropping down.
    list->onMouseDown = [&] { list->hide(); };
    QTest::mousePress(list->focusProxy(), Qt::LeftButton, {}, QPoint(100, 12));
    QVERIFY(!list->popupView()->isVisible());
}

void ControlsTest::comboDropDownShape()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(700, 500);
    auto* list = new PickList(&window);
    // The box is 259 px wide, while the drop-down is asked for 323 px and 11 visible rows.
    list->setLook(PickList::Look::JobList);
    list->setGeometry(320, 95, 259, 24);
    list->setDropDownWidth(323);
    list->setDropDownCount(11);
    for (int i = 0; i < 20; ++i) list->addItem(QString("entry %1").arg(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    list->showPopup();
    QAbstractItemView* view = list->popupView();
    QTRY_VERIFY(view->isVisible());
    // The view's window() is the popup frame, so its geometry is the drop-down's on-screen
    // rectangle.
    const QRect frame = view->window()->geometry();
    QCOMPARE(frame.width(), 323);
    // Wider than the box, it keeps the box's right edge in a right-to-left window.
    QCOMPARE(frame.right(), list->mapToGlobal(QPoint(list->width() - 1, 0)).x());
    // The popup opens below the box: its top is at or under the box's bottom row in global
    // coordinates.
    QVERIFY(frame.top() >= list->mapToGlobal(QPoint(0, list->height() - 1)).y());
    int whole = 0;
    // Only rows lying wholly inside the viewport are counted, so a partly shown twelfth row would
    // not pass as a whole row.
    for (int i = 0; i < 20; ++i)
        if (view->viewport()->rect().contains(view->visualRect(view->model()->index(i, 0))))
            ++whole;
    QCOMPARE(whole, 11);
    // The popup is closed so that it does not outlive the window.
    list->hidePopup();
}

// ---------------------------------------------------------------- TextBox

void ControlsTest::editKeyFilter_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");

    // The filter installed in editKeyFilter turns '.' into ',' and blanks everything except digits
    // and commas.
    QTest::newRow("digits and comma pass") << "12a,5x" << 5 << "12,5";
    // The maximum length drops the characters typed past it.
    QTest::newRow("stops at max length") << "12345" << 3 << "123";
    // Characters outside '0'..'9' are blanked by the filter, which leaves only the ASCII 4.
    QTest::newRow("Arabic letters dropped") << QString::fromUtf8("٣ب4") << 5 << "4";
    QTest::newRow("point replaced by comma") << "1.5" << 5 << "1,5";
}

void ControlsTest::editKeyFilter()
{
    QFETCH(QString, keys);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);

    TextBox edit;
    edit.setMaxLength(maxLength);
    // The key is taken by reference, and setting it to a null QChar drops the character.
    edit.onKeyPress = [](QChar& key) {
        if (key == QLatin1Char('.'))
            key = QLatin1Char(',');
        else if (key != QLatin1Char(',') && !(key >= QLatin1Char('0') && key <= QLatin1Char('9')))
            key = QChar();
    };
    QStringList seen;
    edit.onChange = [&] { seen << edit.text(); };
    type(&edit, keys);
    QCOMPARE(edit.text(), expected);
    // Dropped characters and characters past the maximum length raise no onChange.
    QCOMPARE(seen.size(), int(expected.size()));  // one change a kept character
    QCOMPARE(seen.last(), expected);
}

void ControlsTest::editEditingKeysAndEnter()
{
    QWidget window;
    auto* other = new TextBox(&window);
    auto* edit = new TextBox(&window);
    other->setGeometry(0, 0, 60, 24);
    edit->setGeometry(0, 30, 60, 24);
    edit->setText("123");
    // Backspace, Home and Delete still edit the text even though every typed character is dropped.
    // From "123", Backspace gives "12", Home and Delete give "2", and the "9" is dropped.
    edit->onKeyPress = [](QChar& key) { key = QChar(); };  // drops every typed character

    // Editing keys are no typed characters.
    QTest::keyClick(keyTarget(edit), Qt::Key_Backspace);
    QTest::keyClick(keyTarget(edit), Qt::Key_Home);
    QTest::keyClick(keyTarget(edit), Qt::Key_Delete);
    type(edit, "9");
    QCOMPARE(edit->text(), QString("2"));

    // Entering the box empties it (the mark box does so), raising onChange once.
    int entered = 0;
    QStringList seen;
    edit->onChange = [&] { seen << edit->text(); };
    edit->onEnter = [&] {
        ++entered;
        edit->setText("");
    };
    // Setting the text it already holds raises nothing, so seen stays empty.
    edit->setText("2");
    QCOMPARE(seen, QStringList());
    window.show();
    // The window must be active for setFocus to move the real focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus goes to the other box first, so that focusing edit is a real entry from elsewhere.
    other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(keyTarget(other)->hasFocus());
    // Entering raises onEnter, whose setText("") causes the single onChange with an empty text.
    edit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(entered, 1);
    QCOMPARE(seen, QStringList{""});
    // The window coming back to the front is no entering.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(keyTarget(edit), &back);
    QCOMPARE(entered, 1);
}

// ---------------------------------------------------------------- CheckBox

void ControlsTest::checkBoxClicks()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* box = new CheckBox(QString::fromUtf8("ابن شهيد"), &window);
    box->setGeometry(10, 10, 63, 17);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Leading side until told otherwise.
    QCOMPARE(box->boxRect().right(), box->width() - 2);
    box->setBoxOnLeft(true);
    // After setBoxOnLeft the box is 1 px from the left edge.
    QCOMPARE(box->boxRect().left(), 1);

    QList<bool> seen;
    box->onClick = [&] { seen << box->isChecked(); };
    // The click ticks the box and Space unticks it. setChecked(false) changes nothing, and
    // setChecked(true) raises onClick, so programmatic changes count too.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QTest::keyClick(box, Qt::Key_Space);
    box->setChecked(false);  // already unticked
    box->setChecked(true);
    QCOMPARE(seen, (QList<bool>{true, false, true}));
    // A press that ends outside the box is no click.
    QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
    // The release at (-20, -20) falls outside the widget, so the press does not toggle the box.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(seen.size(), 3);
}

// ---------------------------------------------------------------- Ticker

void ControlsTest::scrollTextMoves_data()
{
    QTest::addColumn<Ticker::Direction>("direction");
    // The text moves one pixel per step: up for bottom-to-top and right for left-to-right.
    QTest::addColumn<QPoint>("shift");  // how far the text moves in 5 steps
    QTest::newRow("bottom to top") << Ticker::Direction::BottomToTop << QPoint(0, -5);
    QTest::newRow("left to right") << Ticker::Direction::LeftToRight << QPoint(5, 0);
}

void ControlsTest::scrollTextMoves()
{
    QFETCH(Ticker::Direction, direction);
    QFETCH(QPoint, shift);

    Ticker ticker;
    ticker.resize(200, 40);
    ticker.setDirection(direction);
    ticker.setLines({QStringLiteral("Tolvo")});
    ticker.setTextColor(Qt::black);
    // Half a period places the text inside the view, so its whole ink box can be measured.
    ticker.setPosition(ticker.period() / 2);
    const QRect before = inkBox(inkOf(&ticker));
    QVERIFY(!before.isEmpty());
    for (int i = 0; i < 5; ++i) ticker.advance();
    const QRect after = inkBox(inkOf(&ticker));
    QCOMPARE(after.topLeft() - before.topLeft(), shift);
    // An unchanged size shows that the text was not clipped after moving.
    QCOMPARE(after.size(), before.size());
    if (direction == Ticker::Direction::BottomToTop)
        QVERIFY(qAbs(before.center().x() - ticker.width() / 2) <= 2);  // centred across
}

void ControlsTest::scrollTextWrapsAndRuns()
{
    for (auto direction : {Ticker::Direction::BottomToTop, Ticker::Direction::LeftToRight}) {
        Ticker ticker;
        ticker.resize(120, 40);
        ticker.setDirection(direction);
        // The three lines include an empty one, which still counts in the period.
        ticker.setLines({QStringLiteral("Tolvo"), QString(), QStringLiteral("0550 12 34 56")});
        ticker.setTextColor(Qt::black);
        const int period = ticker.period();
        // Comes back where it started, and it is out of sight on both sides of the wrap: no jump.
        QVERIFY(inkBox(inkOf(&ticker)).isEmpty());
        ticker.setPosition(period - 1);
        const QRect last = inkBox(inkOf(&ticker));
        // One step before the wrap, at most a one-pixel sliver may still show.
        QVERIFY(last.isEmpty() || last.width() <= 1 || last.height() <= 1);
        ticker.advance();
        // Advancing from period - 1 wraps the position to 0.
        QCOMPARE(ticker.position(), 0);
        ticker.setPosition(period / 2);
        QVERIFY(!inkBox(inkOf(&ticker)).isEmpty());
    }

    Ticker ticker;
    ticker.setLines({QStringLiteral("Tolvo")});
    // A 5 ms interval lets the timer reach 3 steps well within QTRY_VERIFY's default timeout.
    ticker.setInterval(5);
    ticker.start();
    QVERIFY(ticker.isRunning());
    QTRY_VERIFY(ticker.position() >= 3);
    ticker.stop();
    // After stop the position stays fixed, because no further timer step runs during the 40 ms
    // wait.
    const int stoppedAt = ticker.position();
    QTest::qWait(40);
    QCOMPARE(ticker.position(), stoppedAt);
}

void ControlsTest::scrollTextLineDirection_data()
{
    QTest::addColumn<QString>("line");
    // Read in its own script's direction, each line shows its wide word on the left, its narrow one on the right.
    QTest::newRow("Arabic reads right to left")
        << QString::fromUtf8("لا") + QString(30, QLatin1Char(' ')) + QString::fromUtf8("محمد");
    // Laid out left to right, the four-digit group appears on the left and is wider than the
    // two-digit group.
    QTest::newRow("a telephone number stays left to right") << QStringLiteral("0550 56");
}

void ControlsTest::scrollTextLineDirection()
{
    QFETCH(QString, line);
    Ticker ticker;
    // The widget is right-to-left, yet each line takes its direction from its own text, so the
    // number still lays out left to right.
    ticker.setLayoutDirection(Qt::RightToLeft);
    QFont f = ticker.font();
    f.setPixelSize(20);
    ticker.setFont(f);
    ticker.resize(600, 30);
    ticker.setDirection(Ticker::Direction::LeftToRight);
    // The empty second line is part of what setLines receives.
    ticker.setLines({line, QString()});
    ticker.setTextColor(Qt::black);
    ticker.setPosition(ticker.period() / 2);
    // A 3 px gap joins the letters of one word. The 30 spaces between the Arabic words, at 20 px
    // type, keep them as two separate spans.
    const auto parts = words(inkRuns(inkOf(&ticker)), 3);
    QCOMPARE(parts.size(), 2);
    const int leftWidth = parts.first().second - parts.first().first;
    const int rightWidth = parts.last().second - parts.last().first;
    // The left span must be more than 4 px wider than the right one. The message reports both
    // widths when the check fails.
    QVERIFY2(leftWidth > rightWidth + 4,
             qPrintable(QString("%1 vs %2").arg(leftWidth).arg(rightWidth)));
}

void ControlsTest::scrollTextExtruded()
{
    Ticker ticker;
    ticker.resize(200, 40);
    ticker.setDirection(Ticker::Direction::LeftToRight);
    QFont f = ticker.font();
    f.setPixelSize(24);
    f.setBold(true);
    ticker.setFont(f);
    ticker.setLines({QString(QChar(0x2588))});  // a solid block shows the layers plainly
    ticker.setTextColor(Qt::blue);
    ticker.setShadowColor(Qt::red);
    // In extruded mode the shadow colour is drawn as depth behind the text.
    ticker.setExtruded(true);
    ticker.setPosition(ticker.period() / 2);
    const QImage img = inkOf(&ticker);
    const QRect box = inkBox(img);
    QVERIFY(!box.isEmpty());
    // Text in front at the top left, the red depth behind it to the bottom right.
    QCOMPARE(toneOf(img.pixel(box.left() + 1, box.top() + 1)), Tone::Blue);
    // The two pixels beside the bottom-right corner fall in the red depth, which extends past the
    // block to the right and downward.
    QCOMPARE(toneOf(img.pixel(box.right() - 1, box.bottom())), Tone::Red);
    QCOMPARE(toneOf(img.pixel(box.right(), box.bottom() - 1)), Tone::Red);
}

// ---------------------------------------------------------------- EffectLabel

void ControlsTest::graphicLabelEffect_data()
{
    QTest::addColumn<EffectLabel::Effect>("effect");
    QTest::addColumn<Tone>("topLeft");
    QTest::addColumn<Tone>("bottomRight");
    // Light red, shadow blue, text green.
    QTest::newRow("raised") << EffectLabel::Effect::Raised << Tone::Red << Tone::Blue;
    QTest::newRow("sunken") << EffectLabel::Effect::Sunken << Tone::Blue << Tone::Red;
    QTest::newRow("none") << EffectLabel::Effect::None << Tone::Green << Tone::Green;
}

void ControlsTest::graphicLabelEffect()
{
    QFETCH(EffectLabel::Effect, effect);
    QFETCH(Tone, topLeft);
    QFETCH(Tone, bottomRight);

    EffectLabel label;
    QFont f = label.font();
    f.setPixelSize(24);
    label.setFont(f);
    // Auto size fits the label to the glyph, so the ink box edges are the effect's edges.
    label.setAutoSize(true);
    label.setText(QString(QChar(0x2588)));
    label.setEffect(effect);
    label.setLightColor(Qt::red);
    label.setShadowColor(Qt::blue);
    label.setTextColor(Qt::green);
    const QImage img = inkOf(&label);
    const QRect box = inkBox(img);
    QVERIFY(!box.isEmpty());
    // The top and left edge midpoints must carry the top-left tone, the bottom and right edge
    // midpoints the bottom-right tone, and the centre the text.
    QCOMPARE(toneOf(img.pixel(box.center().x(), box.top())), topLeft);
    QCOMPARE(toneOf(img.pixel(box.left(), box.center().y())), topLeft);
    QCOMPARE(toneOf(img.pixel(box.center().x(), box.bottom())), bottomRight);
    QCOMPARE(toneOf(img.pixel(box.right(), box.center().y())), bottomRight);
    QCOMPARE(toneOf(img.pixel(box.center())), Tone::Green);
}

void ControlsTest::graphicLabelAutoSize()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* label = new EffectLabel(&window);
    // Starting at 10x10, auto size must grow the label to fit the text.
    label->setGeometry(54, 187, 10, 10);
    label->setAutoSize(true);
    label->setText(QString::fromUtf8("ج.د ") + "1 234.50");
    const QSize small = label->size();
    label->setText(QString::fromUtf8("ج.د ") + "123 456 789.50");
    // In the right-to-left window the label grows without moving its top-left corner.
    QCOMPARE(label->pos(), QPoint(54, 187));
    QVERIFY(label->width() > small.width());
    // A longer text in the same font changes only the width.
    QCOMPARE(label->height(), small.height());
    QFont bigger = label->font();
    bigger.setPixelSize(32);
    label->setFont(bigger);
    // A larger font grows the height, while the position still stays put.
    QCOMPARE(label->pos(), QPoint(54, 187));
    QVERIFY(label->height() > small.height());
    // The whole text lies inside the label.
    const QRect ink = inkBox(inkOf(label));
    QVERIFY(label->rect().contains(ink));
    // The ink reaches to within 8 px of the label's width, so the label was sized to the text
    // rather than merely large.
    QVERIFY(ink.width() > label->width() - 8);

    // Without auto size the label keeps the size it was given.
    auto* fixed = new EffectLabel(&window);
    fixed->setGeometry(37, 286, 148, 44);
    fixed->setText("xxXXXxx");
    // Without auto size, setText leaves the given geometry untouched.
    QCOMPARE(fixed->geometry(), QRect(37, 286, 148, 44));
}

// QTEST_MAIN creates the QApplication that the widget tests need and runs every slot of
// ControlsTest.
QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
