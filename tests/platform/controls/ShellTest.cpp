/*
 * Tests the shell layer against the headless session: file drops reaching the nearest window that
 * takes them, bounded file-name queries on a drop handle, ShellExecute running an opener, and
 * clipboard format registration. TDropTarget answers WM_DROPFILES by copying the drop's file
 * names, point and handle into its fields, so a test can check them after the driver's drop
 * returns. The drop test nests two targets on a form and lets only the outer one take files.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/controls/Shell.h"
#include "platform/controls/WinApi.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {
// Records what a drop brings while it is being handled.
class TDropTarget : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // The file names copied out of the last drop, in the drop's order.
  std::vector<std::string> Files;
  TPoint Where;
  HDROP Drop = 0;
  int Drops = 0;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_DROPFILES) {
      ++Drops;
      // The handle is kept so the test can query it again after the message has been handled.
      Drop = HDROP(message.WParam);
      Files.clear();
      // An index of 0xFFFFFFFF asks for the number of files rather than a name.
      UINT n = DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) Files.push_back(DragQueryFileName(Drop, i));
      DragQueryPoint(Drop, &Where);
      return;  // no DragFinish: the loop ends the drop after the message
    }
    TCustomControl::WndProc(message);
  }
};
}  // namespace

TEST(Drop, FilesGoToTheNearestWindowThatTakesThemInItsCoordinates) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 300, 200);
  auto* outer = new TDropTarget(form);
  outer->SetParent(form);
  outer->SetBounds(20, 20, 200, 150);
  auto* inner = new TDropTarget(form);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 50, 50);
  form->Show();
  // Files are taken per window, but the backend reports it on the top-level form window.
  EXPECT_FALSE(s.Backend().Window(form->Handle())->AcceptsFiles);
  DragAcceptFiles(outer->Handle(), true);
  EXPECT_TRUE(s.Backend().Window(form->Handle())->AcceptsFiles);

  std::vector<std::string> files{"/tmp/a.png", "/tmp/b c.psd"};
  // The point 35,40 on the form lies inside inner (form 30,30 to 80,80), but inner never called
  // DragAcceptFiles, so the drop goes up to outer; in outer's coordinates that is 35-20, 40-20 =
  // 15,20.
  s.Driver().Drop(form->Handle(), 35, 40, files);
  EXPECT_EQ(inner->Drops, 0);
  ASSERT_EQ(outer->Drops, 1);
  EXPECT_EQ(outer->Files, files);
  EXPECT_EQ(outer->Where, Point(15, 20));
  // The handle died with its message.
  EXPECT_EQ(DragQueryFile(outer->Drop, 0xFFFFFFFF, nullptr, 0), 0u);

  // Outside every accepting window nothing happens.
  s.Driver().Drop(form->Handle(), 250, 180, files);
  EXPECT_EQ(outer->Drops, 1);
  DragAcceptFiles(outer->Handle(), false);
  // Outer was the only window taking files, so the form's flag clears with it.
  EXPECT_FALSE(s.Backend().Window(form->Handle())->AcceptsFiles);
}

TEST(Drop, QueryingFileNamesIsBoundedByTheBufferAndTheCount) {
  HDROP drop = CreateDropHandle({"/tmp/long-name.png"}, Point(1, 2));
  char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 1u);
  // With no buffer the result is the name's full length: "/tmp/long-name.png" is 18 characters.
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 18u);
  // A buffer of 5 gets 4 characters and a terminator; the byte after it is untouched.
  EXPECT_EQ(DragQueryFile(drop, 0, buffer, 5), 4u);
  EXPECT_STREQ(buffer, "/tmp");
  EXPECT_EQ(buffer[5], '#');
  EXPECT_EQ(DragQueryFile(drop, 1, buffer, sizeof buffer), 0u);
  // An index past the count and a handle that was never made both give 0.
  EXPECT_EQ(DragQueryFile(drop + 1000, 0, buffer, sizeof buffer), 0u);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 0u);
}

TEST(ShellExecute, OpenRunsTheOpenerWithTheTargetAsItsOnlyArgument) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.com/a b?c=1&d=$(id);e", "https://example.com/a b?c=1&d=$(id);e"},
      {"my picture's.png", "my picture's.png"},
      {"-n", "./-n"},
  };
  for (const auto& [target, argument] : cases) {
    TFakeOpener opener;
    // As with ShellExecute, a result above 32 means success.
    EXPECT_GT(ShellExecute(0, "open", target, "", "", SW_SHOWNORMAL), 32);
    // The fake opener must have run exactly once, with the target passed whole as one argument; a
    // target starting with a dash gets "./" so it cannot read as an option.
    EXPECT_EQ(opener.Runs(), std::multiset<std::string>{argument + "\n"}) << target;
  }
  // Only the "open" verb is handled here.
  EXPECT_EQ(ShellExecute(0, "print", "x.png", "", "", SW_SHOWNORMAL), SE_ERR_NOASSOC);
  TempDir empty;
  // With PATH set to a directory that does not exist, the opener cannot be found and the call
  // fails.
  ScopedEnv nowhere("PATH", empty.File("missing"));
  EXPECT_LE(ShellExecute(0, "open", "x.png", "", "", SW_SHOWNORMAL), 32);
}

TEST(Clipboard, FormatNamesGetStableIdsFrom0xC000WithCaseIgnored) {
  UINT a = RegisterClipboardFormat("Pixolen Layer Test");
  UINT b = RegisterClipboardFormat("Pixolen Mask Test");
  EXPECT_GE(a, 0xC000u);
  // Consecutive ids assume both names are new to this process.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(RegisterClipboardFormat("PIXOLEN layer test"), a);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}
