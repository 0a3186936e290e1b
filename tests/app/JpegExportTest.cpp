// Save as JPG: the Save dialog, the JPEG options dialog and the file written, read back with
// libjpeg and exiftool.
#include <stdio.h>
#include <unistd.h>

#include <cstddef>

#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/JpegDialog.h"
#include "app/KeyboardHook.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/IOParams.h"
#include "engine/view/View.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/office/prolookbuttons/CheckBox.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestSupport.h"

namespace {

struct TJpegChoices {
  int Quality = 85;
  int ColourSpace = 0;  // cbbCS: 0 RGB, 1 grey, 2 CMYK
  bool Progressive = false;
};

// libjpeg's own first quantisation table at a quality, as jpeg_set_quality makes it.
std::vector<std::uint16_t> LibjpegTable(int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  c.in_color_space = JCS_RGB;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  std::vector<std::uint16_t> table(c.quant_tbl_ptrs[0]->quantval, c.quant_tbl_ptrs[0]->quantval + 64);
  jpeg_destroy_compress(&c);
  return table;
}

// The Software field exiftool reads in each file, one a line in the files' order.
std::string ExiftoolSoftware(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {"exiftool", "-T", "-Software"};
  argv.insert(argv.end(), files.begin(), files.end());
  std::string out;
  EXPECT_EQ(RunProgram(argv, &out), 0);
  return out;
}

class TJpegExportTest : public TViewerTest {
 protected:
  // Clicks Save as JPG; the Save dialog answers answer (nothing: cancelled), and the JPEG
  // options dialog's loop runs the steps, one each time it waits.
  void ClickSave(const std::string& answer, const std::vector<std::function<void()>>& steps) {
    session_->Backend().AnswerFileDialog([answer](const TFileDialogRequest&, TFileDialogResult& result) {
      if (answer.empty()) return false;
      result.Files = {answer};
      return true;
    });
    for (const auto& step : steps) session_->Backend().WhenIdle(step);
    const TPoint p = FormPoint(mainvwer->btjpg, 17, 18);
    Driver().Click(mainvwer->Handle(), p.X, p.Y);
  }
  void Choose(const TJpegChoices& c) {
    fexptjpg->trbQj->SetPosition(c.Quality);
    fexptjpg->cbbCS->SetItemIndex(c.ColourSpace);
    fexptjpg->cbProp->SetChecked(c.Progressive);
  }
  void ClickOk() { Driver().Click(fexptjpg->Handle(), 96 + 40, 184 + 12); }
  void Export(const std::string& file, const TJpegChoices& c) {
    ClickSave(file, {[this, c] {
                hookInDialog_ = mainvwer->FHook->Active();
                Choose(c);
                ClickOk();
              }});
  }
  // Save as JPG to name, the picture on screen, is refused with its box before the options
  // dialog (one that shows waits for input no step gives: its error box fails the test), and the
  // keys are back.
  void ExpectRefused(const std::string& name) {
    SCOPED_TRACE(name);
    const std::size_t errors = errors_.size();
    Driver().Advance(1000);  // not a double click
    ClickSave(name, {});
    ASSERT_EQ(errors_.size(), errors + 1);
    EXPECT_EQ(errors_.back(), "Cannot save \"" + name + "\": it is the picture on screen.");
    EXPECT_TRUE(mainvwer->FHook->Active());
  }
  // Opens path through the Open button.
  void OpenByButton(const std::string& path) {
    session_->Backend().AnswerFileDialog([path](const TFileDialogRequest&, TFileDialogResult& result) {
      result.Files = {path};
      return true;
    });
    ClickOpen();
    Settle();
  }
  // Save as JPG to name, whose save is to fail: while the options dialog is open, meanwhile runs
  // (another program at work), then Ok; the dialog the failure leaves open is closed with Esc.
  // failFirst Oks come before meanwhile, whose saves are to fail as well.
  void ExportFailing(const std::string& name, const std::function<void()>& meanwhile, int failFirst = 0) {
    Driver().Advance(1000);  // not a double click
    std::vector<std::function<void()>> steps(std::size_t(failFirst), [this] { ClickOk(); });
    steps.push_back([this, meanwhile] {
      meanwhile();
      ClickOk();
    });
    steps.push_back([this] {
      if (fexptjpg->Visible()) Driver().Key(VK_ESCAPE);
    });
    ClickSave(name, steps);
  }
  static std::string Refusal(const std::string& name) {
    return "Cannot save \"" + name + "\": it is the picture on screen.";
  }
  static void Decode(const std::string& file, TRefImage& image, TRefJpegInfo& info) {
    ASSERT_TRUE(RefDecodeJpeg(ReadFileBytes(file), image, info)) << file;
  }

