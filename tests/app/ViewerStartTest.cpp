// The program's start: the settings folder and file, the settings applied, and what goes
// wrong with them.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Settings.h"
#include "engine/io/CoreMK.h"
#include "engine/processing/Processing.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/support/OrdinaryUser.h"

namespace {

const std::string kFirstRun =
    "[Init]\nVal=FALSE\n\n[Option]\nVBgColor=1\nTransDefColor=0\nTransSshColor=5\nTransDurColor=2\n"
    "PNGAso=1\nPSDAso=1\nBakAsoPNG=viewer.desktop\nBakAsoPSD=\n";

}  // namespace

TEST_F(TViewerTest, FirstStartMakesTheFoldersAndTheFile) {
  // A desktop that opens PNG files with another viewer: the first start records it.
  sandbox_.Write("bin/viewer", "#!/bin/sh\n");
  sandbox_.InstallApplication("share1/applications/viewer.desktop", sandbox_.Path("bin/viewer"));
  sandbox_.Write("share1/applications/mimeapps.list", "[Default Applications]\nimage/png=viewer.desktop;\n");
  Start();
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_EQ(SettingsFolder, sandbox_.Path("config/Marlox/Freeware/Pixolen 1.0/"));
  // The file as it is created ("Val" TRUE), then marked read at once by the settings' applying.
  EXPECT_EQ(SettingsText(), kFirstRun);
  EXPECT_EQ(DefaultTransitionEffect, 4);
  EXPECT_EQ(SlideshowTransitionEffect, 1);
  EXPECT_EQ(SlideshowTransitionMs, 400);
  // Nothing shown: the grey background only, no read-out, no file name, the view disabled.
  EXPECT_FALSE(ImageShown);
  EXPECT_EQ(ViewPixel(300, 170), 0x808080);
  EXPECT_EQ(mainvwer->zstat->Caption(), "");
  EXPECT_EQ(mainvwer->pnloaded->Caption(), "");
  EXPECT_FALSE(mainvwer->tampil->Enabled());
  EXPECT_FALSE(mainvwer->btaczs->Visible());
  EXPECT_FALSE(mainvwer->pnjuum->Visible());
  EXPECT_TRUE(mainvwer->btfitzs->Visible());
  // The form's spare IO and processing components keep the preview font it gives them.
  for (TFont* font : {mainvwer->MxOrvkCoreMK1->PreviewFont(), mainvwer->MxOrvkCoreprosedur1->PreviewFont()}) {
    EXPECT_EQ(font->Name(), "Tahoma");
    EXPECT_EQ(font->Height(), -11);
  }
}

TEST_F(TViewerTest, LaterStartsReadTheFileAndRewriteOnlyVal) {
  const std::string edited = "[Init]\nVal=TRUE\n\n[Option]\nVBgColor=4\nTransDefColor=10\nTransSshColor=0\n"
                             "TransDurColor=9\nPNGAso=0\nPSDAso=1\nBakAsoPNG=gimp.desktop\nBakAsoPSD=\n";
  sandbox_.Write("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini", edited);
  Start();
  EXPECT_TRUE(errors_.empty()) << Errors();
  std::string expected = edited;
  expected.replace(expected.find("TRUE"), 4, "FALSE");
  EXPECT_EQ(SettingsText(), expected);
  EXPECT_EQ(mainvwer->tampil->Background(), TColor(0x000080));
  EXPECT_EQ(ViewPixel(300, 170), 0x000080);
  EXPECT_EQ(DefaultTransitionEffect, 26);
  EXPECT_EQ(SlideshowTransitionEffect, 4);
  EXPECT_EQ(SlideshowTransitionMs, 1500);
}

TEST_F(TViewerTest, IndexesOutOfRangeKeepTheValuesInForce) {
  // At start the values in force are the form's grey and no transition.
  sandbox_.Write("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini",
                 "[Option]\nVBgColor=7\nTransDefColor=11\nTransSshColor=-1\nTransDurColor=12\n");
  Start();
  EXPECT_EQ(ViewPixel(300, 170), 0x808080);
  EXPECT_EQ(DefaultTransitionEffect, 0);
  EXPECT_EQ(SlideshowTransitionEffect, 0);
  EXPECT_EQ(SlideshowTransitionMs, 0);
  // Applying again with good values, then bad ones: the good ones stay.
  TIniFile ini(SettingsFile());
  ini.WriteInteger("Option", "VBgColor", 0);
  ini.WriteInteger("Option", "TransDurColor", 3);
  mainvwer->ApplySettings();
  ini.WriteInteger("Option", "VBgColor", 5);
  ini.WriteString("Option", "TransDurColor", "ten");  // not a number: the default, 400 ms
  mainvwer->ApplySettings();
  EXPECT_EQ(ViewPixel(300, 170), 0x000000);
  EXPECT_EQ(SlideshowTransitionMs, 400);
}

// A settings file that cannot be written still gives its values, and the image on the command
// line still opens; the one error shows once although two steps meet it.
TEST_F(TViewerTest, AReadOnlySettingsFileStopsNothing) {
  const std::string picture = CopySample("c.png", "pictures/c.png");
  sandbox_.Write("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini", "[Init]\nVal=TRUE\n[Option]\nVBgColor=3\n");
  ASSERT_EQ(::chmod(SettingsFile().c_str(), 0444), 0);
  Start({picture});
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Unable to write to " + SettingsFile());
  EXPECT_EQ(SettingsText(), "[Init]\nVal=TRUE\n[Option]\nVBgColor=3\n");
  EXPECT_EQ(mainvwer->tampil->Background(), TColor(0x800000));
  EXPECT_TRUE(ImageShown);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), picture);
  EXPECT_TRUE(GetWindowLong(mainvwer->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(TViewerTest, AnUnwritableSettingsFolderShowsItsErrorOnce) {
  // The configuration folder is a file: no folder can be made, no file written.
  sandbox_.Write("config", "in the way");
  Start();
  ASSERT_EQ(errors_.size(), 1u) << Errors();
  EXPECT_EQ(errors_[0], "Unable to write to " + SettingsFile());
  EXPECT_EQ(ViewPixel(300, 170), 0x808080);
  EXPECT_EQ(DefaultTransitionEffect, 4);
}

// Without a home folder there is no place for settings: nothing is made at the file system's
// root, the defaults apply, and one message says so. Needs a user without a password entry,
// which a child process of root becomes.
class TViewerWithoutHome : public TViewerTest {
 public:
  void TestBody() override {}
  // What went wrong, one line per failed check; empty when all went well.
  std::string Run() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::unsetenv(name);
    Start();
    std::string failures;
    const auto check = [&failures](bool ok, const char* what) {
      if (!ok) failures += std::string("failed: ") + what + "\n";
    };
    check(errors_.size() == 1, "one message");
    check(!errors_.empty() && errors_[0].find("no home folder") != std::string::npos, "its text");
    check(SettingsFolder.empty(), "no settings folder");
    check(!DirectoryExists("/Marlox"), "nothing at the root");
    check(DefaultTransitionEffect == 4 && SlideshowTransitionMs == 400, "the defaults");
    check(ViewPixel(300, 170) == 0x808080, "the grey background");
    return failures;
  }
};

TEST(ViewerWithoutHome, UsesTheDefaultsInMemory) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  EXPECT_EQ(RunAsOrdinaryUser([&dir] {
              if (::chdir(dir.Path().c_str()) != 0) return std::string("cannot enter the folder");
              TViewerWithoutHome child;
              return child.Run();
            }),
            "");
}
