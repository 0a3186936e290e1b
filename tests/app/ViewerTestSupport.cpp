/*
 * Supports the viewer tests: a fixture that starts the program with a chosen command line inside a
 * headless session, pumps messages until any command-line picture has opened, and collects each
 * message passed to the application's exception handler in errors_. Other helpers read the
 * settings file, click controls and sample the view's pixels in form coordinates, and build PSD
 * and damaged PNG bytes. Start must run first, since those helpers use mainvwer.
 */
#include "tests/app/ViewerTestSupport.h"

#include <memory>
#include <string>

#include "app/ProgramMain.h"
#include "engine/view/View.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Application.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Files.h"
#include "tests/support/Deadline.h"
#include "tests/support/TestSupport.h"

// The folder current at construction is kept so the destructor can return to it after the sandbox
// is gone.
TViewerTest::TViewerTest() : startFolder_(GetCurrentDir()), session_(std::make_unique<THeadlessSession>()) {}

TViewerTest::~TViewerTest() {
  // The folder list makes the shown folder the current one; the sandbox is about to go.
  session_.reset();
  SetCurrentDir(startFolder_);
}

// The single Pump after Show lets the form process its showing; Settle, when asked, then moves the
// driver's clock 2000 ms on.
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
  // Set before StartProgram so errors raised during start-up are caught too; messages only
  // accumulate, and tests compare their count.
  Application->OnException = [this](TObject*, const Exception& e) { errors_.push_back(e.Message()); };
  StartProgram();
}

void TViewerTest::WaitForStartupImage() {
  const bool opened = WaitUntil([&] {
    session_->Driver().Pump();
    // True once the form exists with no start-up image pending, and also while mainvwer is still
    // null.
    return !(mainvwer && mainvwer->StartupImagePending());
  });
  ASSERT_TRUE(opened) << "the command line's picture did not open";
}

// Builds a 2×2 RGB PSD at 32 bits per channel; be16(0x0102) gives bytes 01 02, so the header is 26
// bytes, followed by three zero lengths and a raw compression code.
std::string Psd32BitsPerChannel() {
  const auto be16 = [](unsigned v) { return std::string{char(v >> 8), char(v & 0xFF)}; };
  const auto be32 = [&](unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); };
  // Header: signature, version 1, six reserved bytes, 3 channels, height, width, depth, RGB.
  std::string psd = "8BPS" + be16(1) + std::string(6, '\0') + be16(3) + be32(2) + be32(2) + be16(32) + be16(3);
  // No colour mode data, image resources or layers; the merged image raw, 1.0f in every sample.
  psd += be32(0) + be32(0) + be32(0) + be16(0);
  // Twelve samples, each 0x3F800000, the IEEE bit pattern of float 1.0.
  for (int sample = 0; sample < 3 * 2 * 2; ++sample) psd += be32(0x3F800000);
  return psd;
}

std::string GreyPsd(int width, int height) {
  const auto be16 = [](unsigned v) { return std::string{char(v >> 8), char(v & 0xFF)}; };
  const auto be32 = [&](unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); };
  // Header: signature, version 1, six reserved bytes, 1 channel, height, width, 8 bits, grey;
  // no colour mode data, image resources or layers; the merged image raw.
  std::string psd = "8BPS" + be16(1) + std::string(6, '\0') + be16(1) + be32(unsigned(height)) +
                    be32(unsigned(width)) + be16(8) + be16(1) + be32(0) + be32(0) + be32(0) + be16(0);
  // Samples are stored row by row; at (1, 2) the value is 1×5 + 2×7 + 1 = 20.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) psd += char(GreyPsdSample(x, y));
  return psd;
}

// The layer holds the inverted samples, 255 minus the merged value, so a reader using it differs
// visibly from one using the merged image.
std::string GreyPsdWithLayer(int width, int height) {
  const auto be16 = [](unsigned v) { return std::string{char(v >> 8), char(v & 0xFF)}; };
  const auto be32 = [&](unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); };
  // The channel length 2 + pixels is the two-byte compression code plus one byte per pixel; the
  // extra data length 16 is 4 + 4 for the empty mask and blending ranges plus the 8-byte padded
  // name.
  const unsigned pixels = unsigned(width) * unsigned(height);
  // One record: its rectangle, one grey channel (raw, a compression code and the rows), the
  // normal blend mode, opaque, and extra data of an empty mask, empty blending ranges and the
  // name "layer" padded to 4 bytes.
  std::string info = be16(1) + be32(0) + be32(0) + be32(unsigned(height)) + be32(unsigned(width)) + be16(1) +
                     be16(0) + be32(2 + pixels) + "8BIMnorm" + std::string{char(255), 0, 0, 0} + be32(16) +
                     be32(0) + be32(0) + "\x05layer" + std::string(2, '\0') + be16(0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) info += char(255 - GreyPsdSample(x, y));
  // The layer info length is kept even.
  if (info.size() % 2 != 0) info += '\0';
  const std::string section = be32(unsigned(info.size())) + info + be32(0);
  std::string psd = GreyPsd(width, height);
  // Replaces the four-byte zero length at PsdLayerSectionAt with the new section's length and
  // contents.
  return psd.substr(0, PsdLayerSectionAt) + be32(unsigned(section.size())) + section +
         psd.substr(PsdLayerSectionAt + 4);
}

unsigned char GreyPsdSample(int x, int y) { return static_cast<unsigned char>(x * 5 + y * 7 + 1); }

std::size_t PngDataAt(const std::string& png) { return png.find("IDAT") + 4; }

// Inverts the first 8 bytes after the first "IDAT" tag.
std::string PngWithDamagedData(std::string png) {
  const std::size_t at = PngDataAt(png);
  for (std::size_t i = at; i < at + 8; ++i) png[i] = char(png[i] ^ 0xFF);
  return png;
}

std::string TViewerTest::CopySample(const std::string& name, const std::string& relative) const {
  std::string data;
  const std::string source = SourceDir() + "samples/" + name;
  // A missing sample is a non-fatal failure; an empty file is written in its place.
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

// Converts a control's client point to the main form's client coordinates through their screen
// positions.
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

// Pumps first so pending painting reaches the sampled pixel.
std::int64_t TViewerTest::ViewPixel(int x, int y) {
  session_->Driver().Pump();
  const TPoint p = FormPoint(mainvwer->tampil, x, y);
  return session_->Driver().Pixel(mainvwer->Handle(), p.X, p.Y);
}

void TViewerTest::FakeOpener() { opener_ = std::make_unique<TFakeOpener>(); }

// FakeOpener must have been called before this, since opener_ is dereferenced.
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
