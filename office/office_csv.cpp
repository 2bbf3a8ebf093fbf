/*
 * Reads an import's CSV under its header line and writes the fields and amounts of exported CSVs.
 * ReadCsvRecords pulls lines from a calc::CsvReader, hands the first non-blank one to `header` and
 * each later one of the same width to `record`, and lists the others as refused. AppendCsvField
 * and AmountText build the text of the files the office writes.
 */
#include "office_csv.h"

#include <cstring>

namespace tolvo::office {

bool ReadCsvRecords(calc::CsvReader& reader, const std::string& source,
                    const std::function<bool(const CsvFields&)>& header,
                    const std::function<void(const CsvFields&)>& record,
                    std::vector<RefusedLine>& refused, std::string& error)
{
    // The first non-blank line is the header, and its field count fixes `columns` for every later
    // line.
    bool atHeader = true;
    std::size_t columns = 0;
    for (;;) {
        const calc::CsvReader::Status status = reader.next();
        if (status == calc::CsvReader::Status::End) break;
        if (status == calc::CsvReader::Status::Error) {
            if (reader.readFailed()) {
                error = "cannot read " + source + ": " + std::strerror(reader.readErrno());
                return false;
            }
            // A text that does not parse as CSV is listed and ends the reading, and the call still
            // returns true. Only a failed read returns false.
            refused.push_back({reader.errorLine(), {"-", "-", reader.error()}});
            return true;
        }
        if (reader.blank()) continue;
        const CsvFields& fields = reader.fields();
        if (atHeader) {
            atHeader = false;
            columns = fields.size();
            // A refusing header ends the reading with true, because `header` has already listed
            // why.
            if (!header(fields)) return true;
            continue;
        }
        if (fields.size() != columns) {
            refused.push_back({reader.line(),
                               {"-", "-",
                                "wrong number of fields (" + std::to_string(fields.size()) +
                                    ", expected " + std::to_string(columns) + ")"}});
            continue;
        }
        record(fields);
    }
    // Still true here means End came before any non-blank line.
    if (atHeader) refused.push_back({1, {"-", "-", "the file is empty (no header line)"}});
    return true;
}

void AppendCsvField(std::string& out, std::string_view raw)
{
    // A text a spreadsheet would take for a formula, guarded as it guards it.
    std::string guarded;
    if (calc::NeedsFormulaGuard(raw)) guarded = "'" + std::string(raw);
    const std::string_view text = guarded.empty() ? raw : guarded;
    // The check runs on the guarded text, so the added apostrophe is quoted along with the rest. A
    // semicolon also forces quoting.
    if (text.find_first_of(",;\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        // A quote is doubled inside the quoted field: a"b is written as "a""b".
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

std::string AmountText(Money m)
{
    std::int64_t u = m.raw();
    std::string out = u < 0 ? "-" : "";
    // The magnitude is negated as unsigned, so the most negative raw value does not overflow.
    const std::uint64_t a = u < 0 ? 0 - static_cast<std::uint64_t>(u) : std::uint64_t(u);
    out += std::to_string(a / Money::kScale) + ".";
    std::string frac = std::to_string(a % Money::kScale);
    // The remainder is padded to five digits, then trailing zeros are dropped down to two: 50000
    // becomes "50", and 7 stays "00007".
    frac.insert(0, 5 - frac.size(), '0');
    while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
    return out + frac;
}

}  // namespace tolvo::office
