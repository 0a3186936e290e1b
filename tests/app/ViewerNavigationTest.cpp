// Opening pictures from the Open dialog and by dropping them, stepping through the folder with
// transitions, the slideshow, and what a picture that cannot be shown changes (opened: nothing;
// stepped to: the list's position only), also in a folder that cannot be read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/KeyboardHook.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Application.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/support/Deadline.h"
#include "tests/support/OrdinaryUser.h"

namespace {

// Answers the Open dialog with a file, noting what it was asked and whether the hook was on.
struct TOpenAnswer {
  explicit TOpenAnswer(std::string file = "") : File(std::move(file)) {}
  std::string File;  // empty: cancelled
  bool HookOnInDialog = true;
  std::string InitialDir;
};

void AnswerOpen(THeadlessBackend& backend, TOpenAnswer& answer) {
  backend.AnswerFileDialog([&answer](const TFileDialogRequest& r, TFileDialogResult& result) {
    answer.HookOnInDialog = mainvwer->FHook->Active();
    answer.InitialDir = r.InitialDir;
    if (answer.File.empty()) return false;
    result.Files = {answer.File};
    return true;
  });
}

std::string EntryShown() { return mainvwer->PailLis->Items()->Strings(mainvwer->PailLis->ItemIndex()); }

}  // namespace

// Each step and its wrap round the ends, each with the default transition for 300 ms, the
// panel naming the new file and the button for its zoom.
TEST_F(TViewerTest, StepsWrapRoundTheEndsEachWithTheDefaultTransition) {
  sandbox_.Write("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini", "[Option]\nTransDefColor=10\n");
  const std::string folder = ThreePictures();
  Start({folder + "a.png"});
  ASSERT_EQ(mainvwer->PailLis->Items()->CommaText(), "a.png,B.psd,c.png");
  const struct {
    std::uint16_t Key;
    const char* Shown;
    int Width;
  } steps[] = {{VK_RIGHT, "B.psd", 800}, {VK_RIGHT, "c.png", 320}, {VK_SPACE, "a.png", 1600},
               {VK_LEFT, "c.png", 320},  {VK_UP, "a.png", 1600},   {VK_DOWN, "c.png", 320},
               {VK_DOWN, "c.png", 320},  {VK_LEFT, "B.psd", 800}};
  for (const auto& s : steps) {
    Driver().Key(s.Key);
    const TMXORVTransitionEffects& player = mainvwer->tampil->TransitionPlayer();
    EXPECT_TRUE(player.Running()) << s.Shown;
    EXPECT_EQ(player.EffectCode(), 26) << s.Shown;
    EXPECT_EQ(player.DurationMs(), 300) << s.Shown;
    Settle();
    EXPECT_EQ(ShownWidth(), s.Width) << s.Shown;
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + s.Shown);
    EXPECT_EQ(mainvwer->btfitzs->Visible(), s.Width == 320) << s.Shown;
    EXPECT_FALSE(mainvwer->tampil->AutoShrink());
    EXPECT_TRUE(mainvwer->tampil->Focused());
  }
  // The buttons step as the keys do.
  mainvwer->btnext->Click();
  EXPECT_EQ(ShownWidth(), 320);
  mainvwer->btprev->Click();
  EXPECT_EQ(ShownWidth(), 800);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// A folder of one picture: every step loads it again with its transition; files made later are
// not seen by stepping.
TEST_F(TViewerTest, StepsReloadTheOnlyPictureAndNeverReadTheFolderAgain) {
  const std::string picture = CopySample("c.png", "one/c.png");
  Start({picture});
  CopySample("a.png", "one/d.png");
  for (std::uint16_t key : {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN}) {
    Driver().Key(key);
    EXPECT_TRUE(mainvwer->tampil->TransitionPlayer().Running());
    Settle();
    EXPECT_EQ(ShownWidth(), 320);
  }
  EXPECT_EQ(mainvwer->PailLis->Items()->CommaText(), "c.png");
}