  bool hookInDialog_ = true;
};

// Near a colour 0xRRGGBB, by at most tolerance in each channel.
::testing::AssertionResult Near(const Byte* rgb, std::uint32_t want, int tolerance) {
  const int w[3] = {int(want >> 16 & 0xFF), int(want >> 8 & 0xFF), int(want & 0xFF)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(rgb[i] - w[i]) > tolerance)
      return ::testing::AssertionFailure() << "colour " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(TJpegExportTest, TheChoicesMakeTheFileAndItNamesTheProgram) {
  Start({CopySample("c.png", "pictures/c.png")});
  struct TCase {
    TJpegChoices Choices;
    int Components;
    J_COLOR_SPACE Space;
  };
  std::vector<TCase> cases;
  for (int quality : {10, 85, 100})
    for (bool progressive : {false, true}) {
      cases.push_back({{quality, 0, progressive}, 3, JCS_RGB});
      cases.push_back({{quality, 1, progressive}, 1, JCS_GRAYSCALE});
      cases.push_back({{quality, 2, progressive}, 4, JCS_CMYK});
    }
  std::vector<std::string> files;
  for (const TCase& c : cases) {
    const std::string file = sandbox_.Path("out/q" + std::to_string(c.Choices.Quality) + "-" +
                                           std::to_string(c.Choices.ColourSpace) + (c.Choices.Progressive ? "p" : "") +
                                           ".jpg");
    ForceDirectories(ExtractFileDir(file));
    Export(file, c.Choices);
    SCOPED_TRACE(file);
    EXPECT_FALSE(hookInDialog_);
    EXPECT_TRUE(mainvwer->FHook->Active());
    EXPECT_FALSE(fexptjpg->Visible());
    TRefImage image;
    TRefJpegInfo info;
    Decode(file, image, info);
    EXPECT_EQ(image.Width, 320);
    EXPECT_EQ(image.Height, 200);
    EXPECT_EQ(info.Components, c.Components);
    EXPECT_EQ(info.ColorSpace, c.Space);
    EXPECT_EQ(info.Progressive, c.Choices.Progressive);
    EXPECT_EQ(info.QuantTable0, LibjpegTable(c.Choices.Quality));
    // The yellow block at the centre, as exactly as the quality allows.
    if (c.Choices.Quality == 100 && c.Choices.ColourSpace == 0) {
      EXPECT_TRUE(Near(image.Pixel(160, 100), 0xFFD700, 3));
    } else if (c.Choices.Quality == 100 && c.Choices.ColourSpace == 1) {
      EXPECT_TRUE(Near(image.Pixel(160, 100), 0xCCCCCC, 5));
    }
    files.push_back(file);
  }
  std::string expected;
  for (std::size_t i = 0; i < files.size(); ++i) expected += "Marlox Pixolen 1.0\n";
  EXPECT_EQ(ExiftoolSoftware(files), expected);
  EXPECT_EQ(Errors(), "");
}

// A palette picture whose transparent entry is red, with an opaque blue disc and a band of green
// at half opacity: the file holds what the view shows, its colours over the view's background
// colour, never the red under the transparency; the picture in memory keeps its colours and its
// alpha channel.
TEST_F(TJpegExportTest, ATransparentPictureIsSavedOverTheViewsBackground) {
  TPngRecipe recipe;
  recipe.Width = recipe.Height = 64;
  recipe.ColorType = 3;  // palette
  recipe.Palette = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};
  recipe.TransparentIndexes = {0, 255, 128};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      recipe.Rows.push_back(y >= 48 ? 2 : (x - 32) * (x - 32) + (y - 24) * (y - 24) < 16 * 16 ? 1 : 0);
  const std::string picture = sandbox_.Path("pictures/disc.png");
  ForceDirectories(ExtractFileDir(picture));
  WriteFileBytes(picture, RefEncodePng(recipe));
  Start({picture});
  const struct {
    int VBgColor;
    std::uint32_t Background;  // 0xRRGGBB
  } backgrounds[] = {{1, 0x808080}, {3, 0x000080}};
  for (const auto& c : backgrounds) {
    SCOPED_TRACE(c.VBgColor);
    // As the options dialog's Apply does.
    sandbox_.Write("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini",
                   "[Option]\nVBgColor=" + std::to_string(c.VBgColor) + "\n");
    mainvwer->ApplySettings();
    const std::string file = sandbox_.Path("out/disc" + std::to_string(c.VBgColor) + ".jpg");
    ForceDirectories(ExtractFileDir(file));
    Export(file, {100, 0, false});
    TRefImage image;
    TRefJpegInfo info;
    Decode(file, image, info);
    ASSERT_EQ(image.Width, 64);
    ASSERT_EQ(image.Height, 64);
    // Green (0, 160, 0) at 128 of 255 over the background.
    std::uint32_t halfGreen = 0;
    for (int shift : {16, 8, 0}) {
      const int green = shift == 8 ? 160 : 0, under = int(c.Background >> shift & 0xFF);
      halfGreen |= std::uint32_t((green * 128 + under * 127 + 127) / 255) << shift;
    }
    EXPECT_TRUE(Near(image.Pixel(4, 4), c.Background, 3));
    EXPECT_TRUE(Near(image.Pixel(60, 30), c.Background, 3));
    EXPECT_TRUE(Near(image.Pixel(32, 24), 0x0000FF, 3));
    EXPECT_TRUE(Near(image.Pixel(32, 56), halfGreen, 4));
  }
  // A picture too large for memory is drawn over the background in a temporary file alike.
  {
    const ScopedThreshold everyBitmapInAFile(0);
    Export(sandbox_.Path("out/disc-file.jpg"), {100, 0, false});
  }
  EXPECT_EQ(ReadFileBytes(sandbox_.Path("out/disc-file.jpg")), ReadFileBytes(sandbox_.Path("out/disc3.jpg")));
  TMXORVBitmap& shown = *mainvwer->tampil->IOComponent()->Bitmap();
  ASSERT_TRUE(shown.HasAlphaChannel());
  EXPECT_EQ(shown.GetAlpha(4, 4), 0);
  const TRGB red = shown.GetPixelAsRGB(4, 4);
  EXPECT_EQ((std::array<int, 3>{red.r, red.g, red.b}), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Errors(), "");
}

// A picture with an alpha channel all opaque is saved byte for byte as the same picture without
// one.
TEST_F(TJpegExportTest, AnOpaqueAlphaChannelChangesNothing) {
  TPngRecipe rgb, rgba;
  rgb.Width = rgb.Height = rgba.Width = rgba.Height = 40;
  rgba.ColorType = 6;  // RGBA
  for (int i = 0; i < 40 * 40; ++i) {
    const Byte pixel[3] = {Byte(i * 7), Byte(i * 3), Byte(i)};
    rgb.Rows.insert(rgb.Rows.end(), pixel, pixel + 3);
    rgba.Rows.insert(rgba.Rows.end(), pixel, pixel + 3);
    rgba.Rows.push_back(255);
  }
  const std::string folder = sandbox_.Path("pictures/");
  ForceDirectories(folder);
  WriteFileBytes(folder + "a.png", RefEncodePng(rgb));
  WriteFileBytes(folder + "b.png", RefEncodePng(rgba));
  Start({folder + "a.png"});
  Export(folder + "a.jpg", {85, 0, false});
  Driver().Key(VK_RIGHT);
  Settle();
  Export(folder + "b.jpg", {85, 0, false});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(ReadFileBytes(folder + "b.jpg"), ReadFileBytes(folder + "a.jpg"));
}

TEST_F(TJpegExportTest, TheDialogKeepsTheLastChoicesAndStartsAt85RgbBaseline) {
  Start({CopySample("c.png", "pictures/c.png")});
  EXPECT_EQ(fexptjpg->trbQj->Position(), 85);
  EXPECT_EQ(fexptjpg->cbbCS->ItemIndex(), 0);
  EXPECT_FALSE(fexptjpg->cbProp->Checked());
  Export(sandbox_.Path("pictures/first.jpg"), {40, 1, true});
  TJpegChoices shown;
  ClickSave(sandbox_.Path("pictures/second.jpg"), {[&] {
              shown = {fexptjpg->trbQj->Position(), fexptjpg->cbbCS->ItemIndex(), fexptjpg->cbProp->Checked()};
              ClickOk();
            }});
  EXPECT_EQ(shown.Quality, 40);
  EXPECT_EQ(shown.ColourSpace, 1);
  EXPECT_TRUE(shown.Progressive);
  TRefImage image;
  TRefJpegInfo info;
  Decode(sandbox_.Path("pictures/second.jpg"), image, info);
  EXPECT_EQ(info.Components, 1);
  EXPECT_TRUE(info.Progressive);
}

TEST_F(TJpegExportTest, TheSaveDialogAsksForAJpegFileAndANameWithoutExtensionGetsJpg) {
  Start({CopySample("c.png", "pictures/c.png")});
  Export(sandbox_.Path("pictures/photo"), {});
  ASSERT_EQ(session_->Backend().FileDialogs().size(), 1u);
  const TFileDialogRequest& r = session_->Backend().FileDialogs()[0];
  EXPECT_TRUE(r.Save);
  EXPECT_EQ(r.Title, "Save as JPEG Image");
  ASSERT_EQ(r.Filters.size(), 1u);
  EXPECT_EQ(r.Filters[0].Description, "JPEG Image (*.jpg)");
  EXPECT_EQ(r.Filters[0].Patterns, std::vector<std::string>{"*.jpg"});
  EXPECT_TRUE(FileExists(sandbox_.Path("pictures/photo.jpg")));
  EXPECT_FALSE(FileExists(sandbox_.Path("pictures/photo")));
}

TEST_F(TJpegExportTest, ARotatedPictureIsSavedAsShownAndAPsdAsItsMergedImage) {
  const std::string folder = ThreePictures();
  Start({folder + "a.png"});
  Driver().Key('R');  // clockwise
  Export(sandbox_.Path("rotated.jpg"), {100, 0, false});
  TRefImage image;
  TRefJpegInfo info;
  Decode(sandbox_.Path("rotated.jpg"), image, info);
  ASSERT_EQ(image.Width, 1000);
  ASSERT_EQ(image.Height, 1600);
  // Turned clockwise, (x, y) goes to (999 - y, x): the light block at the top left now stands at
  // the top right, the green one at the bottom right now at the bottom left.
  EXPECT_TRUE(Near(image.Pixel(999 - 275, 400), 0xD8D0B0, 4));
  EXPECT_TRUE(Near(image.Pixel(999 - 725, 1200), 0x4E8F3A, 4));

  Driver().Key(VK_RIGHT);  // B.psd
  Settle();
  Export(sandbox_.Path("merged.jpg"), {100, 0, false});
  Decode(sandbox_.Path("merged.jpg"), image, info);
  ASSERT_EQ(image.Width, 800);
  ASSERT_EQ(image.Height, 600);
  EXPECT_TRUE(Near(image.Pixel(400, 300), 0x1FA0A0, 4));
  EXPECT_TRUE(Near(image.Pixel(100, 100), 0xF0E68C, 4));
  EXPECT_TRUE(Near(image.Pixel(700, 500), 0x6A3D9A, 4));
  EXPECT_EQ(Errors(), "");
}

// The picture on screen is never written over: by its own name, through a symbolic or hard
// link or another spelling of its path, or renamed after a step showed it, Save as JPG says so in
// a box before the options dialog, and the folder stays as it was. Any other name, also of a
// picture in the folder, is saved.
TEST_F(TJpegExportTest, ThePictureOnScreenIsRefusedByAnyOfItsNames) {
  const std::string folder = ThreePictures();
  ASSERT_EQ(::symlink("a.png", (folder + "link.png").c_str()), 0);
  ASSERT_EQ(::symlink(folder.c_str(), sandbox_.Path("same").c_str()), 0);
  ASSERT_EQ(::link((folder + "a.png").c_str(), (folder + "hard.png").c_str()), 0);
  const std::vector<Byte> png = ReadFileBytes(folder + "a.png"), psd = ReadFileBytes(folder + "B.psd");
  const auto listing = [&] {
    std::set<std::string> names;
    for (const TFolderEntry& e : ListFolder(folder)) names.insert(e.Name);
    return names;
  };
  const std::set<std::string> before = listing();
  Start({folder + "a.png"});
  for (const std::string& name : {folder + "a.png", folder + "link.png", folder + "hard.png", folder + "./a.png",
                                  folder + "../pictures//a.png", sandbox_.Path("same/a.png")})
    ExpectRefused(name);
  EXPECT_EQ(ReadFileBytes(folder + "a.png"), png);
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(ShownWidth(), 1600);
  // A layered PSD a step shows alike, also by its new name once it is renamed; the PNG it was
  // shown after is now another file and takes the export.
  Driver().Key(VK_RIGHT);
  Settle();
  ASSERT_EQ(ShownWidth(), 800);
  ExpectRefused(folder + "B.psd");
  ASSERT_TRUE(RenameFile(folder + "B.psd", folder + "renamed.psd"));
  ExpectRefused(folder + "renamed.psd");
  EXPECT_EQ(ReadFileBytes(folder + "renamed.psd"), psd);
  Driver().Advance(1000);
  Export(folder + "link.png", {});
  TRefImage image;
  TRefJpegInfo info;
  Decode(folder + "a.png", image, info);
  EXPECT_EQ(image.Width, 800);
  EXPECT_EQ(errors_.size(), 8u) << Errors();
}

// The picture opened at the start is known by the file it was read from, also once that file is
// renamed: its new name and a link to it are refused, and so is another file put at the old name.
TEST_F(TJpegExportTest, ThePictureOnScreenIsRefusedAfterItsFileIsRenamed) {
  const std::string folder = ThreePictures();
  const std::vector<Byte> png = ReadFileBytes(folder + "a.png");
  Start({folder + "a.png"});
  ASSERT_TRUE(RenameFile(folder + "a.png", folder + "moved.png"));
  ASSERT_EQ(::link((folder + "moved.png").c_str(), (folder + "hard.png").c_str()), 0);
  const std::vector<Byte> other = ReadFileBytes(folder + "c.png");
  WriteFileBytes(folder + "a.png", other);
  for (const std::string& name : {folder + "moved.png", folder + "hard.png", folder + "a.png"}) ExpectRefused(name);
  EXPECT_EQ(ReadFileBytes(folder + "moved.png"), png);
  EXPECT_EQ(ReadFileBytes(folder + "a.png"), other);
  EXPECT_EQ(errors_.size(), 3u) << Errors();
}

// Another program makes the chosen name lead to the picture on screen while the options dialog
// is open: Ok finds it where the save writes, says so in the box and writes nothing; the
// picture's bytes stay, under whatever name they now have, and nothing is left beside them. The
// same holds for an Ok that retries after a failed save.
TEST_F(TJpegExportTest, OkRefusesThePictureOnScreenThatTheChosenNameLeadsToMeanwhile) {
  const std::string folder = ThreePictures();
  const std::string picture = folder + "a.png";
  const std::vector<Byte> png = ReadFileBytes(picture);
  Start({picture});
  TMxOrvkCoreMK& io = *mainvwer->tampil->IOComponent();
  const auto link = [](const std::string& from, const std::string& to) {
    return [from, to] { ASSERT_EQ(::link(from.c_str(), to.c_str()), 0); };
  };
  const struct {
    const char* What;
    std::string Target;
    std::function<void()> Meanwhile;
    int FailFirst;
    std::string PictureAfter;  // where the picture's bytes are then
  } cases[] = {
      {"a hard link", folder + "hard.jpg", link(picture, folder + "hard.jpg"), 0, picture},
      {"a symbolic link", folder + "symbolic.jpg",
       [&] { ASSERT_EQ(::symlink("a.png", (folder + "symbolic.jpg").c_str()), 0); }, 0, picture},
      {"a rename", folder + "moved.jpg", [&] { ASSERT_TRUE(RenameFile(picture, folder + "moved.jpg")); }, 0,
       folder + "moved.jpg"},
      // Past the look at Ok: the save itself finds it before it puts its file in place.
      {"a rename while the file is written", folder + "written.jpg",
       [&] {
         io.OnProgress = [&, renamed = false](TObject*, Integer) mutable {
           if (!renamed) renamed = RenameFile(picture, folder + "written.jpg");
         };
       },
       0, folder + "written.jpg"},
      {"a retry after a failed save", folder + "blocked/retry.jpg",
       [&] {
         ASSERT_TRUE(DeleteFile(folder + "blocked"));
         ASSERT_TRUE(CreateDir(folder + "blocked"));
         link(picture, folder + "blocked/retry.jpg")();
       },
       1, picture},
  };
  WriteFileBytes(folder + "blocked", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::size_t errors = errors_.size();
    ExportFailing(c.Target, c.Meanwhile, c.FailFirst);
    io.OnProgress = nullptr;
    ASSERT_EQ(errors_.size(), errors + 1 + std::size_t(c.FailFirst)) << Errors();
    EXPECT_EQ(errors_.back(), Refusal(c.Target));
    EXPECT_FALSE(fexptjpg->Visible());
    EXPECT_EQ(ReadFileBytes(c.PictureAfter), png);
    EXPECT_EQ(ReadFileBytes(c.Target), png);
    for (const TFolderEntry& e : ListFolder(folder)) EXPECT_NE(e.Name.rfind(".pixolen-", 0), 0u) << e.Name;
    if (c.PictureAfter != picture) {
      ASSERT_TRUE(RenameFile(c.PictureAfter, picture));
    }
  }
  EXPECT_EQ(ShownWidth(), 1600);
}

// The picture on screen is the file the load read: when another file takes the picture's name
// between the look at the name and the load's open, it is that other file that the view shows,
// that Save as JPG refuses by any name it has later, and the first file is no longer the
// picture on screen. Both for the command line's picture, read while the window is made, and
// for one opened with the Open button.
TEST_F(TJpegExportTest, ThePictureOnScreenIsTheFileTheLoadRead) {
  for (const bool commandLine : {true, false}) {
    SCOPED_TRACE(commandLine ? "the command line" : "the Open button");
    const std::string folder = sandbox_.Path(commandLine ? "start/" : "opened/");
    ASSERT_TRUE(ForceDirectories(folder));
    const std::string picture = folder + "a.png", first = folder + "first.png", spare = folder + "spare.png";
    CopySample("c.png", (commandLine ? "start/" : "opened/") + std::string("a.png"));
    ASSERT_EQ(::link(picture.c_str(), first.c_str()), 0);
    const std::vector<Byte> other = ReadFileBytes(ThreePictures() + "a.png");
    WriteFileBytes(spare, other);
    // The first open of the name is the check's, the second the load's.
    const std::string failures = RunWithStepBeforeOpen(
        picture, 2, [spare, picture] { ::rename(spare.c_str(), picture.c_str()); },
        [&] {
          std::string text;
          if (commandLine) {
            Start({picture});
          } else {
            Start();
            OpenByButton(picture);
          }
          if (!mainvwer || ShownWidth() != 1600) return "the other file is not shown: " + Errors();
          const std::string moved = folder + "moved.png";
          RenameFile(picture, moved);
          Driver().Advance(1000);
          ClickSave(moved, {});
          if (errors_.empty() || errors_.back() != Refusal(moved)) text += "not refused by its new name: " + Errors();
          if (ReadFileBytes(moved) != other) text += "the picture on screen was written over\n";
          const std::size_t errors = errors_.size();
          Driver().Advance(1000);
          Export(first, {});
          const std::vector<Byte> saved = ReadFileBytes(first);
          if (errors_.size() != errors || saved.size() < 2 || saved[0] != 0xFF || saved[1] != 0xD8)
            text += "the first file was not saved over: " + Errors();
          return text;
        });
    if (failures.rfind("unavailable", 0) == 0) GTEST_SKIP() << "opens cannot be watched here: " << failures;
    EXPECT_EQ(failures, "");
  }
}

// A picture deleted while it is shown keeps its file's device and inode to itself: a new file
// made afterwards (the first export's) is another file, which later exports replace without a
// word. ext4 hands a freed inode number to the next new file at once; tmpfs is tried as well.
TEST_F(TJpegExportTest, ANewFileIsNeverTakenForADeletedPicture) {
  std::vector<std::string> folders = {ThreePictures()};
  std::unique_ptr<TempDir> shared;
  if (DirectoryExists("/dev/shm")) {
    ScopedEnv tmp("TMPDIR", "/dev/shm");
    shared = std::make_unique<TempDir>();
    folders.push_back(shared->Path());
    WriteFileBytes(shared->Path() + "a.png", ReadFileBytes(folders[0] + "a.png"));
  }
  Start();
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    OpenByButton(folder + "a.png");
    ASSERT_EQ(ShownWidth(), 1600);
    ASSERT_TRUE(DeleteFile(folder + "a.png"));
    for (const char* name : {"new.jpg", "new.jpg", "other.jpg", "new.jpg", "other.jpg"}) {
      const std::size_t errors = errors_.size();
      Driver().Advance(1000);
      Export(folder + name, {});
      EXPECT_EQ(errors_.size(), errors) << Errors();
      TRefImage image;
      TRefJpegInfo info;
      Decode(folder + name, image, info);
      EXPECT_EQ(image.Width, 1600);
    }
  }
}

