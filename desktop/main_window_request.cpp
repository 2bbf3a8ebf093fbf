// What the main window hands the pay-slip dialog: the situation as a document request.
#include "main_window.h"

tolvo::report::DocumentRequest MainWindow::DocumentRequest() const
{
    tolvo::report::DocumentRequest request;
    request.situation = situation_;
    request.book = &rules_.book;
    request.today = tolvo::YearMonth::current();
    return request;
}
