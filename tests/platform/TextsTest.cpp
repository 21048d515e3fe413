/*
 * Checks that both editions offer the same keys and that lookup follows the global edition,
 * returning an unknown key itself. The last test leaves Russian set.
 */
#include "platform/Edition.h"
#include "platform/Texts.h"

#include <gtest/gtest.h>

TEST(Texts, BothEditionsHaveTheSameKeys)
{
  EXPECT_EQ(TextKeys(false), TextKeys(true));
  EXPECT_FALSE(TextKeys(false).isEmpty());
}

TEST(Texts, LookupFollowsTheEdition)
{
  SetEdition(Edition::Russian);
  EXPECT_EQ(Txt("ButtonYes"), QString::fromUtf8("Да"));
  SetEdition(Edition::English);
  EXPECT_EQ(Txt("ButtonYes"), QStringLiteral("Yes"));
  EXPECT_EQ(Txt("NoSuchKey"), QStringLiteral("NoSuchKey"));
  SetEdition(Edition::Russian);
}
