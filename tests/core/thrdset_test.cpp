// The thread settings: their defaults and their loading from the store.
#include <gtest/gtest.h>

#include "app/THRDSET.h"
#include "framework/QRUTIL.h"
#include "platform/os/settings.h"
#include "tests/support/isolated_settings.h"
#include "tests/support/scratch_dir.h"

namespace {

class ThreadSettingsTest : public testing::Test {
 protected:
  test::IsolatedSettings settings_;
  test::ScratchDir dir_;
};

TEST_F(ThreadSettingsTest, AnEmptyStoreGivesTheDefaults) {
  threadPreselect = 5;
  threadDirectory = "elsewhere";
  threadExpiration = 99;
  LoadThreadSettings();
  EXPECT_EQ(threadPreselect, 0);
  EXPECT_EQ(threadDirectory, GetHomeDirectory());
  EXPECT_EQ(threadExpiration, 7);
}

TEST_F(ThreadSettingsTest, StoredValuesReplaceAllThreeAsStored) {
  LoadThreadSettings();
  // No trailing separator is added: the directory is used by name.
  const std::string directory = dir_.File("threads");
  ASSERT_TRUE(os::WriteSettingInt("Threads", "Preselect", 1));
  ASSERT_TRUE(os::WriteSettingString("Threads", "Thread Directory", directory));
  ASSERT_TRUE(os::WriteSettingInt("Threads", "Expiration", -3));
  LoadThreadSettings();
  EXPECT_EQ(threadPreselect, 1);
  EXPECT_EQ(threadDirectory, directory);
  EXPECT_EQ(threadExpiration, -3);
}

}  // namespace