// A folder its user may enter but not read (mode 311): the picture named shows, the folder's list
// holds it alone, so every step shows it again, and no command raises.
TEST_F(TViewerTest, AFolderThatCannotBeReadListsThePictureAlone) {
  const std::string picture = CopySample("c.png", "closed/c.png");
  CopySample("a.png", "closed/a.png");
  const std::string folder = sandbox_.Path("closed");
  ASSERT_EQ(::chmod(folder.c_str(), 0311), 0);
  // The sandbox's removal lists the folder.
  const struct TModeBack {
    std::string Folder;
    ~TModeBack() { ::chmod(Folder.c_str(), 0755); }
  } modeBack{folder};
  const TFileModesObeyed modes;
  ASSERT_EQ(modes.Error(), "");
  Start({picture});
  EXPECT_EQ(ShownWidth(), 320);
  EXPECT_EQ(mainvwer->PailLis->Items()->CommaText(), "c.png");
  EXPECT_EQ(mainvwer->pnloaded->Caption(), picture);
  for (std::uint16_t key : {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN}) {
    Driver().Key(key);
    EXPECT_TRUE(mainvwer->tampil->TransitionPlayer().Running()) << key;
    Settle();
    EXPECT_EQ(ShownWidth(), 320) << key;
  }
  Driver().Keypad(VK_ADD);
  Driver().Key('R');
  mainvwer->Zoom2001Click(nullptr);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), picture);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(TViewerTest, TheOpenDialogOpensInTheCurrentFolderWithTheHookOff) {
  const std::string folder = ThreePictures();
  CopySample("b.psd", "other/b.psd");
  Start({folder + "a.png"});
  TOpenAnswer answer{sandbox_.Path("other/b.psd")};
  AnswerOpen(session_->Backend(), answer);
  ClickOpen();
  Settle();
  EXPECT_FALSE(answer.HookOnInDialog);
  EXPECT_EQ(answer.InitialDir, sandbox_.Path("pictures"));
  const TFileDialogRequest& request = session_->Backend().FileDialogs().back();
  EXPECT_EQ(request.Title, "Open PNG and PSD File");
  ASSERT_EQ(request.Filters.size(), 1u);
  EXPECT_EQ(request.Filters[0].Patterns, (std::vector<std::string>{"*.png", "*.psd"}));
  EXPECT_TRUE(mainvwer->FHook->Active());
  EXPECT_EQ(CurrentFolder, sandbox_.Path("other/"));
  EXPECT_EQ(CurrentFileName, "b.psd");
  EXPECT_EQ(mainvwer->pnloaded->Caption(), sandbox_.Path("other/b.psd"));
  EXPECT_EQ(GetCurrentDir(), sandbox_.Path("other"));
  EXPECT_EQ(ShownWidth(), 800);

  // Cancelled: nothing changes, and the hook is on again.
  TOpenAnswer cancel;
  AnswerOpen(session_->Backend(), cancel);
  ClickOpen();
  EXPECT_FALSE(cancel.HookOnInDialog);
  EXPECT_TRUE(mainvwer->FHook->Active());
  EXPECT_EQ(ShownWidth(), 800);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// A picture made in a folder already listed, opened by name, is found; the same folder opened
// again keeps the name the program started with.
TEST_F(TViewerTest, APictureMadeInTheListedFolderIsFound) {
  const std::string folder = ThreePictures();
  Start({folder + "c.png"});
  CopySample("a.png", "pictures/New.png");
  TOpenAnswer answer{folder + "New.png"};
  AnswerOpen(session_->Backend(), answer);
  ClickOpen();
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_EQ(mainvwer->PailLis->Items()->CommaText(), "a.png,B.psd,c.png,New.png");
  EXPECT_EQ(EntryShown(), "New.png");
  EXPECT_EQ(CurrentFileName, "c.png");
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + "New.png");
}

