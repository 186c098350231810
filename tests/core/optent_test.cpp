// Option entries: their values from the settings store or their defaults, and their writing
// by kind.
#include <gtest/gtest.h>

#include "framework/QROPTENT.h"
#include "platform/os/settings.h"
#include "tests/support/isolated_settings.h"

namespace {

// Takes a text, an integer and a check entry through defaults, writing and reading again, in a
// store isolated for the test. Values are changed in the entries first, then Write puts them in
// the store, which is read directly to show that they arrived.
TEST(OptionsEntry, ReadsTheStoredValueOrTheDefaultAndWritesByItsKind) {
  test::IsolatedSettings settings;
  _QrOptionsEntry text(142, "Packets", "Pack Command", _QrOptionsEntry::TEXT_OPTION);
  _QrOptionsEntry integer(149, "Threads", "Expiration", _QrOptionsEntry::INTEGER_OPTION);
  _QrOptionsEntry check(151, "Packets", "ZIP Format", _QrOptionsEntry::CHECK_OPTION);
  text.ReadText("pkzip -m");
  integer.ReadInteger(7);
  check.ReadInteger(1);
  EXPECT_EQ(text.textValue, "pkzip -m");
  EXPECT_EQ(integer.intValue, 7);
  EXPECT_EQ(check.intValue, 1);
  EXPECT_EQ(integer.StoreName(), "Threads Expiration");

  text.textValue = "zip -r";
  integer.intValue = 30;
  check.intValue = 0;
  for (const _QrOptionsEntry* entry : {&text, &integer, &check}) EXPECT_TRUE(entry->Write());
  std::string stored_text;
  // Starting at -1 tells a check value stored as 0 from one that was not read.
  std::int32_t stored_integer = -1, stored_check = -1;
  ASSERT_TRUE(os::ReadSettingString("Packets", "Pack Command", stored_text));
  ASSERT_TRUE(os::ReadSettingInt("Threads", "Expiration", stored_integer));
  ASSERT_TRUE(os::ReadSettingInt("Packets", "ZIP Format", stored_check));
  EXPECT_EQ(stored_text, "zip -r");
  EXPECT_EQ(stored_integer, 30);
  EXPECT_EQ(stored_check, 0);

  // A stored value wins over the default, also the empty text.
  ASSERT_TRUE(os::WriteSettingString("Packets", "Pack Command", ""));
  // Empty text counts as stored, so the default is not used in its place.
  text.ReadText("pkzip -m");
  integer.ReadInteger(7);
  EXPECT_EQ(text.textValue, "");
  EXPECT_EQ(integer.intValue, 30);

  // Write does not know kind 3: it returns false and leaves no text value behind.
  _QrOptionsEntry unknown(1, "Packets", "Odd", 3);
  EXPECT_FALSE(unknown.Write());
  std::string odd;
  EXPECT_FALSE(os::ReadSettingString("Packets", "Odd", odd));
}

}  // namespace
