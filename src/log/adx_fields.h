#pragma once
// An ADX record from the fields another XML parser found in it (the web page has
// the browser's parser, not expat): the same record AdxReader makes of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_record.h"

namespace korvalinde {

// One element of a <RECORD>: its name, the text directly inside it, and whether an
// element stands inside it too.
struct AdxField {
  std::string name;
  std::string text;
  bool holdsElement = false;
};

LogRecord RecordOfAdxFields(std::uint64_t number, const std::vector<AdxField>& fields);

// The name of a field element as a problem quotes it.
std::string QuotedAdxFieldName(std::string_view name);

// An attribute of a field element, as XML gives it.
struct AdxAttribute {
  std::string_view name, value;
};

// The tagged form's name of a field element: an application's field
// (<APP PROGRAMID="P" FIELDNAME="F">) as APP_P_F, a user-defined one
// (<USERDEF FIELDNAME="F">) as F, any other by its element's name.
std::string AdifNameOfAdxField(std::string_view element, const std::vector<AdxAttribute>& attributes);

// The problem of a field element with an element inside.
std::string HoldsElementProblem(std::string_view quotedName);

}  // namespace korvalinde
