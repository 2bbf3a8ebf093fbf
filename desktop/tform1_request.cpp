// What the main window hands the pay-slip dialog: the situation as a document request.
#include <cmath>

#include "tform1.h"

tolvo::report::DocumentRequest TForm1::DocumentRequest() const
{
    tolvo::report::DocumentRequest request;
    request.situation = situation_;
    // The higher post's points, as the window priced them, so that another
    // month's point value prices them again.
    if (request.situation.in.higherPostPoints < 0 && Rules().pointValue > 0)
        request.situation.in.higherPostPoints =
            static_cast<int>(std::llround(PayState.HigherPostBonus / Rules().pointValue));
    request.book = &rules_.book;
    request.today = tolvo::YearMonth::current();
    return request;
}
