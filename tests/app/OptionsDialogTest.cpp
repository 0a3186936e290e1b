// The options dialog: the settings file's values shown and written, the swatch, Apply and
// Cancel, and the desktop's bindings of ".png" and ".psd" as xdg-mime sees them.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/KeyboardHook.h"
#include "app/OptionsDialog.h"
#include "app/ShellAssociations.h"
#include "engine/view/View.h"
#include "kits/framed/combobox/ComboBox.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/prolookbuttons/DBRadioGroup.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Application.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::string XdgMimeDefault(const std::string& type) {
  std::string out;
  EXPECT_EQ(RunProgram({"xdg-mime", "query", "default", type}, &out), 0);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class TOptionsDialogTest : public TViewerTest {
 protected:
  // A desktop whose system list opens PNG and PSD files with viewer.desktop, made before the
  // first start so that the settings file keeps it as the earlier binding.
  void InstallEarlierViewer() {
    sandbox_.Write("bin/viewer", "#!/bin/sh\n");
    ::chmod(sandbox_.Path("bin/viewer").c_str(), 0755);
    sandbox_.InstallApplication("share1/applications/viewer.desktop", sandbox_.Path("bin/viewer"));
    sandbox_.Write("share1/applications/mimeapps.list",
                   "[Default Applications]\nimage/png=viewer.desktop;\nimage/vnd.adobe.photoshop=viewer.desktop;\n");
  }
  // Clicks Options; the dialog's loop runs the steps, one each time it waits.
  void ClickOptions(const std::vector<std::function<void()>>& steps) {
    for (const auto& step : steps) session_->Backend().WhenIdle(step);
    const TPoint p = FormPoint(mainvwer->btopt, 17, 18);
    Driver().Click(mainvwer->Handle(), p.X, p.Y);
  }
  // A click at a control's client point on the dialog.
  void ClickOn(const TControl* control, int x, int y) {
    const TPoint p = control->ClientToScreen(Point(x, y));
    const TPoint origin = foptn->ClientToScreen(Point(0, 0));
    Driver().Click(foptn->Handle(), p.X - origin.X, p.Y - origin.Y);
  }
  void ClickApply() { ClickOn(foptn->btnapply, 37, 12); }
  void ClickCancel() { ClickOn(foptn->btncancel, 37, 12); }
  // "Yes" (0) or "No" (1) of a group, clicked on its glyph.
  void ClickChoice(TDBMxVorProlookRadioGroup* group, int index) { ClickOn(group->Buttons(index), 7, 8); }
  // The user's way through a drop-down list: focused, then Down or Up until the item shows.
  void Pick(TMxComboBox* combo, int index) {
    combo->SetFocus();
    while (combo->ItemIndex() < index) Driver().Key(VK_DOWN);
    while (combo->ItemIndex() > index) Driver().Key(VK_UP);
  }
  // As TColor: 0x00BBGGRR.
  std::int64_t SwatchPixel() { return Driver().Pixel(foptn->Handle(), 168, 31); }
  std::string Option(const char* key) { return TIniFile(SettingsFile()).ReadString("Option", key, "(none)"); }
  std::string UserMimeApps() const { return sandbox_.Read("config/mimeapps.list"); }
};

}  // namespace

