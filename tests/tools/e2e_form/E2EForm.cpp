/*
 * A focusable pad and a borderless test form, which turn input and control events into text lines.
 * TEventPad logs mouse button, wheel, key and character messages as short lines, shows the last
 * one on itself and passes each line to its Log callback. TE2EForm builds a panel, buttons, a
 * label, a combo box, the pad and a popup menu. Each handler reports through the form's Note, and
 * the pad's Log also feeds that Note. Pressing F5 on the pad toggles the parent form between
 * maximized and normal.
 */
#include "tests/tools/e2e_form/E2EForm.h"

#include <cstdio>
#include <vector>

#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Messages.h"
#include "platform/controls/Screen.h"

namespace {
// Upper-case hex with no prefix or padding. For example, 0x74 gives "74", and 32 bytes hold any
// 64-bit value.
std::string Hex(std::uint64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(v));
  return buffer;
}
}  // namespace

TEventPad::TEventPad(TComponent* owner) : TCustomControl(owner) {
  // Without csDoubleClicks a double click would not arrive as WM_LBUTTONDBLCLK.
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
  SetTabStop(true);
}

// Stores the line for Paint, repaints, and forwards the line only when Log is set.
void TEventPad::Note(const std::string& line) {
  last_ = line;
  Invalidate();
  if (Log) Log(line);
}

void TEventPad::WndProc(TMessage& m) {
  // Coordinates are decoded for every message, but only the button cases use them.
  const int x = GET_X_LPARAM(m.LParam);
  const int y = GET_Y_LPARAM(m.LParam);
  const std::string at = " " + std::to_string(x) + "," + std::to_string(y);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
      // Taking focus on a left press makes later keys reach the pad.
      SetFocus();
      Note("WM_LBUTTONDOWN" + at);
      break;
    case WM_LBUTTONUP: Note("WM_LBUTTONUP" + at); break;
    case WM_LBUTTONDBLCLK: Note("WM_LBUTTONDBLCLK" + at); break;
    case WM_RBUTTONDOWN: Note("WM_RBUTTONDOWN" + at); break;
    case WM_RBUTTONUP: Note("WM_RBUTTONUP" + at); break;
    case WM_MOUSEWHEEL: Note("WM_MOUSEWHEEL " + std::to_string(GET_WHEEL_DELTA_WPARAM(m.WParam))); break;
    case WM_KEYDOWN:
      // LParam is cut to 32 bits, so it shows at most eight hex digits.
      Note("WM_KEYDOWN " + Hex(m.WParam) + " " + Hex(std::uint32_t(m.LParam)));
      if (m.WParam == VK_F5) {
        // The parent is taken to be a form, as TE2EForm makes it.
        auto* form = static_cast<TCustomForm*>(Parent());
        form->SetWindowState(form->WindowState() == wsMaximized ? wsNormal : wsMaximized);
      }
      break;
    case WM_KEYUP: Note("WM_KEYUP " + Hex(m.WParam) + " " + Hex(std::uint32_t(m.LParam))); break;
    case WM_CHAR: Note("WM_CHAR " + Hex(m.WParam)); break;
    case WM_SETFOCUS:
    // A focus change repaints, so the focus rectangle appears or goes.
    case WM_KILLFOCUS: Invalidate(); break;
    default: break;
  }
  // Every message still reaches the base handler after being noted.
  TCustomControl::WndProc(m);
}

void TEventPad::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clWindow);
  c->Pen()->SetColor(clWindowText);
  c->Rectangle(ClientRect());
  c->Font()->SetColor(clWindowText);
  c->TextOut(6, 6, last_);
  if (Focused()) {
    TRect r = ClientRect();
    // The focus rectangle sits 3 pixels inside the border.
    InflateRect(r, -3, -3);
    c->DrawFocusRect(r);
  }
}

TE2EForm::TE2EForm(TComponent* owner) : TForm(owner) {
  SetCaption("Pixolen end-to-end");
  SetBorderStyle(fbsNone);
  SetBounds(kE2EClientLeft, kE2EClientTop, kE2EClientWidth, kE2EClientHeight);

  auto* panel = new TPanel(this);
  panel->SetParent(this);
  panel->SetAlign(alTop);
  panel->SetHeight(30);
  panel->SetCaption("Pixolen end-to-end");

  Button = new TButton(this);
  Button->SetParent(this);
  Button->SetBounds(10, 40, 90, 25);
  Button->SetCaption("Press me");
  // Counts presses and shows the count in Presses, for example "Pressed 2".
  Button->OnClick = [this](TObject*) {
    ++pressed_;
    Presses->SetCaption("Pressed " + std::to_string(pressed_));
    Note("button pressed");
  };

  Ask = new TButton(this);
  Ask->SetParent(this);
  Ask->SetBounds(200, 40, 70, 25);
  Ask->SetCaption("Ask");
  Ask->OnClick = [this](TObject*) {
    // Notes MessageBox's return value as a number.
    Note("answer " + std::to_string(MessageBox(Handle(), "Go on?", "Question", MB_YESNO | MB_ICONQUESTION)));
  };

  Open = new TButton(this);
  Open->SetParent(this);
  Open->SetBounds(280, 40, 70, 25);
  Open->SetCaption("Open");
  Open->OnClick = [this](TObject*) {
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Pictures|*.png;*.psd|All files|*.*");
    dialog.SetOptions(TOpenOptions{ofFileMustExist});
    // Notes the chosen file name, or "open cancelled" when Execute returns false.
    Note(dialog.Execute() ? "open " + dialog.FileName() : "open cancelled");
  };

  Presses = new TLabel(this);
  Presses->SetParent(this);
  Presses->SetLeft(110);
  Presses->SetTop(45);
  Presses->SetCaption("Not pressed");

  Combo = new TComboBox(this);
  Combo->SetParent(this);
  Combo->SetBounds(10, 80, 150, 21);
  Combo->Items()->Add("Red");
  Combo->Items()->Add("Green");
  Combo->Items()->Add("Blue");
  Combo->OnChange = [this](TObject*) { Note("combo " + Combo->Text()); };

  Pad = new TEventPad(this);
  Pad->SetParent(this);
  Pad->SetBounds(10, 115, 340, 115);
  Pad->Log = [this](const std::string& line) { Note(line); };

  Menu = new TPopupMenu(this);
  for (const char* caption : {"First", "Second", "Third"}) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    std::string name = caption;
    // The caption is copied into the lambda, so each item notes its own name.
    item->OnClick = [this, name](TObject*) { Note("menu " + name); };
    Menu->Items()->Add(item);
  }
  Pad->SetPopupMenu(Menu);
  // The pad's pointer is a picture of our own: a black cross.
  constexpr TCursor kPadCursor = 1;
  std::vector<std::uint32_t> cross(16 * 16, 0);
  // Row 7 and column 7 are opaque black, crossing at the hot spot 7,7, and every other pixel stays
  // 0.
  for (int i = 0; i < 16; ++i) cross[7 * 16 + i] = cross[i * 16 + 7] = 0xFF000000;
  Screen->SetCursors(kPadCursor, CreateCursorFromPixels(16, 16, 7, 7, cross));
  Pad->SetCursor(kPadCursor);
}
