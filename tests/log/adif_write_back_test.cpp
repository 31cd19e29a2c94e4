// The log written back: every record reads in again to the same fields and the two
// filled ones; a record that has both already, and every byte between records, is
// left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

WrittenBack WriteBack(const std::string& log) {
  WrittenBack result;
  std::vector<WriteBackRecord> records;
  ContactList contacts;
  LogStation station;
  LogReader reader([&](LogRecord record) {
    records.push_back(WriteBackRecordOf(record));
    station.Take(record);
    contacts.Add(ContactFromRecord(record));
    result.before.push_back(std::move(record));
  });
  reader.Feed(log);
  reader.Finish();
  contacts.ComputePaths(station.station().value_or(HomeStation{"JO52AH", {10, 52.3}}), true);
  std::ostringstream out;
  WriteAdiBack(out, log, records, contacts);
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

}  // namespace
}  // namespace korvalinde