// Names are bytes: with A.png on screen, another program makes a.png, and the Open button opens
// it. The view, the file-name panel and the folder list's entry follow a.png; Save as JPG
// refuses a.png and saves over A.png, another file. The list keeps its order, case ignored.
TEST_F(TJpegExportTest, NamesThatDifferInCaseAreTwoFiles) {
  const std::string folder = sandbox_.Path("case/");
  const std::string upper = CopySample("c.png", "case/A.png");
  Start({upper});
  ASSERT_EQ(ShownWidth(), 320);
  const std::string lower = folder + "a.png";
  const std::vector<Byte> png = ReadFileBytes(ThreePictures() + "a.png");
  WriteFileBytes(lower, png);
  OpenByButton(lower);
  EXPECT_EQ(ShownWidth(), 1600);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), lower);
  EXPECT_EQ(mainvwer->PailLis->Items()->CommaText(), "A.png,a.png");
  EXPECT_EQ(mainvwer->PailLis->ItemIndex(), 1);
  ExpectRefused(lower);
  EXPECT_EQ(ReadFileBytes(lower), png);
  Driver().Advance(1000);
  Export(upper, {});
  EXPECT_EQ(errors_.size(), 1u) << Errors();
  TRefImage image;
  TRefJpegInfo info;
  Decode(upper, image, info);
  EXPECT_EQ(image.Width, 1600);
}

