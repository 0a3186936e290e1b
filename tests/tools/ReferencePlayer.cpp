/*
 * Plays parsed end-to-end actions on the headless backend to make the reference pictures. Play
 * runs actions in order, handing each to Do, which sends input through the headless driver or
 * saves a window's pixels as NAME.png with its client rectangle in NAME.rect. An action with
 * indented actions first asks the backend to play them when it is idle, so they run once the modal
 * loop the action opens is waiting. Verbs Do does not handle go to Other, which throws.
 */
#include "tests/tools/ReferencePlayer.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Messages.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/GraphicsTestSupport.h"

TReferencePlayer::TReferencePlayer(THeadlessSession& session, std::function<TWindowId()> window,
                                   std::string outDir)
    : session_(session), outDir_(std::move(outDir)), window_(std::move(window)) {}

void TReferencePlayer::Play(const std::vector<TE2EAction>& actions) {
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const TE2EAction& a = actions[i];
    // What runs inside the modal loop the action opens waits for that loop to wait.
    if (!a.Inside.empty()) session_.Backend().WhenIdle([this, inside = a.Inside] { Play(inside); });
    // The following action, or nullptr for the last one, goes to Do for Other's use.
    Do(a, i + 1 < actions.size() ? &actions[i + 1] : nullptr);
  }
}

// at() throws for a missing word and stoi for a word that is not a number.
int TReferencePlayer::Arg(const TE2EAction& a, std::size_t i) const { return std::stoi(a.Args.at(i)); }

void TReferencePlayer::Save(TWindowId window, const std::string& name) {
  if (!session_.Backend().SavePng(window, outDir_ + "/" + name + ".png"))
    throw std::runtime_error("cannot write " + name);
  Saved(window, name);
}

void TReferencePlayer::SaveAsShown(TWindowId window, const std::string& name) {
  const TRect r = session_.Backend().Window(window)->Client;
  // The whole first monitor is composed on black and the window's client rectangle cut out of it,
  // so whatever lies over it shows as on screen.
  const TRect screen = session_.Backend().Monitors().at(0).Bounds;
  const std::unique_ptr<TBitmap> shown = ComposeScreen(session_.Backend(), screen.Width(), screen.Height(), clBlack);
  TBitmap area(r.Width(), r.Height(), pf32bit);
  area.Canvas()->CopyRect(Rect(0, 0, r.Width(), r.Height()), shown->Canvas(), r);
  WritePng(area, outDir_ + "/" + name + ".png");
  // Its own pixels, white in NAME.mask.png: a compositing window manager may shade the others.
  const std::vector<TRect>& shape = session_.Backend().Window(window)->Shape;
  TBitmap mask(r.Width(), r.Height(), pf32bit);
  // With no shape every pixel is white; otherwise black with each shape rectangle filled white.
  mask.Canvas()->Brush()->SetColor(shape.empty() ? clWhite : clBlack);
  mask.Canvas()->FillRect(Rect(0, 0, r.Width(), r.Height()));
  mask.Canvas()->Brush()->SetColor(clWhite);
  for (const TRect& part : shape) mask.Canvas()->FillRect(part);
  WritePng(mask, outDir_ + "/" + name + ".mask.png");
  Saved(window, name);
}

void TReferencePlayer::Saved(TWindowId window, const std::string& name) {
  const TRect r = session_.Backend().Window(window)->Client;
  // One line "left top width height", e.g. "10 20 300 200".
  std::ofstream(outDir_ + "/" + name + ".rect") << r.Left << " " << r.Top << " " << r.Width() << " " << r.Height()
                                                << "\n";
  Grabbed(name);
}