// Only the first dropped file counts; its extension is compared in lower case; a folder is no
// picture whatever its name; names have no length limit.
TEST_F(TViewerTest, DropsOpenTheFirstFileOrSayItIsNotSupported) {
  const std::string folder = ThreePictures();
  CopySample("c.png", "drops/SHOUT.PNG");
  sandbox_.Write("drops/notes.BMP", "not a picture");
  ASSERT_TRUE(ForceDirectories(sandbox_.Path("drops/folder.png")));
  const std::string deep = "drops/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/deep.psd";
  CopySample("b.psd", deep);
  Start({folder + "a.png"});
  bool hookOnInBox = true;
  session_->Backend().AnswerMessageBox([&](const TMessageBoxRequest&) {
    hookOnInBox = mainvwer->FHook->Active();
    return TMessageAnswer::Ok;
  });
  const struct {
    std::vector<std::string> Files;
    int Width;           // of the picture shown after the drop
    const char* Box;     // the information box's text, or nullptr
  } drops[] = {
      {{sandbox_.Path("drops/SHOUT.PNG")}, 320, nullptr},
      {{folder + "a.png", folder + "B.psd", folder + "c.png"}, 1600, nullptr},
      {{sandbox_.Path("drops/notes.BMP"), folder + "c.png"}, 1600,
       "The (.bmp) file format  is not supported by this viewer."},
      {{sandbox_.Path("drops/folder.png")}, 1600, "The () file format  is not supported by this viewer."},
      {{sandbox_.Path(deep)}, 800, nullptr},
  };
  std::size_t boxes = 0;
  for (const auto& d : drops) {
    Driver().Drop(mainvwer->Handle(), 300, 200, d.Files);
    Settle();
    EXPECT_EQ(ShownWidth(), d.Width) << d.Files[0];
    if (d.Box) {
      ASSERT_EQ(session_->Backend().MessageBoxes().size(), ++boxes);
      const TMessageBoxRequest& box = session_->Backend().MessageBoxes().back();
      EXPECT_EQ(box.Text, d.Box);
      EXPECT_EQ(box.Buttons, TMessageButtons::Ok);
      EXPECT_EQ(box.Icon, TMessageIcon::Information);
    }
    EXPECT_EQ(session_->Backend().MessageBoxes().size(), boxes) << d.Files[0];
    EXPECT_TRUE(mainvwer->FHook->Active());
  }
  EXPECT_FALSE(hookOnInBox);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), sandbox_.Path(deep));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

struct TFailedOpen {
  const char* What;
  const char* File;   // below the sandbox, made by the test
  const char* Error;  // the one error's text, %s standing for the file's path
};

void PrintTo(const TFailedOpen& f, std::ostream* os) { *os << f.What; }

class TFailedOpenTest : public TViewerTest, public ::testing::WithParamInterface<TFailedOpen> {};

