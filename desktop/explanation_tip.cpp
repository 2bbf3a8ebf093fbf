#include "explanation_tip.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "conversion.h"

namespace tolvo::ui {

namespace {

// Left-to-right isolate: a formula or a number keeps its order inside Arabic.
QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

std::vector<const ExplainedFigure*> FiguresLeadingTo(const Explanation& why, Figure target)
{
    std::vector<bool> wanted(why.figures.size(), false);
    auto indexOf = [&](std::string_view name, std::size_t before) -> std::ptrdiff_t {
        for (std::size_t i = before; i-- > 0;)
            if (InfoOf(why.figures[i].figure).name == name) return std::ptrdiff_t(i);
        return -1;
    };
    std::vector<std::size_t> todo;
    for (std::size_t i = why.figures.size(); i-- > 0;)
        if (why.figures[i].figure == target) {
            todo.push_back(i);
            break;
        }
    while (!todo.empty()) {
        const std::size_t i = todo.back();
        todo.pop_back();
        if (wanted[i]) continue;
        wanted[i] = true;
        // An operand that is a figure computed before this one leads to it.
        for (const Operand& op : why.figures[i].operands)
            if (const auto at = indexOf(op.name, i); at >= 0) todo.push_back(std::size_t(at));
    }
    std::vector<const ExplainedFigure*> out;
    for (std::size_t i = 0; i < why.figures.size(); ++i)
        if (wanted[i]) out.push_back(&why.figures[i]);
    return out;
}

ExplanationTip::ExplanationTip(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ExplanationTip"));
    setLayoutDirection(Qt::RightToLeft);
    setFrameShape(QFrame::Box);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_ = new QWidget;
    grid_ = new QGridLayout(rows_);
    grid_->setContentsMargins(6, 4, 6, 4);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(2);
    scroll_->setWidget(rows_);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    // Its size is set from the rows and the window's area, not from the layout.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(scroll_);
    // Any key or press elsewhere sends it away, as a tooltip goes.
    qApp->installEventFilter(this);
}

void ExplanationTip::showFor(QWidget* source, const Explanation& why, Figure target,
                             const QPoint& globalPos, const QRect& area)
{
    const std::vector<const ExplainedFigure*> chain = FiguresLeadingTo(why, target);
    // A figure not computed (the estimate before a mark) has nothing to tell.
    if (chain.empty()) {
        hide();
        return;
    }
    source_ = source;
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QFont small = font();
    small.setPixelSize(11);
    int row = 0;
    // The right-to-left grid puts column 0 on the right.
    for (const ExplainedFigure* f : chain) {
        const FigureInfo& info = InfoOf(f->figure);
        auto* caption = new QLabel(Utf8(info.caption));
        auto* value = new QLabel(Ltr(QString::fromStdString(f->value.empty() ? "-" : f->value)));
        const std::string line = ExplanationLine(*f);
        auto* formula = new QLabel(QString::fromStdString(line));
        formula->setLayoutDirection(Qt::LeftToRight);
        formula->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        formula->setWordWrap(true);
        for (QLabel* l : {caption, value, formula}) l->setFont(small);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(caption, row, 0);
        grid_->addWidget(value, row, 1);
        grid_->addWidget(formula, row, 2);
        ++row;
    }
    grid_->setColumnStretch(2, 1);
    // As wide as the rows want, never wider or taller than the window's area:
    // the formulas wrap, the rows scroll.
    const int maxWidth = area.width();
    for (int r = 0; r < row; ++r)
        if (auto* formula = qobject_cast<QLabel*>(grid_->itemAtPosition(r, 2)->widget()))
            formula->setMaximumWidth(maxWidth / 2);
    rows_->adjustSize();
    const QSize want =
        rows_->sizeHint() + QSize(2 + scroll_->verticalScrollBar()->sizeHint().width(), 2);
    const QSize size(std::min(want.width(), area.width()), std::min(want.height(), area.height()));
    setFixedSize(size);
    // Below the mouse, or above it where there is no room below.
    QPoint at = globalPos + QPoint(12, 16);
    if (at.y() + size.height() - 1 > area.bottom() &&
        globalPos.y() - 8 - size.height() >= area.top())
        at.setY(globalPos.y() - 8 - size.height());
    at.setX(std::clamp(at.x(), area.left(), area.right() - size.width() + 1));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - size.height() + 1));
    move(at);
    scroll_->verticalScrollBar()->setValue(0);
    show();
    raise();
}

QStringList ExplanationTip::rowTexts() const
{
    QStringList out;
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (QLayoutItem* item = grid_->itemAtPosition(r, c))
                if (auto* l = qobject_cast<QLabel*>(item->widget())) out << l->text();
    return out;
}

bool ExplanationTip::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible()) return QFrame::eventFilter(watched, event);
    // Windows get their own Enter and Leave as a tip maps over them on X11; only
    // the widgets the mouse reaches count.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return QFrame::eventFilter(watched, event);
    const bool inside = w == this || isAncestorOf(w);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
        hide();
        break;
    case QEvent::MouseButtonPress:
        if (!inside) hide();
        break;
    case QEvent::Enter:
        // The mouse on anything but the label or the tip itself (to scroll it).
        if (!inside && w != source_) hide();
        break;
    case QEvent::Leave:
        // Leaving the label for the tip keeps it; leaving both (for the desktop,
        // where no control of ours sees the mouse) sends it away.
        if (inside || w == source_) {
            const QPoint at = QCursor::pos();
            const bool overSource =
                source_ && QRect(source_->mapToGlobal(QPoint(0, 0)), source_->size()).contains(at);
            if (!frameGeometry().contains(at) && !overSource) hide();
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tolvo::ui