TEST_F(TJpegExportTest, SavingStopsTheSlideshowForGood) {
  const std::string folder = ThreePictures();
  Start({folder + "a.png"});
  Driver().Key(VK_RETURN);
  ASSERT_TRUE(mainvwer->tmre->Enabled());
  ASSERT_TRUE(mainvwer->btfull->Down());
  Export(sandbox_.Path("slide.jpg"), {});
  EXPECT_TRUE(FileExists(sandbox_.Path("slide.jpg")));
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_FALSE(mainvwer->btfull->Down());
  Driver().Advance(9000);
  EXPECT_EQ(ShownWidth(), 1600);
  // Cancelled in the Save dialog: no options dialog, the slideshow still stopped, the keys back.
  Driver().Key(VK_RETURN);
  ClickSave("", {[] { ADD_FAILURE() << "the options dialog showed"; }});
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_TRUE(mainvwer->FHook->Active());
}

TEST_F(TJpegExportTest, WithoutAPictureNothingShowsAndTheKeysStillWork) {
  Start();
  ClickSave(sandbox_.Path("nothing.jpg"), {[] { ADD_FAILURE() << "the options dialog showed"; }});
  EXPECT_TRUE(session_->Backend().FileDialogs().empty());
  EXPECT_TRUE(mainvwer->FHook->Active());
  Driver().Key('M');
  EXPECT_EQ(mainvwer->WindowState(), wsMaximized);
  // The context menu's item runs the same command.
  mainvwer->btjpgClick(mainvwer);
  EXPECT_TRUE(session_->Backend().FileDialogs().empty());
}