// Whatever way it fails, one error and nothing changed: folder, list, entry, panel, the view's
// picture, zoom and AutoShrink; the viewer still steps.
TEST_P(TFailedOpenTest, LeavesEverythingAsItWas) {
  const std::string folder = ThreePictures();
  sandbox_.Write("elsewhere/text.png", "PNG in name only");
  std::string png;
  ASSERT_TRUE(ReadWholeFile(folder + "c.png", png));
  png[19] ^= 0x40;  // the width in the header, its checksum no longer right
  sandbox_.Write("elsewhere/header.png", png);
  CopySample("c.png", "elsewhere/locked.png");
  sandbox_.Write("elsewhere/keep.png", "");
  Start({folder + "c.png"});
  sandbox_.Write("pictures/cut.psd", "8BPS");
  Driver().Key(VK_LEFT);
  Settle();
  mainvwer->Zoom1501Click(nullptr);
  const std::string path = sandbox_.Path(GetParam().File);
  const std::int64_t centre = ViewPixel(300, 170);
  {
    TFileStream lock(sandbox_.Path("elsewhere/locked.png"), fmOpenReadWrite | fmShareExclusive);
    TOpenAnswer answer{path};
    AnswerOpen(session_->Backend(), answer);
    ClickOpen();
  }
  Settle();
  ASSERT_EQ(errors_.size(), 1u) << Errors();
  std::string expected = GetParam().Error;
  expected.replace(expected.find("%s"), 2, path);
  EXPECT_EQ(errors_[0], expected);
  EXPECT_EQ(CurrentFolder, folder);
  EXPECT_EQ(mainvwer->PailLis->Items()->CommaText(), "a.png,B.psd,c.png");
  EXPECT_EQ(EntryShown(), "B.psd");
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + "B.psd");
  EXPECT_EQ(ShownWidth(), 800);
  EXPECT_EQ(mainvwer->tampil->Zoom(), 150.0);
  EXPECT_EQ(mainvwer->zstat->Caption(), "150%");
  EXPECT_FALSE(mainvwer->tampil->AutoShrink());
  EXPECT_EQ(ViewPixel(300, 170), centre);
  EXPECT_TRUE(mainvwer->FHook->Active());
  Driver().Key(VK_RIGHT);
  EXPECT_EQ(ShownWidth(), 320);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TFailedOpenTest,
    ::testing::Values(
        TFailedOpen{"missing", "elsewhere/gone.png", "Cannot open file \"%s\". No such file or directory"},
        TFailedOpen{"text", "elsewhere/text.png", "Cannot show \"%s\": its content is not a PNG or PSD picture."},
        TFailedOpen{"damaged header", "elsewhere/header.png",
                    "Cannot show \"%s\": the PNG or PSD picture in it cannot be read."},
        TFailedOpen{"too short, made in the listed folder", "pictures/cut.psd",
                    "Cannot show \"%s\": its content is not a PNG or PSD picture."},
        TFailedOpen{"locked", "elsewhere/locked.png", "Cannot open file \"%s\". The process cannot access the file because it is being used by another process"},
        TFailedOpen{"empty", "elsewhere/keep.png", "Cannot show \"%s\": its content is not a PNG or PSD picture."}),
    [](const ::testing::TestParamInfo<TFailedOpen>& info) {
      std::string name;
      for (char c : std::string(info.param.What)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The folder a_good.png, b_truncated.png (c.png cut inside its header) and c.png, the viewer
// started on a_good.png.
class TCutPictureTest : public TViewerTest {
 protected:
  void StartBesideACutPicture() {
    CopySample("a.png", "cut/a_good.png");
    std::string png;
    ASSERT_TRUE(ReadWholeFile(CopySample("c.png", "cut/c.png"), png));
    sandbox_.Write("cut/b_truncated.png", png.substr(0, 30));
    folder_ = sandbox_.Path("cut/");
    Start({folder_ + "a_good.png"});
  }
  std::string folder_;
};

// However the step to the picture that cannot be shown comes, the list moves on to it while the
// panel, refreshed by the zoom and rotation commands after it, names the picture shown.
TEST_F(TCutPictureTest, AFailedStepLeavesTheNameOfThePictureShown) {
  StartBesideACutPicture();
  const struct {
    const char* What;
    std::function<void()> Step;
  } steps[] = {
      {"Right", [&] { Driver().Key(VK_RIGHT); }},
      {"Space", [&] { Driver().Key(VK_SPACE); }},
      {"a slide",
       [&] {
         Driver().Key(VK_RETURN);
         Driver().Advance(4000);
       }},
  };
  for (const auto& s : steps) {
    Driver().Key(VK_UP);
    Settle();
    ASSERT_EQ(mainvwer->pnloaded->Caption(), folder_ + "a_good.png") << s.What;
    const std::size_t shown = errors_.size();
    s.Step();
    ASSERT_EQ(errors_.size(), shown + 1) << s.What;
    EXPECT_NE(errors_.back().find(folder_ + "b_truncated.png"), std::string::npos) << errors_.back();
    EXPECT_EQ(EntryShown(), "b_truncated.png") << s.What;
    Driver().Keypad(VK_ADD);
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder_ + "a_good.png") << s.What;
    Driver().Key('R');
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder_ + "a_good.png") << s.What;
  }
  // The slideshow stopped at the slide it could not show; the next step goes on past it.
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  Driver().Key(VK_RIGHT);
  Settle();
  EXPECT_EQ(ShownWidth(), 320);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder_ + "c.png");
}

// The error box of a step takes the release of the key that made the step; the key still acts
// at its next press, which goes on past the picture that could not be shown.
TEST_F(TCutPictureTest, TheKeyThatOpenedTheErrorBoxActsAtItsNextPress) {
  StartBesideACutPicture();
  Application->OnException = [](TObject*, const Exception& e) { Application->ShowException(e); };
  for (std::uint16_t key : {VK_RIGHT, VK_SPACE}) {
    Driver().Key(VK_UP);
    Settle();
    ASSERT_EQ(mainvwer->pnloaded->Caption(), folder_ + "a_good.png");
    const std::size_t boxes = session_->Backend().MessageBoxes().size();
    session_->Backend().AnswerMessageBox([&](const TMessageBoxRequest&) {
      Driver().KeyUp(key);
      return TMessageAnswer::Ok;
    });
    Driver().KeyDown(key);
    ASSERT_EQ(session_->Backend().MessageBoxes().size(), boxes + 1) << key;
    Driver().Key(key);
    Settle();
    EXPECT_EQ(session_->Backend().MessageBoxes().size(), boxes + 1) << key;
    EXPECT_EQ(ShownWidth(), 320) << key;
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder_ + "c.png") << key;
  }
}

