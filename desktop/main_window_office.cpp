// What the main window hands the other windows: the situation on view as a
// document request to the pay-slip dialog, and a servant of the register to
// the screen.
#include "main_window.h"

#include "office/register_window.h"

tolvo::report::DocumentRequest MainWindow::DocumentRequest() const
{
    tolvo::report::DocumentRequest request;
    request.situation = screen_.documentRequest();
    request.book = &rules_.book;
    request.today = tolvo::YearMonth::current();
    return request;
}

void MainWindow::OpenRegister()
{
    if (!registerWindow_) {
        auto* w = new tolvo::ui::RegisterWindow(tolvo::ui::RegisterWindow::DefaultPath(), this);
        w->setObjectName(QStringLiteral("RegisterWindow"));
        connect(w, &tolvo::ui::RegisterWindow::servantOpened, this,
                [this](const tolvo::office::Servant& s) {
                    ShowScreen(screen_.loadServant(s.in, s.higherPost, s.mark));
                    raise();
                    activateWindow();
                });
        registerWindow_ = w;
    }
    registerWindow_->show();
    registerWindow_->raise();
    registerWindow_->activateWindow();
}
