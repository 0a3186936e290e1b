// The viewer started on the headless backend in a sandboxed home: the
// program's start as main runs it, with the command line a test gives, the
// errors it shows collected instead of boxes, and the picture files a test
// needs copied from samples/ into the sandbox.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XdgSandbox.h"

// A 2 x 2 RGB PSD of 32 bits per channel (raw floating-point samples, white as psd-tools reads
// it), a depth the viewer does not show.
std::string Psd32BitsPerChannel();
// A Width x Height greyscale PSD, its merged image raw, row after row of GreyPsdSample; cut at
// GreyPsdRowsAt it holds no row of it.
std::string GreyPsd(int width, int height);
unsigned char GreyPsdSample(int x, int y);
constexpr std::size_t GreyPsdRowsAt = 40;
// Where a PSD's layer section length is, and its section begins.
constexpr std::size_t PsdLayerSectionAt = 34;
// GreyPsd with one layer of its size in its layer section, the merged image's samples inverted.
std::string GreyPsdWithLayer(int width, int height);
// The PNG with the first bytes of its first image-data chunk damaged: no row of it decodes.
std::string PngWithDamagedData(std::string png);
// Where the PNG's first image-data chunk holds its data.
std::size_t PngDataAt(const std::string& png);

class TViewerTest : public ::testing::Test {
 protected:
  TViewerTest();
  ~TViewerTest() override;

  // Starts the program with these arguments (ParamStr(1)...) and shows the
  // main window; the command line's picture, read meanwhile, then opens with its transition,
  // which with settle ends.
  void Start(const std::vector<std::string>& arguments = {}, bool settle = true);
  // The start up to the loop, as main takes it: the windows made, none shown, the command line's
  // picture being read.
  void Launch(const std::vector<std::string>& arguments);
  // Handles the loop's messages until the command line's picture has opened or failed; fails the
  // test when that takes longer than the suite's deadline.
  void WaitForStartupImage();
  // Copies samples/NAME into the sandbox (relative path); returns the copy's path.
  std::string CopySample(const std::string& name, const std::string& relative) const;
  // The sandbox's folder pictures/ with a.png, B.psd and c.png (listed in that order); its path
  // ends in '/'.
  std::string ThreePictures() const;
  // The shown picture's width: 1600 for a.png, 800 for B.psd, 320 for c.png.
  int ShownWidth() const;
  // The main window's client point of a control's client point.
  TPoint FormPoint(const TControl* control, int x, int y) const;
  THeadlessDriver& Driver() { return session_->Driver(); }
  // Clicks the Open button; what the command raises goes to the error box, as the loop does.
  void ClickOpen();
  // The settings file's path and text.
  std::string SettingsFile() const;
  std::string SettingsText() const;
  // The view's colour at its client point.
  std::int64_t ViewPixel(int x, int y);
  // Puts a fake xdg-open first on PATH for the rest of the test, which notes its arguments.
  void FakeOpener();
  // What the fake opener was run with once every run has ended (each runs on its own): each
  // run's arguments, one a line.
  std::multiset<std::string> Opened() const;
  // Lets every running transition end.
  void Settle();
  // The errors shown, one a line, for a failing test's message.
  std::string Errors() const;

  TXdgSandbox sandbox_;
  std::string startFolder_;
  std::unique_ptr<THeadlessSession> session_;
  std::unique_ptr<TFakeOpener> opener_;
  // The messages of the errors the program showed, in order.
  std::vector<std::string> errors_;
};
