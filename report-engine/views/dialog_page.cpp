/*
 * Builds a modal Qt dialog from a DialogPageLayout, turning each control into a child widget at
 * fixed pixel geometry. The first month combo box and the first year edit are remembered so their
 * texts can be read after the dialog closes. RunDialogPage shows the dialog with exec and returns
 * both texts only when it was accepted, and nullopt otherwise.
 */
#include "dialog_page.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "report.h"

namespace tolvo::report {

namespace {

// The OK button with its glyph, laid out left to right like its caption. The
// label is painted in the button's direction: the style would otherwise place
// the caption by the application's direction, away from the glyph.
class OkButton : public QPushButton {
public:
    // Fixing the button left to right keeps the glyph before the caption, even in a right-to-left
    // application.
    OkButton(const QIcon& icon, const QString& text, QWidget* parent)
        : QPushButton(icon, text, parent)
    {
        setLayoutDirection(Qt::LeftToRight);
    }

protected:
    // The painter takes the button's own direction, so the style lays out the icon and the caption
    // together.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        p.setLayoutDirection(layoutDirection());
        QStyleOptionButton option;
        initStyleOption(&option);
        p.drawControl(QStyle::CE_PushButton, option);
    }
};

// The colour is not applied here; labels set it through their palette.
QFont FontOf(const TemplateFont& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    return font;
}

}  // namespace

DialogPageWindow::DialogPageWindow(const DialogPageLayout& page, QWidget* parent) : QDialog(parent)
{
    setObjectName(page.name);
    setWindowTitle(page.title);
    setFont(FontOf(page.font));
    // Places are fixed pixels from the left, whatever the reading direction.
    resize(page.clientSize);

    for (const DialogControl& c : page.controls) {
        QWidget* w = nullptr;
        switch (c.type) {
        case DialogControl::Type::Label: {
            auto* label = new QLabel(c.text, this);
            if (c.hasFont) {
                label->setFont(FontOf(c.font));
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, QColor::fromRgba(c.font.color));
                label->setPalette(pal);
            }
            w = label;
            break;
        }
        case DialogControl::Type::ComboBox: {
            auto* box = new QComboBox(this);
            box->setEditable(c.editable);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(c.items);
            box->setCurrentIndex(-1);  // no month chosen at first
            // An editable box's line edit is cleared too, so it starts blank like the list.
            if (box->lineEdit()) box->lineEdit()->clear();
            // Only the first month-role box is read; any later one is built but ignored.
            if (c.role == DialogControl::Role::Month && !month_) month_ = box;
            w = box;
            break;
        }
        case DialogControl::Type::Edit: {
            auto* edit = new QLineEdit(this);
            if (c.role == DialogControl::Role::Year && !year_) year_ = edit;
            w = edit;
            break;
        }
        case DialogControl::Type::Button: {
            auto* button =
                new OkButton(style()->standardIcon(QStyle::SP_DialogOkButton), c.text, this);
            // As the default button, Enter in any field accepts the dialog.
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
            w = button;
            break;
        }
        }
        // Each of the four cases sets w, so it is never null here.
        w->setObjectName(c.name);
        w->setGeometry(c.rect);
    }

    // Without a parent the primary screen is used; with no screen at all, the window keeps the
    // place Qt gives it.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Centring uses the layout's outer window size, while the window was resized to the client
        // size. With an available area of 1920×1040 starting at (0,0) and a 400×300 window, the
        // top left lands at (760, 370).
        QRect r(QPoint(), page.windowSize);
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

// Whatever the box shows, a chosen item or typed text; empty when the layout has no month box.
QString DialogPageWindow::monthText() const { return month_ ? month_->currentText() : QString(); }

QString DialogPageWindow::yearText() const { return year_ ? year_->text() : QString(); }

std::optional<DialogAnswers> RunDialogPage(const DialogPageLayout& page, QWidget* parent)
{
    DialogPageWindow dialog(page, parent);
    // Escape, closing the window or any other rejection gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return DialogAnswers{dialog.monthText(), dialog.yearText()};
}

}  // namespace tolvo::report