std::uint16_t TReferencePlayer::VirtualKeyOf(const std::string& name) {
  static const std::pair<const char*, std::uint16_t> kKeys[] = {
      {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},   {"BackSpace", VK_BACK}, {"F5", VK_F5},
      {"Num_Lock", VK_NUMLOCK}, {"Right", VK_RIGHT}, {"Left", VK_LEFT}, {"Up", VK_UP},         {"Down", VK_DOWN},
      {"space", VK_SPACE}};
  for (const auto& [n, vk] : kKeys)
    if (name == n) return vk;
  // A lowercase letter maps to its uppercase code: "c" gives 'C', 0x43; digits keep their own
  // character codes.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return std::uint16_t(name[0] - 'a' + 'A');
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return std::uint16_t(name[0]);
  throw std::runtime_error("no key " + name);
}

std::uint16_t TReferencePlayer::KeypadKeyOf(const std::string& name) {
  static const std::pair<const char*, std::uint16_t> kKeys[] = {
      {"add", VK_ADD}, {"subtract", VK_SUBTRACT}, {"multiply", VK_MULTIPLY}, {"divide", VK_DIVIDE}};
  for (const auto& [n, vk] : kKeys)
    if (name == n) return vk;
  // "3" gives VK_NUMPAD0 + 3.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return std::uint16_t(VK_NUMPAD0 + (name[0] - '0'));
  throw std::runtime_error("no keypad key " + name);
}

void TReferencePlayer::Do(const TE2EAction& a, const TE2EAction* next) {
  THeadlessDriver& d = session_.Driver();
  // The form is asked for each action, so a form that changes between actions is followed.
  const TWindowId form = window_();
  const std::string& v = a.Verb;
  if (v == "grab") {
    Save(form, a.Args[0]);
  } else if (v == "grabpopup") {
    TWindowId popup = 0;
    for (TWindowId id : session_.Backend().WindowIds()) {
      const THeadlessBackend::TWindow* w = session_.Backend().Window(id);
      // The last visible popup WindowIds lists is kept.
      if (w->Visible && w->Traits.Kind == TWindowKind::Popup) popup = id;
    }
    if (!popup) throw std::runtime_error("no popup window to grab");
    SaveAsShown(popup, a.Args[0]);
  } else if (v == "grabwindow") {
    TWindowId dialog = 0;
    for (TWindowId id : session_.Backend().WindowIds()) {
      const THeadlessBackend::TWindow* w = session_.Backend().Window(id);
      // Visible normal windows other than the form count; again the last one listed wins.
      if (w->Visible && w->Traits.Kind == TWindowKind::Normal && id != form) dialog = id;
    }
    if (!dialog) throw std::runtime_error("no other window to grab");
    Save(dialog, a.Args[0]);
  } else if (v == "move") {
    d.MouseMove(form, Arg(a, 0), Arg(a, 1));
  } else if (v == "drag") {
    d.Drag(form, Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), kDragSteps);
  } else if (v == "click" || v == "rclick") {
    d.Click(form, Arg(a, 0), Arg(a, 1), v == "click" ? TPointerButton::Left : TPointerButton::Right);
  } else if (v == "dblclick") {
    d.DoubleClick(form, Arg(a, 0), Arg(a, 1));
  } else if (v == "wheel") {
    // One notch is WHEEL_DELTA, negative for down.
    d.Wheel(form, Arg(a, 0), Arg(a, 1), a.Args[2] == "up" ? WHEEL_DELTA : -WHEEL_DELTA);
  } else if (v == "type") {
    d.Type(a.Args[0]);
  } else if (v == "key") {
    const std::uint16_t vk = VirtualKeyOf(a.Args[0]);
    // The X server turns the lock over as the key goes down.
    if (vk == VK_NUMLOCK) d.SetNumLock(!d.NumLock());
    d.Key(vk);
  } else if (v == "keypad") {
    d.Keypad(KeypadKeyOf(a.Args[0]));
  } else if (v == "leave") {
    d.MouseLeave(form);
  } else if (v != "dialog") {
    // "dialog": the headless backend answered the dialog when it opened.
    Other(a, next);
  }
}

void TReferencePlayer::Other(const TE2EAction& a, const TE2EAction*) {
  // Any verb Do passes on ends the run; the next action goes unused here.
  throw std::runtime_error("the reference does not play " + a.Verb);
}
