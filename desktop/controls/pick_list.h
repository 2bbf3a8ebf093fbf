#pragma once

#include "handler.h"

#include <QWidget>

class QComboBox;
class QAbstractItemView;

namespace tolvo::ui {

namespace detail {
class ComboCore;
}

// Pick-only list (drop-down, the user cannot type), right to left, centred text.
class PickList : public QWidget {
    Q_OBJECT
public:
    // Situation: bold 13-pixel text on the textured face, no border (the family, spouse and mutual lists).
    // JobList: bold 11-pixel text on white with a thin frame (the job lists).
    enum class Look { Situation, JobList };

    explicit PickList(QWidget* parent = nullptr);

    void addItem(const QString& t);
    void
    clearItems();  // removes every entry; itemIndex becomes -1 (raises onChange if it was >= 0)
    int count() const;
    QString itemText(int i) const;
    int itemIndex() const;  // -1 when nothing is chosen
    void setItemIndex(
        int i);  // -1 (or any index outside the list) clears the choice; raises onChange if it changes
    QString text() const;  // text of the chosen entry, "" when none
    void setText(
        const QString&
            t);  // chooses the entry with exactly that text (or -1 if none); raises onChange if it changes
    void setDropDownWidth(int px);  // width of the dropped-down list; never narrower than the box
    void setDropDownCount(int rows);  // rows shown before the list scrolls
    int dropDownWidth() const;
    int dropDownCount() const;

    void setLook(Look look);
    Look look() const;

    void showPopup();  // drops the list down, as a click would (without raising onMouseDown)
    void hidePopup();
    QAbstractItemView* popupView() const;  // the dropped-down list, for placing and checking it

    Handler onChange;
    std::function<void()>
        onMouseDown;  // raised on a mouse press on the control, BEFORE the list drops down

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class detail::ComboCore;
    void coreIndexChanged(int i);
    void applyLook();
    int rowHeight() const;

    detail::ComboCore* m_core = nullptr;
    Look m_look = Look::Situation;
    int m_index = -1;  // the choice onChange was last raised for
    int m_dropDownWidth = 0;
    int m_dropDownCount = 8;
};

}  // namespace tolvo::ui
