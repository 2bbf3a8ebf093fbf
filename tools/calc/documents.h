// Where computed rows go (CSV lines or document pages), and the options of the
// document modes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "calc_row.h"

namespace tolvo::calc {

#ifndef DOCUMENT_USAGE
#define DOCUMENT_USAGE ""
#endif

struct DocumentOptions {
    std::string error;
    // 1 when the flag is a document flag and was taken, 0 when it is not one, -1 on a bad value.
    int take(std::string_view, std::string_view) { return 0; }
    bool active() const { return false; }
};

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual bool begin() const = 0;
    virtual bool row(const TPayState& state, const CalcRow& row) const = 0;
    virtual void abort() const = 0;  // a bad row: keep what is whole, drop what is not
    virtual bool end() const = 0;
};

std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string& error);
int RunSingleDocument(const DocumentOptions& doc, const TPayState& state, const CalcRow& row);

}  // namespace tolvo::calc
