/*
 * Builds a record from elements that are already parsed by taking each through the collector's
 * Start, Append and End. It also holds the naming and the problem wording that AdxReader uses, so
 * both routes report a field alike.
 */
#include "log/adx_fields.h"

namespace korvalinde {
namespace {

constexpr std::size_t kQuotedNameBytes = 40;

}  // namespace

std::string QuotedAdxFieldName(std::string_view name) { return std::string(name.substr(0, kQuotedNameBytes)); }

std::string AdifNameOfAdxField(std::string_view element, const std::vector<AdxAttribute>& attributes) {
  const auto attribute = [&](std::string_view name) {
    for (const AdxAttribute& a : attributes) {
      if (EqualsIgnoringAsciiCase(a.name, name)) return std::string(a.value);
    }
    return std::string();
  };
  // A missing attribute reads as empty: APP with only FIELDNAME F gives APP__F, and USERDEF
  // without FIELDNAME gives an empty name.
  if (EqualsIgnoringAsciiCase(element, "APP")) return "APP_" + attribute("PROGRAMID") + "_" + attribute("FIELDNAME");
  if (EqualsIgnoringAsciiCase(element, "USERDEF")) return attribute("FIELDNAME");
  return std::string(element);
}

std::string HoldsElementProblem(std::string_view quotedName) {
  return "malformed field: " + std::string(quotedName) + " holds an element";
}

// The text before an inner element is kept, as expat reports it first.
LogRecord RecordOfAdxFields(std::uint64_t number, const std::vector<AdxField>& fields) {
  LogRecord record;
  FieldCollector collector;
  for (const AdxField& field : fields) {
    // The full name decides which field this is; only the name quoted in problems is cut to 40
    // bytes.
    collector.Start(LogFieldNamed(field.name), QuotedAdxFieldName(field.name));
    collector.Append(record, field.text);
    if (field.holdsElement && collector.active()) NoteProblem(record, HoldsElementProblem(collector.name()));
    collector.End(record);
  }
  record.number = number;
  return record;
}

}  // namespace korvalinde