// Only Ok closes the dialog, and Ok saves. A save that fails shows its error and leaves no file;
// then Esc and the window's close may end the dialog without saving.
TEST_F(TJpegExportTest, OnlyOkClosesTheDialogUntilASaveFails) {
  Start({CopySample("c.png", "pictures/c.png")});
  sandbox_.Write("blocked", "a file where a folder should be");
  const std::string target = sandbox_.Path("blocked/out.jpg");
  struct {
    bool AfterEsc = false, AfterClose = false, AfterFailure = false, HookAfterFailure = true;
    std::size_t Errors = 0;
  } seen;
  ClickSave(target, {[this] { Driver().Key(VK_ESCAPE); },
                     [&] {
                       seen.AfterEsc = fexptjpg->Visible();
                       Driver().Close(fexptjpg->Handle());
                     },
                     [&] {
                       seen.AfterClose = fexptjpg->Visible();
                       ClickOk();
                     },
                     [&] {
                       seen.AfterFailure = fexptjpg->Visible();
                       seen.HookAfterFailure = mainvwer->FHook->Active();
                       seen.Errors = errors_.size();
                       Driver().Key(VK_ESCAPE);
                     }});
  EXPECT_TRUE(seen.AfterEsc);
  EXPECT_TRUE(seen.AfterClose);
  EXPECT_TRUE(seen.AfterFailure);
  EXPECT_FALSE(seen.HookAfterFailure);
  EXPECT_EQ(seen.Errors, 1u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(target), std::string::npos) << errors_[0];
  EXPECT_FALSE(fexptjpg->Visible());
  EXPECT_TRUE(mainvwer->FHook->Active());
  EXPECT_FALSE(FileExists(target));

  // After a failure the window's close ends the dialog too (ClickSave returns only once it has
  // closed); and Ok after a failure tries again.
  ClickSave(target, {[this] { ClickOk(); }, [this] { Driver().Close(fexptjpg->Handle()); }});
  EXPECT_FALSE(fexptjpg->Visible());
  EXPECT_EQ(errors_.size(), 2u);
  ClickSave(target, {[this] { ClickOk(); },
                     [this] {
                       DeleteFile(sandbox_.Path("blocked"));
                       ForceDirectories(sandbox_.Path("blocked"));
                       ClickOk();
                     }});
  EXPECT_FALSE(fexptjpg->Visible());
  EXPECT_EQ(errors_.size(), 3u);
  EXPECT_TRUE(FileExists(target));
}

