/*
 * Builds a list box from a QComboBox core that fills the PickList widget and paints itself in one
 * of two looks, with the shared input face and orange button. Index changes from the core pass
 * through coreIndexChanged, which raises onChange only for an index it has not yet recorded.
 * addItem blocks signals so adding entries never makes a choice. Opening the drop-down sets its
 * direction, font, frame, row count and width, then places it under the box and inside the screen.
 */
#include "pick_list.h"

#include "look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace tolvo::ui {

namespace detail {

namespace {

// The drop-down must open below the box with a fixed number of rows, as a list box does; some styles
// (Fusion among them) would open it over the box like a menu and ignore the row count.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Zero for SH_ComboBox_Popup asks for a plain list popup rather than a menu over the box;
        // every other hint goes to the base style.
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* listPopupStyle()
{
    // Lives as long as the program; the widgets that use it do not own it.
    static QStyle* style = new ListPopupStyle;
    return style;
}

}  // namespace

class ComboCore : public QComboBox {
public:
    explicit ComboCore(PickList* owner) : QComboBox(owner), m_owner(owner)
    {
        setStyle(listPopupStyle());
        setFocusPolicy(Qt::StrongFocus);
        setEditable(false);
        setFrame(false);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(1);
    }

    QRect buttonRect() const
    {
        // The job list button is 17 px wide. Otherwise it is about 11/20 of the height, rounded
        // and kept between 11 and 16: a height of 24 gives (264 + 10) / 20 = 13.
        const int w = m_owner->look() == PickList::Look::JobList
                          ? 17
                          : qBound(11, (height() * 11 + 10) / 20, 16);
        // The button sits at the trailing edge. In the job list look it is inset one pixel from
        // the outer, top and bottom sides to clear the border drawn there.
        const QRect r =
            isRightToLeft() ? QRect(0, 0, w, height()) : QRect(width() - w, 0, w, height());
        return m_owner->look() == PickList::Look::JobList
                   ? r.adjusted(isRightToLeft() ? 1 : 0, 1, isRightToLeft() ? 0 : -1, -1)
                   : r;
    }

    void showPopup() override
    {
        QAbstractItemView* list = view();
        QWidget* frame = list->window();
        // The popup window and list take the box's current direction and font on every opening.
        frame->setLayoutDirection(layoutDirection());
        list->setLayoutDirection(layoutDirection());
        list->setFont(font());
        // Never narrower than the box itself.
        const int wanted = qMax(width(), m_owner->dropDownWidth());
        list->setMinimumWidth(0);
        if (auto* box = qobject_cast<QFrame*>(frame)) {
            // A thin warm line round the list, as the menus have.
            box->setFrameStyle(QFrame::Box | QFrame::Plain);
            box->setLineWidth(1);
            QPalette pal = box->palette();
            pal.setColor(QPalette::WindowText, QColor(174, 126, 36));
            box->setPalette(pal);
        }
        // At least one row shows, even when the owner asks for zero or fewer.
        setMaxVisibleItems(qMax(1, m_owner->dropDownCount()));
        QComboBox::showPopup();
        // If the base class left the frame hidden, there is nothing to place.
        if (!frame->isVisible()) return;
        // Wider than the box: it grows away from the leading edge, so in a right-to-left window
        // it keeps the box's right edge.
        QRect g = frame->geometry();
        g.setWidth(wanted);
        const QPoint boxTopLeft = mapToGlobal(QPoint(0, 0));
        if (isRightToLeft())
            g.moveRight(boxTopLeft.x() + width() - 1);
        else
            g.moveLeft(boxTopLeft.x());
        if (const QScreen* s = screen()) {
            const QRect avail = s->availableGeometry();
            // Pulled back inside the screen's available area, right edge first, so a frame wider
            // than the screen keeps its left edge in view.
            if (g.right() > avail.right()) g.moveRight(avail.right());
            if (g.left() < avail.left()) g.moveLeft(avail.left());
        }
        frame->setGeometry(g);
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Repaints so the button and focus fill, which depend on the popup being open, catch up.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool jobList = m_owner->look() == PickList::Look::JobList;
        const QRect all = rect();
        const QRect button = buttonRect();
        if (jobList)
            p.fillRect(all, Qt::white);
        else
            detail::paintInputFace(p, all);

        // The text area is what lies beside the button, two pixels in on each side.
        QRect textArea = isRightToLeft()
                             ? QRect(button.right() + 1, 0, width() - button.right() - 1, height())
                             : QRect(0, 0, button.left(), height());
        textArea.adjust(2, 2, -2, -2);
        const bool popupOpen = view()->isVisible();
        if (hasFocus() && !popupOpen)
            p.fillRect(textArea, jobList ? QColor(255, 228, 196) : QColor(255, 128, 64, 60));

        p.setPen(isEnabled() ? palette().color(QPalette::Text)
                             : palette().color(QPalette::Disabled, QPalette::Text));
        p.setLayoutDirection(layoutDirection());
        const QString shown =
            fontMetrics().elidedText(currentText(), Qt::ElideRight, textArea.width());
        p.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, shown);

