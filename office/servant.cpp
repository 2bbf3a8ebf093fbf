/*
 * Maps a servant to and from the sixteen columns that the staff and payment tables share, and
 * builds the calculator row for a month. BindServant and ReadServant walk the columns in
 * kServantColumns' order from a first index the caller gives, so a statement can place them after
 * other columns such as an id or a month.
 */
#include "servant.h"

#include "figures.h"
#include "sqlite_db.h"

namespace tolvo::office {

const char* const kServantColumns =
    "name, employer, corps, job, echelon, status, spouse, children, older, public_years, "
    "other_years, mutual, martyr, higher_post, mark, bonus";

void BindServant(Statement& st, int first, const Servant& s)
{
    const PayInputs& in = s.in;
    int i = first;
    st.bind(i++, s.name);
    st.bind(i++, s.employer);
    // Eleven integer columns from corps to martyr, in the column list's order; enums and flags are
    // stored as their integer values.
    for (int v :
         {in.corps, in.job, in.echelon, static_cast<int>(in.status), static_cast<int>(in.spouse),
          in.children, in.older, in.publicYears, in.otherYears, int(in.mutual), int(in.martyr)})
        st.bind(i++, std::int64_t{v});
    if (s.higherPost >= 0)
        st.bind(i++, std::int64_t{s.higherPost});
    else
        st.bindNull(i++);
    // The mark is stored as its text, so the decimal reads back as written; a servant without a
    // mark stores NULL.
    if (s.mark) {
        char text[40];
        *WriteMarkText(text, *s.mark) = '\0';
        st.bind(i++, std::string_view(text));
    } else {
        st.bindNull(i++);
    }
    st.bind(i, std::int64_t{s.bonus});
}

void ReadServant(const Statement& st, int first, Servant& s)
{
    int i = first;
    s.name = st.text(i++);
    s.employer = st.text(i++);
    PayInputs& in = s.in;
    in = PayInputs{};
    in.corps = int(st.integer(i++));
    in.job = int(st.integer(i++));
    in.echelon = int(st.integer(i++));
    in.status = static_cast<MaritalStatus>(st.integer(i++));
    in.spouse = static_cast<SpouseWork>(st.integer(i++));
    in.children = int(st.integer(i++));
    in.older = int(st.integer(i++));
    in.publicYears = int(st.integer(i++));
    in.otherYears = int(st.integer(i++));
    in.mutual = st.integer(i++) != 0;
    in.martyr = st.integer(i++) != 0;
    s.higherPost = st.isNull(i) ? -1 : int(st.integer(i));
    ++i;
    s.mark.reset();
    if (!st.isNull(i)) {
        Decimal d;
        // A mark text that does not parse leaves the servant without a mark rather than failing
        // the read.
        if (Decimal::parse(st.text(i), '.', d)) s.mark = d;
    }
    ++i;
    s.bonus = st.integer(i) != 0;
}

calc::CalcRow Servant::row(const RuleSet& rules, int absence) const
{
    calc::CalcRow r;
    r.rules = &rules;
    r.in = in;
    r.in.absence = absence;
    r.higherPostPoints = higherPost;
    r.hasMark = mark.has_value();
    if (mark) r.mark = *mark;
    r.name = name;
    r.employer = employer;
    r.bonus = bonus;
    r.bonusGiven = true;
    return r;
}

std::string RowErrorText(const calc::RowError& e)
{
    return e.column + ": value " + calc::Quoted(e.value) + ": " + e.message;
}

}  // namespace tolvo::office