// A write that runs out of room fails without an exception of its own: the error shows all the
// same, no part of the new file is left, and the file it was to replace is untouched.
TEST_F(TJpegExportTest, AWriteThatRunsOutOfRoomLeavesNoFileAndTheOldOneAsItWas) {
  Start({ThreePictures() + "a.png"});
  const std::string old = sandbox_.Path("pictures/old.jpg");
  sandbox_.Write("pictures/old.jpg", "the earlier file");
  const std::string fresh = sandbox_.Path("pictures/new.jpg");
  const auto listing = [this] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Path("pictures")))
      names.insert(entry.path().filename().string());
    return names;
  };
  const std::set<std::string> before = listing();
  {
    // Files may grow to 4 KB only; the writer hears EFBIG instead of a signal.
    const ScopedFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    for (const std::string& target : {old, fresh}) {
      bool openAfterFailure = false;
      ClickSave(target, {[this] { ClickOk(); },
                         [&] {
                           openAfterFailure = fexptjpg->Visible();
                           Driver().Key(VK_ESCAPE);
                         }});
      EXPECT_TRUE(openAfterFailure) << target;
    }
  }
  ASSERT_EQ(errors_.size(), 2u) << Errors();
  EXPECT_NE(errors_[0].find(old), std::string::npos) << errors_[0];
  EXPECT_EQ(errors_[1], "Cannot save \"" + fresh + "\": the JPEG file could not be written (" + SysErrorMessage(EFBIG) +
                           ").");
  EXPECT_EQ(sandbox_.Read("pictures/old.jpg"), "the earlier file");
  EXPECT_EQ(listing(), before);
}

