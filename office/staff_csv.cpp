/*
 * Imports and exports the staff table as CSV. Import reads a header naming calculator columns,
 * then parses and finishes each record as a calculator row, turns it into a servant and validates
 * it, collecting every refused line. Only when no line is refused are all servants inserted, in
 * one register change. Export writes the same sixteen columns, with status, spouse and yes/no
 * values written as the calculator's names.
 */
#include "staff_csv.h"

#include "sqlite_db.h"

namespace tolvo::office {

namespace {

using calc::Column;

// The columns of an import: the calculator's situation, name, employer and
// bonus; the days of absence belong to a month, not to the servant.
bool Importable(Column c)
{
    // Month and year are refused too, since a servant is stored without a month.
    return c != Column::Absence && c != Column::Month && c != Column::Year;
}

Servant FromRow(const calc::CalcRow& row)
{
    Servant s;
    s.name = row.name;
    s.employer = row.employer;
    s.in = row.in;
    // Absence, the typed-mark flag and the higher-post points in the inputs are reset, because the
    // servant keeps the higher post and the mark in fields of its own and absence belongs to a
    // month.
    s.in.absence = 0;
    s.in.markTyped = false;
    s.in.higherPostPoints = -1;
    s.higherPost = row.higherPostPoints;
    if (row.hasMark) s.mark = row.mark;
    s.bonus = row.bonus;
    return s;
}

}  // namespace

bool ImportStaffCsv(Register& reg, std::FILE* in, std::vector<RefusedLine>& refused,
                    std::string& error, char delimiter, const std::string& source)
{
    // The failure kind starts as Request and is switched to Source only when the file itself
    // cannot be read.
    reg.failOn(Register::Failure::Request);
    refused.clear();
    calc::CsvReader reader(in, delimiter);
    std::vector<Column> cols;
    std::vector<Servant> staff;
    const RuleSet& rules = reg.checkRules();
    calc::CalcRow row;
    row.rules = &rules;
    auto header = [&](const CsvFields& fields) {
        bool sawName = false;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const calc::ColumnInfo* c = calc::FindColumn(fields[k]);
            // The first unknown or not importable column refuses the whole header, reported with
            // its 1-based position.
            if (!c || !Importable(c->id)) {
                refused.push_back({reader.line(),
                                   {std::to_string(k + 1), std::string(fields[k]),
                                    c ? "the days of absence are entered in the month's run"
                                      : "unknown column"}});
                return false;
            }
            sawName = sawName || c->id == Column::Name;
            cols.push_back(c->id);
        }
        if (!sawName) {
            refused.push_back({reader.line(), {"name", "-", "the name column is missing"}});
            return false;
        }
        // A semicolon-separated file is read with decimal commas in its marks.
        row.commaMark = reader.delimiter() == ';';
        return true;
    };
    auto record = [&](const CsvFields& fields) {
        calc::RowError err;
        row.reset();
        // Each record starts from a reset row; a refused record is listed and reading goes on, so
        // one import reports every bad line.
        if (!row.setAll(cols.data(), fields.data(), cols.size(), err) || !row.finish(err)) {
            refused.push_back({reader.line(), err});
            return;
        }
        Servant s = FromRow(row);
        if (!reg.validate(s, err)) {
            refused.push_back({reader.line(), err});
            return;
        }
        staff.push_back(std::move(s));
    };
    if (!ReadCsvRecords(reader, source, header, record, refused, error)) {
        reg.failOn(Register::Failure::Source);
        return false;
    }
    // Any refused line stores nothing, even when every other line is valid.
    if (!refused.empty()) return false;
    return reg.change(
        [&](std::string& e) {
            // One statement serves every insert; the id column is left out, so SQLite assigns each
            // id.
            Statement st(reg.database().handle(), std::string("INSERT INTO servants(") +
                                                      kServantColumns +
                                                      ") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            for (const Servant& s : staff) {
                BindServant(st, 1, s);
                const int rc = st.step();
                // Reset before the result is checked, so the statement is ready for the next
                // servant either way.
                st.reset();
                if (rc != SQLITE_DONE) {
                    e = reg.fileError(rc);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool ExportStaffCsv(const Register& reg, std::string& out, std::string& error)
{
    std::vector<Servant> staff;
    if (!reg.servants(staff, error)) return false;
    // The header names the same columns as kServantColumns, in the same order.
    out = "name,employer,corps,job,echelon,status,spouse,children,older,public_years,"
          "other_years,mutual,martyr,higher_post,mark,bonus\n";
    for (const Servant& s : staff) {
        AppendCsvField(out, s.name);
        out.push_back(',');
        AppendCsvField(out, s.employer);
        const PayInputs& in = s.in;
        for (int v : {in.corps, in.job, in.echelon}) {
            out.push_back(',');
            out += std::to_string(v);
        }
        out += ",";
        out += calc::kStatusNames[static_cast<int>(in.status)];
        out += ",";
        out += calc::kSpouseNames[static_cast<int>(in.spouse)];
        for (int v : {in.children, in.older, in.publicYears, in.otherYears}) {
            out.push_back(',');
            out += std::to_string(v);
        }
        out += ",";
        out += calc::kNoYesNames[in.mutual];
        out += in.martyr ? ",1," : ",0,";
        // A servant without a higher post or a mark leaves that field empty.
        if (s.higherPost >= 0) out += std::to_string(s.higherPost);
        out += ",";
        if (s.mark) {
            char text[40];
            out.append(text, WriteMarkText(text, *s.mark));
        }
        out += ",";
        out += calc::kNoYesNames[s.bonus];
        out += "\n";
    }
    return true;
}

}  // namespace tolvo::office