// Pictures cut short, stepped to and opened: one that holds some rows shows them without a
// word; one of which no row can be read (a PNG whose first image data are damaged or missing, a
// PSD whose merged image ends before its first row or inside it, or that is cut inside its layer
// section or whose layer section runs past the file) gives one error box naming it, the picture
// shown stays, and the next step goes on past it.
TEST_F(TViewerTest, ACutPictureShowsTheRowsItHoldsOrGivesOneBox) {
  const std::string folder = sandbox_.Path("cut/");
  CopySample("a.png", "cut/a.png");
  CopySample("c.png", "whole/c.png");
  const std::string png = sandbox_.Read("whole/c.png");
  const std::string psd = GreyPsd(40, 30);
  sandbox_.Write("cut/b_rows.psd", psd.substr(0, GreyPsdRowsAt + 10 * 40));
  sandbox_.Write("cut/c_none.psd", psd.substr(0, GreyPsdRowsAt));
  sandbox_.Write("cut/c_part_row.psd", psd.substr(0, GreyPsdRowsAt + 5));
  sandbox_.Write("cut/c_section_cut.psd", GreyPsdWithLayer(40, 30).substr(0, PsdLayerSectionAt + 4 + 600));
  std::string past = psd;
  past[PsdLayerSectionAt] = 0x7F;  // the layer section's length far past the file
  sandbox_.Write("cut/c_section_past.psd", past);
  sandbox_.Write("cut/d_damaged.png", PngWithDamagedData(png));
  sandbox_.Write("cut/e_ends.png", png.substr(0, PngDataAt(png)));
  sandbox_.Write("cut/f_rows.png", png.substr(0, png.size() / 2));
  Start({folder + "a.png"});
  ASSERT_EQ(mainvwer->PailLis->Items()->CommaText(),
            "a.png,b_rows.psd,c_none.psd,c_part_row.psd,c_section_cut.psd,c_section_past.psd,d_damaged.png,"
            "e_ends.png,f_rows.png");
  const std::string unreadable = "Cannot show \"%s\": the PNG or PSD picture in it cannot be read.";
  const auto message = [&](const std::string& name) {
    std::string m = unreadable;
    return m.replace(m.find("%s"), 2, folder + name);
  };
  const struct {
    const char* Name;
    int Width;  // 0: cannot be shown
  } entries[] = {{"b_rows.psd", 40},         {"c_none.psd", 0},         {"c_part_row.psd", 0},
                 {"c_section_cut.psd", 0}, {"c_section_past.psd", 0}, {"d_damaged.png", 0},
                 {"e_ends.png", 0},        {"f_rows.png", 320}};
  std::string shown = "a.png";
  int width = 1600;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.Name);
    const std::size_t boxes = errors_.size();
    Driver().Key(VK_RIGHT);
    Settle();
    EXPECT_EQ(EntryShown(), e.Name);
    if (e.Width) {
      shown = e.Name;
      width = e.Width;
      EXPECT_EQ(errors_.size(), boxes) << Errors();
    } else {
      ASSERT_EQ(errors_.size(), boxes + 1) << Errors();
      EXPECT_EQ(errors_.back(), message(e.Name));
    }
    EXPECT_EQ(ShownWidth(), width);
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + shown);
    if (shown == "b_rows.psd") {
      // The rows the file holds, and none after them.
      TMXORVBitmap* image = mainvwer->tampil->GetEngineBitmap();
      ASSERT_EQ(image->Height(), 30);
      for (Integer y = 0; y < 30; ++y)
        for (Integer x = 0; x < 40; ++x)
          ASSERT_EQ(image->Scanline(y)[3 * x + 1], y < 10 ? GreyPsdSample(x, y) : 0) << x << ", " << y;
    }
  }
  Driver().Key(VK_RIGHT);
  Settle();
  EXPECT_EQ(EntryShown(), "a.png");
  EXPECT_EQ(ShownWidth(), 1600);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + "a.png");

  for (const char* name :
       {"c_none.psd", "c_part_row.psd", "c_section_cut.psd", "c_section_past.psd", "d_damaged.png", "e_ends.png"}) {
    SCOPED_TRACE(name);
    const std::size_t boxes = errors_.size();
    Driver().Drop(mainvwer->Handle(), 300, 200, {folder + name});
    Settle();
    ASSERT_EQ(errors_.size(), boxes + 1) << Errors();
    EXPECT_EQ(errors_.back(), message(name));
    EXPECT_EQ(EntryShown(), "a.png");
    EXPECT_EQ(ShownWidth(), 1600);
  }
}

