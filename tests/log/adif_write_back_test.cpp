// The log written back: every record reads in again to the same fields and the two
// filled ones; a record that has both already, and every byte between records, is
// left as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log/adi_reader.h"
#include "log/adif_write_back.h"
#include "log/contact.h"
#include "log/contact_list.h"
#include "log/log_reader.h"
#include "log/log_record.h"

namespace korvalinde {
namespace {

struct WrittenBack {
  std::vector<LogRecord> before, after;
  std::string text;
};

// A log as the command reads it for the write-back: its records, what each needs,
// and the contacts with their paths from each record's own station.
struct ReadForWriteBack {
  std::vector<LogRecord> records;
  std::vector<WriteBackRecord> writeBack;
  ContactList contacts;
};

ReadForWriteBack ReadLogForWriteBack(const std::string& log, bool everyField) {
  ReadForWriteBack read;
  LogStation station;
  LogReader reader([&](LogRecord record) {
    read.writeBack.push_back(WriteBackRecordOf(record));
    station.Take(record);
    read.contacts.Add(ContactFromRecord(record));
    read.records.push_back(std::move(record));
  });
  if (everyField) reader.KeepEveryField();
  reader.Feed(log);
  reader.Finish();
  read.contacts.ComputePaths(station.station().value_or(HomeStation{"JO52AH", {10, 52.3}}), true);
  return read;
}

WrittenBack WriteBack(const std::string& log) {
  WrittenBack result;
  ReadForWriteBack read = ReadLogForWriteBack(log, false);
  result.before = std::move(read.records);
  std::ostringstream out;
  WriteAdiBack(out, log, read.writeBack, read.contacts);
  result.text = out.str();
  std::string reason;
  result.after = ReadLogText(result.text, reason);
  EXPECT_EQ(reason, "");
  return result;
}

// The fields a record reads to, but for where its tags stand.
std::vector<std::string> Fields(const LogRecord& r) {
  return {r.call, r.qsoDate, r.timeOn, r.band, r.mode, r.gridsquare, r.myGridsquare, r.myLat, r.myLon, r.submode,
          r.vuccGrids, r.problem};
}

TEST(AdifWriteBackTest, TheSampleLogReadsBackToTheSameFieldsAndTheTwoFilled) {
  std::ifstream file(std::filesystem::path(KORVALINDE_SOURCE_DIR) / "examples" / "sample-log.adi", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const WrittenBack back = WriteBack(log);
  ASSERT_EQ(back.after.size(), back.before.size());
  int filled = 0;
  for (std::size_t i = 0; i < back.before.size(); ++i) {
    EXPECT_EQ(Fields(back.after[i]), Fields(back.before[i])) << i;
    const LogContact contact = ContactFromRecord(back.before[i]);
    EXPECT_EQ(back.after[i].distance.empty(), !contact.hasPosition) << i;
    EXPECT_EQ(back.after[i].antAz.empty(), !contact.hasPosition) << i;
    filled += !back.after[i].distance.empty();
  }
  EXPECT_GT(filled, 30);
  // The header and the text between records as they were.
  EXPECT_EQ(back.text.substr(0, back.text.find("<EOH>")), log.substr(0, log.find("<EOH>")));
}

TEST(AdifWriteBackTest, FillsOnlyWhatIsMissingOrEmptyAndKeepsEveryOtherByte) {
  const std::string done = "<CALL:1>C<GRIDSQUARE:6>JO42AA<DISTANCE:3>999<ANT_AZ:2>10<EOR>\r\n";
  const std::string log = "\xEF\xBB\xBF  header <of> a log\n<EOH>\n<CALL:1>A<GRIDSQUARE:6>jo40aa <EOR>\n"
                          "<CALL:1>B<distance:0><GRIDSQUARE:6>JO41AA<ANT_AZ:3>123<EOR>\n" + done +
                          "<CALL:1>D<GRIDSQUARE:2>JO<EOR>\n<CALL:1>E<GRIDSQUARE:6>JO40AA";
  const WrittenBack back = WriteBack(log);
  EXPECT_EQ(back.text,
            "\xEF\xBB\xBF  header <of> a log\n<EOH>\n<CALL:1>A<GRIDSQUARE:6>jo40aa <DISTANCE:3>288 <ANT_AZ:3>209 <EOR>\n"
            "<CALL:1>B<DISTANCE:3>196<GRIDSQUARE:6>JO41AA<ANT_AZ:3>123<EOR>\n" + done +
            "<CALL:1>D<GRIDSQUARE:2>JO<EOR>\n<CALL:1>E<GRIDSQUARE:6>JO40AA<DISTANCE:3>288 <ANT_AZ:3>209 ");
  ASSERT_EQ(back.after.size(), 5u);
  EXPECT_EQ(back.after[1].distance + "|" + back.after[1].antAz, "196|123");
  EXPECT_EQ(back.after[2].distance + "|" + back.after[2].antAz, "999|10");
  EXPECT_EQ(back.after[3].distance, "");
}

// A log of another form written back as tagged records, read in again with every
// field: each record has the same fields, names and values, in the same order, but
// for those the tagged form cannot name, and DISTANCE and ANT_AZ filled from the
// record's own station where it has a position and they were missing or empty.
struct OtherFormBack {
  std::vector<LogRecord> before, after;
  std::vector<LogContact> contacts;
  std::vector<std::string> notes;
  std::string text;
};

OtherFormBack WriteOtherFormBack(const std::string& log) {
  OtherFormBack result;
  ReadForWriteBack read = ReadLogForWriteBack(log, true);
  result.before = std::move(read.records);
  for (const LogContact& contact : read.contacts) result.contacts.push_back(contact);
  std::ostringstream out;
  result.notes = WriteAdifRecords(out, read.writeBack, read.contacts);
  result.text = out.str();
  LogReader again([&](LogRecord record) { result.after.push_back(std::move(record)); });
  again.KeepEveryField();
  again.Feed(result.text);
  again.Finish();
  EXPECT_EQ(again.NotAdifReason(), "");
  return result;
}

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The fields but DISTANCE and ANT_AZ, which are looked at on their own.
NamedValues OtherFields(const LogRecord& record) {
  NamedValues fields;
  for (const RecordField& f : record.fields) {
    if (f.name != "DISTANCE" && f.name != "ANT_AZ" && IsAdiFieldName(f.name)) {
      fields.emplace_back(f.name, f.value);
    }
  }
  return fields;
}

std::string ValueOf(const LogRecord& record, std::string_view name) {
  for (const RecordField& f : record.fields) {
    if (f.name == name) return f.value;
  }
  return "(none)";
}

void ExpectTheSameFieldsAndTheTwoFilled(const OtherFormBack& back) {
  std::size_t after = 0;
  for (std::size_t i = 0; i < back.before.size(); ++i) {
    const LogRecord& record = back.before[i];
    if (record.fields.empty()) continue;  // nothing to write: told in a note
    ASSERT_LT(after, back.after.size());
    const LogRecord& again = back.after[after++];
    EXPECT_EQ(OtherFields(again), OtherFields(record)) << i;
    const LogContact& contact = back.contacts[i];
    for (const auto& [name, value] : {std::pair<std::string_view, std::string>{"DISTANCE", record.distance},
                                      {"ANT_AZ", record.antAz}}) {
      const std::string figure =
          std::to_string(std::lround(name == "DISTANCE" ? contact.path.distanceKm : contact.path.bearingDeg));
      const std::string expected = !value.empty() ? value : contact.hasPosition ? figure : ValueOf(record, name);
      EXPECT_EQ(ValueOf(again, name), expected) << i << " " << name;
    }
  }
  EXPECT_EQ(after, back.after.size());
}

TEST(AdifWriteBackTest, AnAdxLogReadsBackToEveryFieldAsRead) {
  std::ifstream file(std::filesystem::path(KORVALINDE_SOURCE_DIR) / "examples" / "sample-log.adx", std::ios::binary);
  const OtherFormBack sample =
      WriteOtherFormBack(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  ASSERT_GT(sample.before.size(), 40u);
  EXPECT_EQ(ValueOf(sample.after[0], "QTH"), "Dublin");
  EXPECT_EQ(ValueOf(sample.after[0], "MY_LAT"), "N052 18.000");
  ExpectTheSameFieldsAndTheTwoFilled(sample);
  EXPECT_EQ(sample.notes, std::vector<std::string>{});

  const OtherFormBack crafted = WriteOtherFormBack(
      "<?xml version=\"1.0\"?><ADX><HEADER><ADIF_VER>3.1.4</ADIF_VER>"
      "<USERDEF FIELDID=\"1\" TYPE=\"N\">EPC</USERDEF></HEADER><RECORDS>"
      "<RECORD><CALL>DL0QXA</CALL><GRIDSQUARE>JO40AA</GRIDSQUARE><COMMENT>a &amp; b &lt;EOR&gt;\nsecond line "
      "M\xC3\xBCnchen</COMMENT><APP PROGRAMID=\"MONOLOG\" FIELDNAME=\"Compression\" TYPE=\"S\">off</APP>"
      "<USERDEF FIELDNAME=\"EPC\">32123</USERDEF><DISTANCE></DISTANCE><x:y>lost</x:y><EOR>kept</EOR></RECORD>"
      "<RECORD><CALL>B</CALL><GRIDSQUARE>JO41AA</GRIDSQUARE><ANT_AZ>77</ANT_AZ><DISTANCE>12</DISTANCE></RECORD>"
      "<RECORD/>"
      "<RECORD><CALL>C</CALL><GRIDSQUARE>JO</GRIDSQUARE><QTH>Nowhere</QTH></RECORD>"
      "</RECORDS></ADX>");
  ASSERT_EQ(crafted.before.size(), 4u);
  ASSERT_EQ(crafted.after.size(), 3u);
  EXPECT_EQ(ValueOf(crafted.after[0], "COMMENT"), "a & b <EOR>\nsecond line M\xC3\xBCnchen");
  EXPECT_EQ(ValueOf(crafted.after[0], "APP_MONOLOG_Compression"), "off");
  EXPECT_EQ(ValueOf(crafted.after[0], "EPC"), "32123");
  EXPECT_EQ(ValueOf(crafted.after[0], "DISTANCE"), "288");  // in place of the empty one
  EXPECT_EQ(ValueOf(crafted.after[1], "DISTANCE") + " " + ValueOf(crafted.after[1], "ANT_AZ"), "12 77");
  EXPECT_EQ(ValueOf(crafted.after[2], "QTH"), "Nowhere");
  EXPECT_EQ(ValueOf(crafted.after[2], "DISTANCE"), "(none)");  // no position, nothing to fill
  ExpectTheSameFieldsAndTheTwoFilled(crafted);
  EXPECT_NE(crafted.text.find("<USERDEF1:3>EPC<EOH>"), std::string::npos) << crafted.text;
  EXPECT_EQ(crafted.notes,
            (std::vector<std::string>{"record 1: the field \"x:y\" has a name the tagged form cannot carry; left out",
                                      "record 1: the field \"EOR\" has a name the tagged form cannot carry; left out",
                                      "record 3: no field to write; left out"}));
}

// An EDI log's QSO lines as ADIF names their parts; what it has no field for in
// the program's own fields. Read back, the table is the EDI log's.
TEST(AdifWriteBackTest, AnEdiLogKeepsEveryPartOfItsQsoLines) {
  std::ifstream file(std::filesystem::path(KORVALINDE_SOURCE_DIR) / "examples" / "sample-contest.edi", std::ios::binary);
  const OtherFormBack sample =
      WriteOtherFormBack(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  ASSERT_GT(sample.before.size(), 20u);
  ExpectTheSameFieldsAndTheTwoFilled(sample);
  for (std::size_t i = 0; i < sample.before.size(); ++i) {
    // Only the note of an unreadable locator names its field otherwise.
    const LogContact again = ContactFromRecord(sample.after[i]);
    const LogContact& edi = sample.contacts[i];
    EXPECT_EQ(again.call + again.qsoDate + again.timeOn + again.band + again.mode + again.locator,
              edi.call + edi.qsoDate + edi.timeOn + edi.band + edi.mode + edi.locator)
        << i;
    EXPECT_EQ(again.note.empty(), edi.note.empty()) << i;
    // Read in again, the claim and the duplicate mark score as the EDI line's did.
    EXPECT_EQ(again.claimedPoints, edi.claimedPoints) << i;
    EXPECT_EQ(again.duplicate, edi.duplicate) << i;
  }
  EXPECT_TRUE(std::any_of(sample.contacts.begin(), sample.contacts.end(),
                          [](const LogContact& contact) { return contact.duplicate; }));

  const OtherFormBack crafted = WriteOtherFormBack(
      "[REG1TEST;1]\nPCall=DL0QXQ\nPWWLo=JO50WF\nPBand=432 MHz\n[QSORecords;3]\n"
      "240907;1400;DL0QXA;3;59;001;59A;012;DOK X;JO50XG;8;N;N;N;D\n"
      "240907;1401;DL0QXB;4;599;002;599;013;;JO40HF;232\n"
      "240907;1402;DL0QXC;1;59;003;59;014;;JO40;HF;0;;;;\n");
  ASSERT_EQ(crafted.after.size(), 3u);
  const NamedValues first = {
      {"CALL", "DL0QXA"}, {"QSO_DATE", "20240907"}, {"TIME_ON", "1400"}, {"BAND", "70cm"}, {"MODE", "SSB"},
      {"RST_SENT", "59"}, {"STX", "001"}, {"RST_RCVD", "59A"}, {"SRX", "012"}, {"SRX_STRING", "DOK X"},
      {"GRIDSQUARE", "JO50XG"}, {"MY_GRIDSQUARE", "JO50WF"}, {"STATION_CALLSIGN", "DL0QXQ"},
      {"APP_KORVALINDE_EDI_MODE", "3"}, {"APP_KORVALINDE_EDI_POINTS", "8"}, {"APP_KORVALINDE_EDI_NEW_EXCHANGE", "N"},
      {"APP_KORVALINDE_EDI_NEW_LOCATOR", "N"}, {"APP_KORVALINDE_EDI_NEW_DXCC", "N"},
      {"APP_KORVALINDE_EDI_DUPLICATE", "D"}};
  EXPECT_EQ(OtherFields(crafted.after[0]), first);
  EXPECT_TRUE(ContactFromRecord(crafted.after[0]).duplicate);
  EXPECT_FALSE(ContactFromRecord(crafted.after[1]).duplicate);
  EXPECT_EQ(ValueOf(crafted.after[1], "MODE") + " " + ValueOf(crafted.after[1], "APP_KORVALINDE_EDI_MODE"), "CW 4");
  // A line of the wrong number of fields is kept whole besides its parts.
  EXPECT_EQ(ValueOf(crafted.after[2], "APP_KORVALINDE_EDI_LINE"), "240907;1402;DL0QXC;1;59;003;59;014;;JO40;HF;0;;;;");
  EXPECT_EQ(ValueOf(crafted.after[2], "DISTANCE"), "(none)");
  ExpectTheSameFieldsAndTheTwoFilled(crafted);
}

}  // namespace
}  // namespace korvalinde