        if (jobList) {
            p.setPen(QColor(150, 108, 40));
            p.drawRect(all.adjusted(0, 0, -1, -1));
        }
        detail::paintOrangeButton(p, button, detail::Arrow::Down, popupOpen,
                                  isEnabled() && count() > 0);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // Only the list that has the focus follows the wheel; one merely under the mouse keeps its choice.
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The owner's handler runs first and may hide or empty this very list.
        const QPointer<ComboCore> alive(this);
        detail::raise(m_owner->onMouseDown);
        // Stops if the handler destroyed, hid or disabled the core; the QPointer reads null after
        // destruction.
        if (!alive || !isVisible() || !isEnabled()) return;
        QComboBox::mousePressEvent(event);
    }

private:
    PickList* m_owner;
};

}  // namespace detail

PickList::PickList(QWidget* parent) : QWidget(parent)
{
    m_core = new detail::ComboCore(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_core);
    connect(m_core, &QComboBox::currentIndexChanged, this, [this](int i) { coreIndexChanged(i); });
    applyLook();
    resize(sizeHint());
}

void PickList::addItem(const QString& t)
{
    // A list box that gets its first entry keeps having no choice.
    const QSignalBlocker block(m_core);
    m_core->addItem(t);
    const int row = m_core->count() - 1;
    m_core->setItemData(row, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    // Rows as tall as the Latin text needs: the Arabic fallback font would otherwise space them widely.
    m_core->setItemData(row, QSize(0, rowHeight()), Qt::SizeHintRole);
    // A non-editable QComboBox selects the first entry added to an empty list. This puts back the
    // last recorded index while signals are still blocked, so onChange stays silent.
    if (m_core->currentIndex() != m_index) m_core->setCurrentIndex(m_index);
    m_core->update();
}

void PickList::clearItems() { m_core->clear(); }

int PickList::count() const { return m_core->count(); }

QString PickList::itemText(int i) const { return m_core->itemText(i); }

int PickList::itemIndex() const { return m_core->currentIndex(); }

void PickList::setItemIndex(int i)
{
    // Any index out of range means no choice (-1), and asking for the current index does nothing.
    if (i < 0 || i >= m_core->count()) i = -1;
    if (i == m_core->currentIndex()) return;
    m_core->setCurrentIndex(i);
}

QString PickList::text() const
{
    const int i = m_core->currentIndex();
    return i >= 0 ? m_core->itemText(i) : QString();
}

void PickList::setText(const QString& t)
{
    int found = -1;
    for (int i = 0; i < m_core->count(); ++i) {
        // Exact, case-sensitive match. The first of duplicate texts wins, and a text not found
        // clears the choice.
        if (m_core->itemText(i) == t) {
            found = i;
            break;
        }
    }
    setItemIndex(found);
}

void PickList::setDropDownWidth(int px) { m_dropDownWidth = px; }

void PickList::setDropDownCount(int rows) { m_dropDownCount = rows; }

int PickList::dropDownWidth() const { return m_dropDownWidth; }

int PickList::dropDownCount() const { return m_dropDownCount; }

void PickList::setLook(Look look)
{
    m_look = look;
    applyLook();
}

PickList::Look PickList::look() const { return m_look; }

void PickList::showPopup() { m_core->showPopup(); }

void PickList::hidePopup() { m_core->hidePopup(); }

QAbstractItemView* PickList::popupView() const { return m_core->view(); }

// A fixed 120 x 24, whatever the items or font.
QSize PickList::sizeHint() const { return QSize(120, 24); }

void PickList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // A new font reaches the popup list, and every row's height is set again to match it.
        m_core->view()->setFont(font());
        for (int i = 0; i < m_core->count(); ++i)
            m_core->setItemData(i, QSize(0, rowHeight()), Qt::SizeHintRole);
    }
    QWidget::changeEvent(event);
}

void PickList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the core covering the whole widget after each resize.
    m_core->setGeometry(rect());
}

// One text line plus four pixels: a 16 px line gives 20 px rows.
int PickList::rowHeight() const { return QFontMetrics(font()).height() + 4; }

void PickList::coreIndexChanged(int i)
{
    // Repaints on every report, but raises onChange only for an index other than the one recorded.
    m_core->update();
    if (i == m_index) return;
    m_index = i;
    detail::raise(onChange);
}

void PickList::applyLook()
{
    const bool jobList = m_look == Look::JobList;
    // The job list uses 11 px bold, the other look 13 px bold.
    setFont(detail::controlFont(jobList ? 11 : 13, true));

    QPalette pal = m_core->palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(243, 144, 65));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_core->setPalette(pal);
    QAbstractItemView* list = m_core->view();
    list->setPalette(pal);
    list->setFont(font());
    // The popup's window gets the palette too, since the frame around the list is drawn from it.
    list->window()->setPalette(pal);
    m_core->update();
}

}  // namespace tolvo::ui