TEST_F(TOptionsDialogTest, MaroonShowsAtOnceApplyPaintsTheViewAndCancelLeavesAll) {
  Start({CopySample("c.png", "pictures/c.png")});
  const std::string before = SettingsText();
  const std::int64_t grey = ViewPixel(5, 5);
  ASSERT_EQ(grey, 0x808080);
  struct {
    std::int64_t Swatch = 0;
    bool Hook = true;
  } seen;
  ClickOptions({[this] { Pick(foptn->cbBgCl, 4); },
                [&] {
                  seen.Swatch = SwatchPixel();
                  seen.Hook = mainvwer->FHook->Active();
                  ClickCancel();
                }});
  EXPECT_EQ(seen.Swatch, 0x000080);
  EXPECT_FALSE(seen.Hook);
  EXPECT_FALSE(foptn->Visible());
  EXPECT_TRUE(mainvwer->FHook->Active());
  EXPECT_EQ(SettingsText(), before);
  EXPECT_EQ(ViewPixel(5, 5), grey);

  // Refilled from the file: Cancel's choice is gone; this time Apply.
  int shownIndex = -2;
  ClickOptions({[&] {
                  shownIndex = foptn->cbBgCl->ItemIndex();
                  Pick(foptn->cbBgCl, 4);
                },
                [this] { ClickApply(); }});
  EXPECT_EQ(shownIndex, 1);
  EXPECT_EQ(Option("VBgColor"), "4");
  EXPECT_EQ(mainvwer->tampil->Background(), TColor(0x000080));
  EXPECT_EQ(ViewPixel(5, 5), 0x000080);
  EXPECT_TRUE(mainvwer->FHook->Active());
  EXPECT_EQ(Errors(), "");
}

TEST_F(TOptionsDialogTest, TransitionsAndTheSlidesDurationRoundTripThroughTheFile) {
  Start({ThreePictures() + "a.png"});
  Driver().Key(VK_RETURN);  // the slideshow runs; Options stops it
  ClickOptions({[this] {
                  Pick(foptn->cbDefTrans, 10);
                  Pick(foptn->cbSsTrans, 3);
                  Pick(foptn->cbSsDur, 9);
                },
                [this] { ClickApply(); }});
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_EQ(SettingsText(),
            "[Init]\nVal=FALSE\n\n[Option]\nVBgColor=1\nTransDefColor=10\nTransSshColor=3\nTransDurColor=9\n"
            "PNGAso=1\nPSDAso=1\nBakAsoPNG=\nBakAsoPSD=\n");
  EXPECT_EQ(DefaultTransitionEffect, 26);
  EXPECT_EQ(SlideshowTransitionEffect, 27);
  EXPECT_EQ(SlideshowTransitionMs, 1500);
  EXPECT_EQ(mainvwer->tmre->Interval(), 4000u);
  std::vector<int> shown;
  ClickOptions({[&] {
    for (TMxComboBox* c : {foptn->cbBgCl, foptn->cbDefTrans, foptn->cbSsTrans, foptn->cbSsDur})
      shown.push_back(c->ItemIndex());
    ClickCancel();
  }});
  EXPECT_EQ(shown, (std::vector<int>{1, 10, 3, 9}));
}

// Every showing marks the file, also one that is cancelled; indexes outside the lists reach the
// combo boxes as they are (selecting nothing) and Apply writes back what they then say.
TEST_F(TOptionsDialogTest, EveryShowingMarksTheFileAndOutOfRangeIndexesPassAsTheyAre) {
  Start();
  TIniFile ini(SettingsFile());
  ini.WriteString("Init", "Val", "TRUE");
  ini.WriteInteger("Option", "VBgColor", 7);
  ini.WriteInteger("Option", "TransDefColor", 12);
  std::vector<int> shown;
  std::int64_t swatch = 0;
  ClickOptions({[&] {
    shown = {foptn->cbBgCl->ItemIndex(), foptn->cbDefTrans->ItemIndex()};
    swatch = SwatchPixel();
    ClickCancel();
  }});
  EXPECT_EQ(ini.ReadString("Init", "Val", ""), "FALSE");
  EXPECT_EQ(shown, (std::vector<int>{-1, -1}));
  EXPECT_EQ(swatch, 0x808080);
  ClickOptions({[this] { ClickApply(); }});
  EXPECT_EQ(Option("VBgColor"), "-1");
  EXPECT_EQ(Option("TransDefColor"), "-1");
  EXPECT_EQ(mainvwer->tampil->Background(), TColor(clGray));
  EXPECT_EQ(DefaultTransitionEffect, 4);
  EXPECT_EQ(Errors(), "");
}

