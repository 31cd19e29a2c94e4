#pragma once
// The table of a log's contacts: one line a record, in file order, with the
// figures in the program's own number texts.

#include <ostream>
#include <string>
#include <vector>

#include "common/records.h"
#include "log/contact.h"
#include "log/contact_list.h"

namespace korvalinde {

enum class TableFormat { kText, kCsv, kJson };

// The figures of a contact as the program shows them, blanks around them taken off:
// longitude in degrees West from 0 to 360, latitude, distance in whole km, bearing
// in whole degrees, and the same two for the long path. Empty when the contact has
// no position.
struct ContactFigures {
  std::string longitudeW, latitudeN, distanceKm, bearingDeg, longPathKm, longPathBearingDeg;
  std::string latitudeDeg, longitudeDeg;  // signed decimal degrees, North and East positive
};
ContactFigures FiguresOf(const LogContact& contact);

struct TableOptions {
  // Contest points by the IARU Region 1 VHF rule: the contacts are scored already.
  bool points = false;
};

// Writes the table, and its statistics (the text's last block, the JSON's "stats"
// member; the CSV has none); the caller checks the stream.
void WriteTable(std::ostream& out, TableFormat format, const HomeStation& home,
                const std::vector<LogContact>& contacts, TableOptions options = {});
void WriteTable(std::ostream& out, TableFormat format, const HomeStation& home, const ContactList& contacts,
                TableOptions options = {});

}  // namespace korvalinde