// Save as JPG over a small JPEG on a disk without room for the new picture beside it (a 300 KB
// tmpfs): the error shows, the old file stays byte for byte and no temporary file is left.
TEST_F(TJpegExportTest, AFullDiskKeepsTheFileItWasToReplace) {
  // 2000 x 1500 pixels of noise: no JPEG of them fits on the disk.
  TPngRecipe noise;
  noise.Width = 2000;
  noise.Height = 1500;
  noise.Rows.resize(std::size_t(noise.Width) * noise.Height * 3);
  std::uint32_t seed = 1;
  for (Byte& b : noise.Rows) b = Byte((seed = seed * 1103515245 + 12345) >> 24);
  const std::vector<Byte> png = RefEncodePng(noise);
  sandbox_.Write("pictures/noise.png", std::string(png.begin(), png.end()));
  TJpegRecipe small;
  small.Width = small.Height = 32;
  small.Rows.assign(32 * 32 * 3, 0x60);
  const std::vector<Byte> old = RefEncodeJpeg(small);
  ASSERT_LT(old.size(), 2000u);
  Start({sandbox_.Path("pictures/noise.png")});
  ASSERT_EQ(ShownWidth(), 2000);
  const std::string disk = sandbox_.Path("disk/");
  ASSERT_TRUE(ForceDirectories(disk));
  const std::string target = disk + "old.jpg";
  const std::string failures = RunWithSmallDisk(disk, 300 * 1024, [&] {
    std::string text;
    WriteFileBytes(target, old);
    ClickSave(target, {[this] { ClickOk(); }, [this] { Driver().Key(VK_ESCAPE); }});
    // The box gives the system's reason.
    if (errors_.size() != 1 || errors_[0].find(target) == std::string::npos ||
        errors_[0].find(SysErrorMessage(ENOSPC)) == std::string::npos)
      text += "errors shown: " + Errors() + "\n";
    if (ReadFileBytes(target) != old) text += "the old file changed\n";
    const std::size_t files = ListFolder(disk).size();
    if (files != 1) text += std::to_string(files) + " files on the disk\n";
    return text;
  });
  if (failures.rfind("unavailable", 0) == 0) GTEST_SKIP() << "no small disk can be mounted here: " << failures;
  EXPECT_EQ(failures, "");
}
