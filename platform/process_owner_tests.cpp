/*
 * Checks that an owner survives the trip through a claim's line, and that OwnerGone and
 * TokenOwnerGone report an end only for processes of this host. The cases take ThisProcess and
 * change one field at a time, then use a child that has really ended.
 */
#include "platform/process_owner.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/child_process.h"
#include "platform/testing/system_promises.h"

namespace {

TEST(ProcessOwnerTest, AClaimsLineReadsBackAndOtherTextIsNoOwner) {
  const TProcessOwner owners[] = {
      ThisProcess(), {7, 0, "", "host"}, {1, 2, "b-o-o-t", "h.example"}};
  for (const TProcessOwner& owner : owners) {
    SCOPED_TRACE(OwnerLine(owner));
    EXPECT_EQ(OwnerOfLine(OwnerLine(owner)), owner);
  }
  EXPECT_EQ(OwnerLine({7, 0, "", "host"}), "process 7 started 0 boot - host host\n");
  // In turn: nothing, no line end, an id that is no number, an empty host, a wrong keyword and a
  // ninth word.
  for (const char* text :
       {"", "process 7 started 0 boot - host host", "process x started 0 boot - host h\n",
        "process 7 started 0 boot - host \n", "process 7 began 0 boot - host h\n",
        "process 7 started 0 boot - host h j\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(OwnerOfLine(text));
  }
}

TEST(ProcessOwnerTest, AnOwnerIsGoneOnlyWhenThisHostSeesItEnded) {
  const TProcessOwner self = ThisProcess();
  EXPECT_FALSE(OwnerGone(self));
  EXPECT_FALSE(TokenOwnerGone(OwnerToken(self)));
  // Another host's processes are never seen to end.
  TProcessOwner elsewhere = self;
  elsewhere.Host += ".elsewhere";
  EXPECT_FALSE(OwnerGone(elsewhere));
  EXPECT_FALSE(TokenOwnerGone(OwnerToken(elsewhere)));
  // Another process of this id, started at another time: the id was taken again.
  TProcessOwner reused = self;
  // One unit is enough, since known start times are compared for equality.
  reused.Start += 1;
  EXPECT_TRUE(OwnerGone(reused));
  EXPECT_TRUE(TokenOwnerGone(OwnerToken(reused)));
  // Id and start stay the same here, so only the boot can tell; a token has no boot and is not
  // checked.
  if (!self.Boot.empty()) {
    TProcessOwner earlierBoot = self;
    earlierBoot.Boot += "-before";
    EXPECT_TRUE(OwnerGone(earlierBoot));
  }
  // The first, second and fourth have the wrong number of parts; "x-1-2" has three, but "2" is not
  // this host's eight-digit tag.
  for (const char* text : {"", "1-2", "x-1-2", "1-2-3-4"}) EXPECT_FALSE(TokenOwnerGone(text));
}

TEST(ProcessOwnerTest, AChildThatEndedIsGone) {
  SKIP_WITHOUT(ChildProcesses);
  const std::string line = RunInChild([] { return OwnerLine(ThisProcess()); });
  const std::optional<TProcessOwner> child = OwnerOfLine(line);
  ASSERT_TRUE(child);
  // A forked child that kept the owner cached by its parent would fail here.
  EXPECT_NE(child->Id, ThisProcess().Id);
  EXPECT_TRUE(OwnerGone(*child));
  EXPECT_TRUE(TokenOwnerGone(OwnerToken(*child)));
}

}  // namespace