struct TBadPicture {
  const char* What;
  // Makes b.png at path, given a good picture's bytes, before the viewer lists the folder.
  std::function<void(const std::string& path, const std::string& picture)> Make;
  // Runs once the folder is listed.
  std::function<void(const std::string& path)> AfterListing;
  // Reads are refused as the file's mode says, also to root.
  bool ModesObeyed;
};

void PrintTo(const TBadPicture& b, std::ostream* os) { *os << b.What; }

class TBadPictureTest : public TViewerTest, public ::testing::WithParamInterface<TBadPicture> {
 public:
  static std::string Jpeg() {
    TJpegRecipe recipe;
    recipe.Width = recipe.Height = 8;
    recipe.Rows.assign(8 * 8 * 3, 0x80);
    const std::vector<Byte> data = RefEncodeJpeg(recipe);
    return std::string(data.begin(), data.end());
  }
};

// a.png, b.png that cannot be shown, c.png: each step to b.png raises one error naming it and
// leaves the picture shown and its name, also through a zoom; the list has moved on to b.png,
// so the next step in the same direction reaches the picture beyond it.
TEST_P(TBadPictureTest, StepsGoOnPastIt) {
  const TBadPicture& bad = GetParam();
  CopySample("a.png", "row/a.png");
  CopySample("c.png", "row/c.png");
  const std::string folder = sandbox_.Path("row/");
  bad.Make(folder + "b.png", sandbox_.Read("row/c.png"));
  std::unique_ptr<TFileModesObeyed> modes;
  if (bad.ModesObeyed) {
    modes = std::make_unique<TFileModesObeyed>();
    ASSERT_EQ(modes->Error(), "");
  }
  Start({folder + "a.png"});
  ASSERT_EQ(mainvwer->PailLis->Items()->CommaText(), "a.png,b.png,c.png");
  if (bad.AfterListing) bad.AfterListing(folder + "b.png");
  const struct {
    std::uint16_t Key;
    const char* From;
    const char* To;
    int FromWidth, ToWidth;
  } directions[] = {{VK_RIGHT, "a.png", "c.png", 1600, 320}, {VK_LEFT, "c.png", "a.png", 320, 1600}};
  for (const auto& d : directions) {
    SCOPED_TRACE(d.From);
    const std::size_t shown = errors_.size();
    Driver().Key(d.Key);
    Settle();
    ASSERT_EQ(errors_.size(), shown + 1) << Errors();
    EXPECT_NE(errors_.back().find(folder + "b.png"), std::string::npos) << errors_.back();
    EXPECT_EQ(ShownWidth(), d.FromWidth);
    EXPECT_EQ(EntryShown(), "b.png");
    Driver().Keypad(VK_ADD);
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + d.From);
    Driver().Key(d.Key);
    Settle();
    EXPECT_EQ(errors_.size(), shown + 1) << Errors();
    EXPECT_EQ(ShownWidth(), d.ToWidth);
    EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + d.To);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TBadPictureTest,
    ::testing::Values(
        TBadPicture{"empty", [](const std::string& path, const std::string&) { WriteFileAtomically(path, ""); },
                    nullptr, false},
        TBadPicture{"JPEG named png",
                    [](const std::string& path, const std::string&) {
                      WriteFileAtomically(path, TBadPictureTest::Jpeg());
                    },
                    nullptr, false},
        TBadPicture{"removed after listing",
                    [](const std::string& path, const std::string& picture) { WriteFileAtomically(path, picture); },
                    [](const std::string& path) { DeleteFile(path); }, false},
        TBadPicture{"unreadable",
                    [](const std::string& path, const std::string& picture) {
                      WriteFileAtomically(path, picture);
                      ::chmod(path.c_str(), 0);
                    },
                    nullptr, true}),
    [](const ::testing::TestParamInfo<TBadPicture>& info) {
      std::string name;
      for (char c : std::string(info.param.What)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct TOneMessage {
  const char* What;
  const char* Name;  // between a.png and c.png in the folder
  // Makes the file, given a good picture's bytes, before the viewer lists the folder.
  std::function<void(const std::string& path, const std::string& picture)> Make;
  // Runs once the folder is listed.
  std::function<void(const std::string& path)> AfterListing;
  const char* Message;  // %s stands for the path
};

void PrintTo(const TOneMessage& m, std::ostream* os) { *os << m.What; }

class TOneMessageTest : public TViewerTest, public ::testing::WithParamInterface<TOneMessage> {};

// A file that cannot be shown gives the same message whether a step reaches it or it is opened
// (dropped), and the step gives it at once: a name that is no longer a regular file never blocks
// the window.
TEST_P(TOneMessageTest, StepAndOpenSayTheSame) {
  const TOneMessage& bad = GetParam();
  const std::string folder = sandbox_.Path("row/");
  CopySample("a.png", "row/a.png");
  CopySample("c.png", "row/c.png");
  const std::string path = folder + bad.Name;
  bad.Make(path, sandbox_.Read("row/c.png"));
  Start({folder + "a.png"});
  ASSERT_EQ(mainvwer->PailLis->Items()->CommaText(), std::string("a.png,") + bad.Name + ",c.png");
  if (bad.AfterListing) bad.AfterListing(path);
  std::string expected = bad.Message;
  expected.replace(expected.find("%s"), 2, path);

  // Should the step block in opening a named pipe, its writing end let in at the deadline lets
  // the window's thread go on, so that the test fails instead of hanging.
  std::atomic<bool> stepped{false}, released{false};
  std::thread release([&] {
    if (WaitUntil([&] { return stepped.load(); })) return;
    released = WaitUntil([&] {
      const int end = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (end >= 0) ::close(end);
      return end >= 0;
    });
  });
  Driver().Key(VK_RIGHT);
  stepped = true;
  release.join();
  EXPECT_FALSE(released) << "the step blocked the window";
  ASSERT_EQ(errors_.size(), 1u) << Errors();
  EXPECT_EQ(errors_[0], expected);
  EXPECT_EQ(EntryShown(), bad.Name);
  EXPECT_EQ(ShownWidth(), 1600);

  Driver().Drop(mainvwer->Handle(), 300, 200, {path});
  ASSERT_EQ(errors_.size(), 2u) << Errors();
  EXPECT_EQ(errors_[1], expected);
  Driver().Key(VK_RIGHT);
  Settle();
  EXPECT_EQ(ShownWidth(), 320);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TOneMessageTest,
    ::testing::Values(
        TOneMessage{"32 bits per channel", "b.psd",
                    [](const std::string& path, const std::string&) {
                      WriteFileAtomically(path, Psd32BitsPerChannel());
                    },
                    nullptr, "Cannot show \"%s\": the viewer does not show PSD pictures of 32 bits per channel."},
        TOneMessage{"text", "b.png",
                    [](const std::string& path, const std::string&) { WriteFileAtomically(path, "PNG in name only\n"); },
                    nullptr, "Cannot show \"%s\": its content is not a PNG or PSD picture."},
        TOneMessage{"damaged header", "b.png",
                    [](const std::string& path, const std::string& picture) {
                      std::string png = picture;
                      png[19] ^= 0x40;  // the width in the header, its checksum no longer right
                      WriteFileAtomically(path, png);
                    },
                    nullptr, "Cannot show \"%s\": the PNG or PSD picture in it cannot be read."},
        TOneMessage{"a named pipe since the listing", "b.png",
                    [](const std::string& path, const std::string& picture) { WriteFileAtomically(path, picture); },
                    [](const std::string& path) {
                      DeleteFile(path);
                      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                    },
                    "Cannot show \"%s\": it is not a PNG or PSD file."}),
    [](const ::testing::TestParamInfo<TOneMessage>& info) {
      std::string name;
      for (char c : std::string(info.param.What)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(TViewerTest, TheSlideshowShowsTheNextPictureEveryFourSeconds) {
  // Slides play "Center In" (27) for 1000 ms.
  sandbox_.Write("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini",
                 "[Option]\nTransSshColor=3\nTransDurColor=8\n");
  const std::string folder = ThreePictures();
  Start({folder + "B.psd"});
  ASSERT_TRUE(mainvwer->btfull->Enabled());
  Driver().Key(VK_RETURN);
  EXPECT_TRUE(mainvwer->btfull->Down());
  EXPECT_TRUE(mainvwer->tmre->Enabled());
  EXPECT_EQ(mainvwer->tampil->ZoomFilter(), rfLinear);
  Driver().Advance(3999);
  EXPECT_EQ(ShownWidth(), 800);
  Driver().Advance(1);
  EXPECT_EQ(ShownWidth(), 320);
  const TMXORVTransitionEffects& player = mainvwer->tampil->TransitionPlayer();
  EXPECT_TRUE(player.Running());
  EXPECT_EQ(player.EffectCode(), 27);
  EXPECT_EQ(player.DurationMs(), 1000);
  EXPECT_FALSE(mainvwer->tampil->AutoShrink());
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + "c.png");
  Driver().Advance(4000);
  EXPECT_EQ(ShownWidth(), 1600);
  EXPECT_TRUE(mainvwer->btaczs->Visible());

  // A drop from another folder does not stop it: the slides go on there.
  CopySample("c.png", "other/x.png");
  CopySample("b.psd", "other/y.psd");
  Driver().Drop(mainvwer->Handle(), 300, 200, {sandbox_.Path("other/x.png")});
  EXPECT_TRUE(mainvwer->tmre->Enabled());
  Driver().Advance(4000);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), sandbox_.Path("other/y.psd"));

  // Enter again stops it.
  Driver().Key(VK_RETURN);
  EXPECT_FALSE(mainvwer->btfull->Down());
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_EQ(mainvwer->tampil->ZoomFilter(), rfFastLinear);
  Driver().Advance(8000);
  EXPECT_EQ(ShownWidth(), 800);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(TViewerTest, TheSlideshowButtonAndTheOpenDialogStopTheSlideshow) {
  Start({ThreePictures() + "a.png"});
  const TPoint full = FormPoint(mainvwer->btfull, 19, 19);
  Driver().Click(mainvwer->Handle(), full.X, full.Y);
  EXPECT_TRUE(mainvwer->btfull->Down());
  EXPECT_TRUE(mainvwer->tmre->Enabled());
  EXPECT_EQ(mainvwer->tampil->ZoomFilter(), rfLinear);
  Driver().Advance(1000);  // not a double click
  Driver().Click(mainvwer->Handle(), full.X, full.Y);
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_EQ(mainvwer->tampil->ZoomFilter(), rfFastLinear);

  Driver().Key(VK_RETURN);
  ASSERT_TRUE(mainvwer->tmre->Enabled());
  TOpenAnswer cancel;
  AnswerOpen(session_->Backend(), cancel);
  ClickOpen();
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_FALSE(mainvwer->btfull->Down());
  EXPECT_EQ(mainvwer->tampil->ZoomFilter(), rfFastLinear);
}

// A slide that cannot be shown stops the slideshow with one error, not one every four seconds.
TEST_F(TViewerTest, AFailingSlideStopsTheSlideshowWithOneError) {
  const std::string folder = ThreePictures();
  Start({folder + "a.png"});
  ASSERT_TRUE(DeleteFile(folder + "B.psd"));
  Driver().Key(VK_RETURN);
  Driver().Advance(12000);
  ASSERT_EQ(errors_.size(), 1u) << Errors();
  EXPECT_NE(errors_[0].find(folder + "B.psd"), std::string::npos) << errors_[0];
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_FALSE(mainvwer->btfull->Down());
  EXPECT_FALSE(mainvwer->tampil->AutoShrink());
  EXPECT_EQ(ShownWidth(), 1600);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + "a.png");
  // The slideshow's position has moved past the slide.
  Driver().Key(VK_RIGHT);
  Settle();
  EXPECT_EQ(errors_.size(), 1u) << Errors();
  EXPECT_EQ(ShownWidth(), 320);
}
