#include "tests/app/ViewerTestSupport.h"

#include <cstdlib>
#include <memory>

#include "app/ProgramMain.h"
#include "engine/view/View.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Application.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Files.h"
#include "tests/support/Deadline.h"

TViewerTest::TViewerTest() : startFolder_(GetCurrentDir()), session_(std::make_unique<THeadlessSession>()) {}

TViewerTest::~TViewerTest() {
  // The folder list makes the shown folder the current one; the sandbox is about to go.
  session_.reset();
  SetCurrentDir(startFolder_);
}

void TViewerTest::Start(const std::vector<std::string>& arguments, bool settle) {
  Launch(arguments);
  ASSERT_NE(mainvwer, nullptr);
  mainvwer->Show();
  session_->Driver().Pump();
  WaitForStartupImage();
  if (settle) Settle();
}

void TViewerTest::Launch(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"pixolen"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  SetCommandLine(int(argv.size()), argv.data());
  Application->OnException = [this](TObject*, const Exception& e) { errors_.push_back(e.Message()); };
  StartProgram();
}

void TViewerTest::WaitForStartupImage() {
  const bool opened = WaitUntil([&] {
    session_->Driver().Pump();
    return !(mainvwer && mainvwer->StartupImagePending());
  });
  ASSERT_TRUE(opened) << "the command line's picture did not open";
}

std::string TViewerTest::CopySample(const std::string& name, const std::string& relative) const {
  std::string data;
  const std::string source = std::string(std::getenv("PIXOLEN_SOURCE")) + "/samples/" + name;
  if (!ReadWholeFile(source, data)) ADD_FAILURE() << "cannot read " << source;
  sandbox_.Write(relative, data);
  return sandbox_.Path(relative);
}

std::string TViewerTest::ThreePictures() const {
  CopySample("a.png", "pictures/a.png");
  CopySample("b.psd", "pictures/B.psd");
  CopySample("c.png", "pictures/c.png");
  return sandbox_.Path("pictures/");
}

int TViewerTest::ShownWidth() const { return mainvwer->tampil->ImageWidth(); }

TPoint TViewerTest::FormPoint(const TControl* control, int x, int y) const {
  const TPoint p = control->ClientToScreen(Point(x, y));
  const TPoint origin = mainvwer->ClientToScreen(Point(0, 0));
  return Point(p.X - origin.X, p.Y - origin.Y);
}

void TViewerTest::ClickOpen() {
  const TPoint p = FormPoint(mainvwer->btNew, 17, 18);
  Driver().Click(mainvwer->Handle(), p.X, p.Y);
}

std::string TViewerTest::SettingsFile() const {
  return sandbox_.Path("config/Marlox/Freeware/Pixolen 1.0/pxn1settings.ini");
}

std::string TViewerTest::SettingsText() const {
  std::string text;
  ReadWholeFile(SettingsFile(), text);
  return text;
}

std::int64_t TViewerTest::ViewPixel(int x, int y) {
  session_->Driver().Pump();
  const TPoint p = FormPoint(mainvwer->tampil, x, y);
  return session_->Driver().Pixel(mainvwer->Handle(), p.X, p.Y);
}

void TViewerTest::FakeOpener() { opener_ = std::make_unique<TFakeOpener>(); }

std::multiset<std::string> TViewerTest::Opened() const { return opener_->Runs(); }

void TViewerTest::Settle() {
  session_->Driver().Advance(2000);
  session_->Driver().Pump();
}

std::string TViewerTest::Errors() const {
  std::string all;
  for (const std::string& e : errors_) all += e + "\n";
  return all;
}
