/*
 * Tests message boxes and the open and save file dialogs against the headless backend, which
 * records every request and answers from responders queued in advance. Each AnswerFileDialog or
 * AnswerMessageBox call supplies one answer, and the answers are used in the order the dialogs
 * ask. When nothing is queued, a file dialog returns false and a message box takes its default
 * button. Pick builds a file responder that returns fixed paths. TKeepCwd puts back the working
 * directory, because a successful Execute moves it to the chosen file's folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {
// Saves the working directory on construction and restores it on destruction, so a test that moves
// it does not affect later tests.
class TKeepCwd {
 public:
  TKeepCwd() : cwd_(GetCurrentDir()) {}
  ~TKeepCwd() { SetCurrentDir(cwd_); }

 private:
  std::string cwd_;
};

// A responder that picks these files.
THeadlessBackend::TFileResponder Pick(std::vector<std::string> files, int filterIndex = 0) {
  // The files and index are captured by value because the responder outlives this call. A zero
  // filterIndex leaves FilterIndex as the backend filled it. Returning true means the user
  // confirmed.
  return [files, filterIndex](const TFileDialogRequest&, TFileDialogResult& r) {
    r.Files = files;
    if (filterIndex) r.FilterIndex = filterIndex;
    return true;
  };
}
}  // namespace

TEST(MessageDlg, TheTypeGivesCaptionAndIconAndTheButtonsTheBoxKind) {
  THeadlessSession s;
  Application->SetTitle("Pixolen");
  // One row per dialog type: the caption, icon and box kind the backend must receive, the canned
  // answer, and the modal result MessageDlg must turn that answer into.
  struct TCase {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    std::string Caption;
    TMessageIcon Icon;
    TMessageButtons Kind;
    TMessageAnswer Answer;
    int Result;
  };
  // mtCustom takes the application title as its caption and shows no icon; every other type uses
  // its own name as the caption.
  const TCase cases[] = {
      {mtWarning, TMsgDlgButtons{mbYes, mbNo}, "Warning", TMessageIcon::Warning, TMessageButtons::YesNo,
       TMessageAnswer::No, mrNo},
      {mtError, TMsgDlgButtons{mbOK}, "Error", TMessageIcon::Error, TMessageButtons::Ok, TMessageAnswer::Ok, mrOk},
      {mtInformation, TMsgDlgButtons{mbOK, mbCancel}, "Information", TMessageIcon::Information,
       TMessageButtons::OkCancel, TMessageAnswer::Cancel, mrCancel},
      {mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, "Confirmation", TMessageIcon::Question,
       TMessageButtons::YesNoCancel, TMessageAnswer::Yes, mrYes},
      {mtCustom, TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}, "Pixolen", TMessageIcon::None,
       TMessageButtons::AbortRetryIgnore, TMessageAnswer::Ignore, mrIgnore},
  };
  for (const TCase& c : cases) {
    // The responder captures c by reference. It is used up by the MessageDlg on the next line,
    // within the same iteration.
    s.Backend().AnswerMessageBox([&](const TMessageBoxRequest&) { return c.Answer; });
    EXPECT_EQ(MessageDlg("Replace the file?", c.Type, c.Buttons, 0), c.Result);
    const TMessageBoxRequest& r = s.Backend().MessageBoxes().back();
    EXPECT_EQ(r.Text, "Replace the file?");
    EXPECT_EQ(r.Caption, c.Caption);
    EXPECT_EQ(r.Icon, c.Icon);
    EXPECT_EQ(r.Buttons, c.Kind);
  }
  // Unanswered, a box takes its default button.
  EXPECT_EQ(MessageBox(0, "?", "t", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  // ShowMessage also captions its box with the application title.
  ShowMessage("Done");
  EXPECT_EQ(s.Backend().MessageBoxes().back().Caption, "Pixolen");
}

TEST(OpenDialog, TheRequestCarriesTheFilterAndTheAnswerTheFilesAndDefaultExtension) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  auto* form = NewForm<TForm>(Application);
  TOpenDialog dialog(form);
  dialog.SetTitle("Open image");
  // Descriptions and pattern lists alternate, separated by '|'. Patterns are split on ';' with
  // spaces dropped. The trailing "Broken" entry has no pattern and is left out, which leaves two
  // filters.
  dialog.SetFilter("Images|*.png; *.psd|All files|*.*|Broken|");
  // The index passes to the request unchanged; 2 selects "All files".
  dialog.SetFilterIndex(2);
  dialog.SetInitialDir(dir.Path());
  // The "*." prefix is stripped, so the chosen "picture" is saved as "picture.png".
  dialog.SetDefaultExt("*.png");
  // The responder reports filter 1, and the dialog takes that index over after Execute.
  s.Backend().AnswerFileDialog(Pick({dir.File("picture")}, 1));
  ASSERT_TRUE(dialog.Execute());
  const TFileDialogRequest& r = s.Backend().FileDialogs().back();
  EXPECT_FALSE(r.Save);
  EXPECT_EQ(r.Title, "Open image");
  ASSERT_EQ(r.Filters.size(), 2u);
  EXPECT_EQ(r.Filters[0].Description, "Images");
  EXPECT_EQ(r.Filters[0].Patterns, (std::vector<std::string>{"*.png", "*.psd"}));
  EXPECT_EQ(r.Filters[1].Patterns, std::vector<std::string>{"*.*"});
  EXPECT_EQ(r.FilterIndex, 2);
  EXPECT_EQ(r.InitialDir, dir.Path());
  EXPECT_EQ(dialog.FileName(), dir.File("picture.png"));
  EXPECT_EQ(dialog.FilterIndex(), 1);
  // The chosen file's folder becomes the current directory.
  EXPECT_EQ(GetCurrentDir(), ExcludeTrailingPathDelimiter(dir.Path()));

  // Cancelled, the dialog keeps its file name; with ofNoChangeDir the directory stays.
  EXPECT_FALSE(dialog.Execute());
  // Nothing was queued, so Execute returned false, and the earlier choice survives.
  EXPECT_EQ(dialog.FileName(), dir.File("picture.png"));
  // Moving to the root makes it visible whether ofNoChangeDir leaves the directory alone.
  SetCurrentDir("/");
  dialog.SetOptions(TOpenOptions{ofNoChangeDir});
  // "other.PSD" already has an extension, so none is added, even though its case differs from the
  // default.
  s.Backend().AnswerFileDialog(Pick({dir.File("other.PSD")}));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.File("other.PSD"));
  EXPECT_EQ(GetCurrentDir(), "/");
  // Without a folder of its own the dialog opens in the current one.
  dialog.SetInitialDir("");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(s.Backend().FileDialogs().back().InitialDir, "/");
}

TEST(OpenDialog, AMissingFileIsRefusedWithAMessageAndTheDialogAsksAgain) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  std::ofstream(dir.File("here.png")) << "x";
  TOpenDialog dialog(nullptr);
  dialog.SetOptions(TOpenOptions{ofFileMustExist});
  // The first choice does not exist. With ofFileMustExist the dialog shows a message naming it,
  // then asks again with that name filled in, and the second answer is accepted.
  s.Backend().AnswerFileDialog(Pick({dir.File("gone.png")}));
  s.Backend().AnswerFileDialog(Pick({dir.File("here.png")}));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.File("here.png"));
  ASSERT_EQ(s.Backend().MessageBoxes().size(), 1u);
  EXPECT_NE(s.Backend().MessageBoxes()[0].Text.find(dir.File("gone.png")), std::string::npos);
  ASSERT_EQ(s.Backend().FileDialogs().size(), 2u);
  EXPECT_EQ(s.Backend().FileDialogs()[1].FileName, dir.File("gone.png"));
}

TEST(SaveDialog, ReplacingAFileNeedsAYesAndANoAsksAgain) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  std::ofstream(dir.File("old.jpg")) << "x";
  TSaveDialog dialog(nullptr);
  dialog.SetDefaultExt("jpg");
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt});
  // "old" becomes "old.jpg", which exists. The No answer sends the dialog back, and the second
  // choice is then confirmed with Yes. That makes two YesNo boxes.
  s.Backend().AnswerFileDialog(Pick({dir.File("old")}));
  s.Backend().AnswerMessageBox([](const TMessageBoxRequest&) { return TMessageAnswer::No; });
  s.Backend().AnswerFileDialog(Pick({dir.File("old.jpg")}));
  s.Backend().AnswerMessageBox([](const TMessageBoxRequest&) { return TMessageAnswer::Yes; });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.File("old.jpg"));
  EXPECT_TRUE(s.Backend().FileDialogs()[0].Save);
  ASSERT_EQ(s.Backend().MessageBoxes().size(), 2u);
  EXPECT_EQ(s.Backend().MessageBoxes()[0].Buttons, TMessageButtons::YesNo);
  // A new file needs no question; without ofOverwritePrompt neither does an old one.
  s.Backend().AnswerFileDialog(Pick({dir.File("new.jpg")}));
  ASSERT_TRUE(dialog.Execute());
  dialog.SetOptions(TOpenOptions{});
  s.Backend().AnswerFileDialog(Pick({dir.File("old.jpg")}));
  ASSERT_TRUE(dialog.Execute());
  // The count stays at two: the new file needed no question, and with the option cleared the old
  // one needed none either.
  EXPECT_EQ(s.Backend().MessageBoxes().size(), 2u);
}

// As the system's Save dialog: the name field starts empty, or with the name the caller set,
// never with the last choice (whose selected stem, typed over, would keep its extension:
// "again.jpg.jpg"); the dialog opens in the last choice's folder. The default extension is added
// only to a name without one.
TEST(SaveDialog, TheNameStartsEmptyOrAsTheCallerSetItAndGetsTheExtensionOnlyWhenItHasNone) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  TempDir elsewhere;
  TSaveDialog dialog(nullptr);
  // ofNoChangeDir keeps the directory in "elsewhere", so the first request's InitialDir can be
  // told apart from dir.
  dialog.SetDefaultExt("*.jpg");
  dialog.SetOptions(TOpenOptions{ofNoChangeDir});
  SetCurrentDir(elsewhere.Path());
  struct TCase {
    const char* Chosen;
    const char* Saved;
  };
  // A name without an extension gains ".jpg"; any extension it already has is kept, whatever its
  // case or type.
  for (const TCase& c : {TCase{"first", "first.jpg"}, TCase{"again.jpg", "again.jpg"},
                         TCase{"LOUD.JPG", "LOUD.JPG"}, TCase{"photo.png", "photo.png"}}) {
    s.Backend().AnswerFileDialog(Pick({dir.File(c.Chosen)}));
    ASSERT_TRUE(dialog.Execute()) << c.Chosen;
    EXPECT_EQ(dialog.FileName(), dir.File(c.Saved));
    const TFileDialogRequest& r = s.Backend().FileDialogs().back();
    EXPECT_EQ(r.FileName, "") << "the dialog that chose " << c.Chosen;
  }
  // Each in the folder of the choice before it.
  const std::vector<TFileDialogRequest>& asked = s.Backend().FileDialogs();
  // With no earlier choice the dialog opens in the current directory. After "first.jpg" it opens
  // in that file's folder, without a trailing delimiter.
  EXPECT_EQ(asked[0].InitialDir, GetCurrentDir());
  EXPECT_EQ(asked[1].InitialDir, ExcludeTrailingPathDelimiter(dir.Path()));

  // The caller's name is offered until a choice replaces it, also after a cancel.
  dialog.SetFileName("photo.jpg");
  // Execute is cancelled, yet the caller's name is offered again on the next call.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(s.Backend().FileDialogs().back().FileName, "photo.jpg");
  s.Backend().AnswerFileDialog(Pick({dir.File("photo")}));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(s.Backend().FileDialogs().back().FileName, "photo.jpg");
  EXPECT_EQ(dialog.FileName(), dir.File("photo.jpg"));
  // Once a choice has replaced the caller's name, the field starts empty again.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(s.Backend().FileDialogs().back().FileName, "");
}

// Not replacing a file asks again with the name as the user gave it, not with the extension the
// dialog added.
TEST(SaveDialog, AskedAgainTheNameIsAsTheUserGaveIt) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  std::ofstream(dir.File("old.jpg")) << "x";
  TSaveDialog dialog(nullptr);
  dialog.SetDefaultExt("jpg");
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt});
  // "old" becomes the existing "old.jpg". After No, the next request offers the full path the
  // responder gave, "old", without the added extension. "new.jpg" does not exist, so no second box
  // is needed.
  s.Backend().AnswerFileDialog(Pick({dir.File("old")}));
  s.Backend().AnswerMessageBox([](const TMessageBoxRequest&) { return TMessageAnswer::No; });
  s.Backend().AnswerFileDialog(Pick({dir.File("new.jpg")}));
  ASSERT_TRUE(dialog.Execute());
  ASSERT_EQ(s.Backend().FileDialogs().size(), 2u);
  EXPECT_EQ(s.Backend().FileDialogs()[1].FileName, dir.File("old"));
  EXPECT_EQ(dialog.FileName(), dir.File("new.jpg"));
}
