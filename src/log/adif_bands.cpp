/*
 * Turns the text a user or a log gives for a band into ADIF's own name, using one table of edges
 * searched from the lowest band up. A text is first tried as a band name; failing that, it is read
 * as a number with an optional unit, brought to MHz and looked up by range. BandOfText joins the
 * two ways and gives either a band or a problem, never both.
 */
#include "log/adif_bands.h"

#include <array>
#include <utility>

#include "log/log_record.h"
#include "pc/cp437.h"

namespace korvalinde {
namespace {

struct BandEdge {
  double lowMHz, highMHz;
  std::string_view name;
};

// ADIF 3.1's band enumeration, lowest first.
constexpr std::array<BandEdge, 33> kBands = {{
    {0.1357, 0.1378, "2190m"}, {0.472, 0.479, "630m"},     {0.501, 0.504, "560m"},      {1.8, 2.0, "160m"},
    {3.5, 4.0, "80m"},         {5.06, 5.45, "60m"},        {7.0, 7.3, "40m"},           {10.1, 10.15, "30m"},
    {14.0, 14.35, "20m"},      {18.068, 18.168, "17m"},    {21.0, 21.45, "15m"},        {24.89, 24.99, "12m"},
    {28, 29.7, "10m"},         {40, 45, "8m"},             {50, 54, "6m"},              {54.000001, 69.9, "5m"},
    {70, 71, "4m"},            {144, 148, "2m"},           {222, 225, "1.25m"},         {420, 450, "70cm"},
    {902, 928, "33cm"},        {1240, 1300, "23cm"},       {2300, 2450, "13cm"},        {3300, 3500, "9cm"},
    {5650, 5925, "6cm"},       {10000, 10500, "3cm"},      {24000, 24250, "1.25cm"},    {47000, 47200, "6mm"},
    {75500, 81000, "4mm"},     {119980, 123000, "2.5mm"},  {134000, 149000, "2mm"},     {241000, 250000, "1mm"},
    {300000, 7500000, "submm"},
}};

// Digits with an optional fraction after ',' or '.', from the front of `text`.
bool ReadDecimal(std::string_view& text, double& value) {
  value = 0;
  std::size_t n = 0;
  while (n < text.size() && IsAsciiDigit(text[n])) value = value * 10 + (text[n++] - '0');
  // At least one digit must stand before the separator: ".5" is refused with `text` left
  // untouched, while "5." reads as 5.
  if (n == 0) return false;
  if (n < text.size() && (text[n] == ',' || text[n] == '.')) {
    double scale = 0.1;
    for (++n; n < text.size() && IsAsciiDigit(text[n]); ++n, scale /= 10) value += (text[n] - '0') * scale;
  }
  text.remove_prefix(n);
  return true;
}

}  // namespace

std::string AdifBandOfMHz(double mhz) {
  for (const BandEdge& edge : kBands) {
    // Both edges belong to the band, so 54 gives 6m and 5m starts just above it at 54.000001. A
    // frequency between bands, such as 5, matches nothing.
    if (mhz >= edge.lowMHz && mhz <= edge.highMHz) return std::string(edge.name);
  }
  return {};
}

std::optional<std::string> AdifBandNamed(std::string_view text) {
  text = WithoutPadding(text);
  for (const BandEdge& edge : kBands) {
    if (EqualsIgnoringAsciiCase(text, edge.name)) return std::string(edge.name);
  }
  return std::nullopt;
}

std::optional<double> FrequencyMHzOf(std::string_view text, bool bareIsMHz) {
  text = WithoutPadding(text);
  double value = 0;
  if (!ReadDecimal(text, value)) return std::nullopt;
  text = WithoutPadding(text);
  if (text.empty() && bareIsMHz) return value;
  if (EqualsIgnoringAsciiCase(text, "MHZ")) return value;
  // "10,368 GHz" becomes 10368, which lies in 3cm. Anything besides the unit left after the number
  // makes the whole text fail.
  if (EqualsIgnoringAsciiCase(text, "GHZ")) return value * 1000;
  return std::nullopt;
}

BandReading BandOfText(std::string_view text) {
  BandReading reading;
  if (std::optional<std::string> named = AdifBandNamed(text)) {
    reading.band = std::move(*named);
    return reading;
  }
  const std::string given = "\"" + std::string(text) + "\"";
  const std::optional<double> mhz = FrequencyMHzOf(text, true);
  const std::string atMHz = mhz ? AdifBandOfMHz(*mhz) : std::string();
  const std::string_view number = WithoutPadding(text);
  // The number is tried with each unit before its frequency is accepted. "70" is no band as 70m
  // but is one as 70cm, so it is refused, with 70 MHz offered for 4m; "10" is refused without that
  // offer, since 10 MHz lies in no band. "144" names no band with any unit and goes on to give 2m.
  for (const std::string_view unit : {"m", "cm", "mm"}) {
    const std::string name = std::string(number) + std::string(unit);
    if (!AdifBandNamed(name)) continue;
    reading.problem = given + " is unclear: say " + name + " for that band" +
                      (atMHz.empty() ? std::string() : ", or " + std::string(number) + " MHz for " + atMHz);
    return reading;
  }
  if (atMHz.empty()) {
    reading.problem = given + " is no ADIF band (2m, 70cm, 23cm, ...) nor a frequency in one (144, 432 MHz)";
  }
  reading.band = atMHz;
  return reading;
}

}  // namespace korvalinde