// Filling the dialog fails at its first step; the error shows, the dialog still opens with what
// it held, and the keys come back when it closes.
TEST_F(TOptionsDialogTest, TheKeysComeBackAfterADialogThatFailedToFill) {
  Start();
  // Val must change for the file to be written.
  TIniFile(SettingsFile()).WriteString("Init", "Val", "TRUE");
  ASSERT_EQ(::chmod(SettingsFile().c_str(), 0444), 0);
  std::size_t errorsShown = 0;
  ClickOptions({[&] {
    errorsShown = errors_.size();
    ClickCancel();
  }});
  EXPECT_EQ(errorsShown, 1u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Unable to write to " + SettingsFile());
  EXPECT_FALSE(foptn->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_TRUE(mainvwer->FHook->Active());
  Driver().Key('M');
  EXPECT_EQ(mainvwer->WindowState(), wsMaximized);
}

// "Yes" only when the extension opens with exactly this program; only a changed choice binds or
// unbinds, and "No" gives the earlier binding back.
TEST_F(TOptionsDialogTest, YesBindsNoGivesTheEarlierBindingBackAndUnchangedChoicesTouchNothing) {
  InstallEarlierViewer();
  Start();
  EXPECT_EQ(Option("BakAsoPNG"), "viewer.desktop");
  std::vector<int> shown;
  const auto showChoices = [&] { shown = {foptn->asoPng->ItemIndex(), foptn->asoPsd->ItemIndex()}; };

  ClickOptions({[&] {
                  showChoices();
                  ClickChoice(foptn->asoPng, 0);
                },
                [this] { ClickApply(); }});
  EXPECT_EQ(shown, (std::vector<int>{1, 1}));
  EXPECT_EQ(XdgMimeDefault("image/png"), "MarloxPixolen1.png.desktop");
  EXPECT_EQ(XdgMimeDefault("image/vnd.adobe.photoshop"), "viewer.desktop");
  EXPECT_EQ(GetAssociatedExecutable(".png"), Application->ExeName());
  EXPECT_EQ(Option("PNGAso"), "0");

  // Shown as bound; applied unchanged, the user's list stays byte for byte.
  const std::string list = UserMimeApps();
  ClickOptions({showChoices, [this] { ClickApply(); }});
  EXPECT_EQ(shown, (std::vector<int>{0, 1}));
  EXPECT_EQ(UserMimeApps(), list);

  // A hand-edited choice changes nothing: the dialog shows what the desktop says.
  TIniFile(SettingsFile()).WriteInteger("Option", "PSDAso", 0);
  ClickOptions({showChoices, [this] { ClickApply(); }});
  EXPECT_EQ(shown, (std::vector<int>{0, 1}));
  EXPECT_EQ(UserMimeApps(), list);
  EXPECT_EQ(Option("PSDAso"), "1");

  ClickOptions({[this] { ClickChoice(foptn->asoPng, 1); }, [this] { ClickApply(); }});
  EXPECT_EQ(XdgMimeDefault("image/png"), "viewer.desktop");
  EXPECT_FALSE(FileExists(sandbox_.Path("data/applications/MarloxPixolen1.png.desktop")));
  EXPECT_EQ(Errors(), "");
}

// A binding that cannot be written stops Apply: its error shows, the file keeps its values, the
// settings are not applied and the dialog stays open until Cancel.
TEST_F(TOptionsDialogTest, AFailedBindingStopsApplyAndKeepsTheDialogOpen) {
  Start({CopySample("c.png", "pictures/c.png")});
  sandbox_.Write("data/applications", "a file where the folder should be");
  const std::string before = SettingsText();
  bool openAfterFailure = false;
  ClickOptions({[this] {
                  Pick(foptn->cbBgCl, 4);
                  ClickChoice(foptn->asoPng, 0);
                  ClickApply();
                },
                [&] {
                  openAfterFailure = foptn->Visible();
                  ClickCancel();
                }});
  EXPECT_TRUE(openAfterFailure);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("Failed to set data for '"), std::string::npos) << errors_[0];
  EXPECT_EQ(SettingsText(), before);
  EXPECT_EQ(mainvwer->tampil->Background(), TColor(clGray));
  EXPECT_EQ(XdgMimeDefault("image/png"), "");
}
