/*
 * Implements the reflection label's properties, notifications and mouse handling. Changes that
 * alter how the text looks go through InvalidateReflection, which marks the reflection stale and
 * repaints, so the next paint rebuilds it. Changes that only move or recolour it call Invalidate
 * alone. RenderHTML is the only path into the HTML renderer: painting uses it to draw, and
 * HitTestAnchor uses it with hitTestOnly for the cursor in MouseMove and link opening in
 * MouseDown. The image list and picture container are borrowed and dropped through free
 * notifications.
 */
#include "kits/office/reflection/ReflLabel.h"

#include "kits/office/base/VersionText.h"
#include "platform/controls/Messages.h"
#include "platform/controls/Shell.h"
#include "platform/controls/WinApi.h"

TMxVorReflLabel::TMxVorReflLabel(TComponent* owner)
    : TCustomLabel(owner), pictureCache_(std::make_unique<THTMLPictureCache>()),
      htmlText_(std::make_unique<TStringList>()), imageChangeLink_(std::make_unique<TChangeLink>()) {
  // The caption is never shown, so it does not follow the name either: the text does.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 40);
  Font()->SetSize(12);
  Font()->SetStyle(TFontStyles{fsBold});
  SetTransparent(true);
  // Any edit of the text lines clears the picture cache as well, so pictures cached for the old
  // text are not reused.
  htmlText_->OnChange = [this](TObject*) { HTMLTextChanged(); };
  // A change inside the registered image list rebuilds the reflection, because its pictures are
  // part of the copied pixels.
  imageChangeLink_->OnChange = [this](TObject*) { InvalidateReflection(); };
}

TMxVorReflLabel::~TMxVorReflLabel() {
  // Detaching through the setters unregisters the change link and the free notifications before
  // the owned link is destroyed, so neither the list nor the container keeps a pointer into this
  // label.
  SetImages(nullptr);
  SetMxVorPictureContainer(nullptr);
}

std::string TMxVorReflLabel::Version() const { return VersionText(PackedVersion()); }

std::string TMxVorReflLabel::GetHTMLText() const {
  std::string text;
  // Lines are concatenated with no separator, so a tag split over two lines is rejoined: lines
  // "<b>" and "Hi</b>" give "<b>Hi</b>".
  for (int i = 0; i < htmlText_->Count(); ++i) text += htmlText_->Strings(i);
  return text;
}

void TMxVorReflLabel::SetHTMLText(const TStringList* value) {
  if (value) {
    std::string text = value->Text();
    // Removing every CR and LF turns the whole list into one line: a list of "a" and "b" becomes
    // the single line "ab".
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    htmlText_->SetText(text);
  }
  // Also reached for nullptr, which keeps the text but still marks the reflection stale and
  // repaints.
  InvalidateReflection();
}

void TMxVorReflLabel::HTMLTextChanged() {
  pictureCache_->ClearAll();
  InvalidateReflection();
}

void TMxVorReflLabel::InvalidateReflection() {
  // Only marks and repaints; the rebuild waits for a paint, once the text has been laid out and
  // its height is known.
  reflectionStale_ = true;
  Invalidate();
}

void TMxVorReflLabel::SetImages(TCustomImageList* value) {
  if (images_ == value) return;
  // The link leaves the list it was on, so a list that outlives the label
  // never calls into it.
  if (images_) {
    images_->UnRegisterChanges(imageChangeLink_.get());
    images_->RemoveFreeNotification(this);
  }
  images_ = value;
  if (images_) {
    images_->RegisterChanges(imageChangeLink_.get());
    images_->FreeNotification(this);
  }
  Invalidate();
}

void TMxVorReflLabel::SetMxVorPictureContainer(TMxVorPictureContainer* value) {
  if (pictureContainer_ == value) return;
  if (pictureContainer_) pictureContainer_->RemoveFreeNotification(this);
  pictureContainer_ = value;
  if (pictureContainer_) pictureContainer_->FreeNotification(this);
}

void TMxVorReflLabel::SetReflection(int value) {
  if (reflection_ == value) return;
  reflection_ = value;
  InvalidateReflection();
}

// The reflection moves: the whole label is painted afresh over what lies behind it.
void TMxVorReflLabel::SetReflectionAxis(int value) {
  if (reflectionAxis_ == value) return;
  reflectionAxis_ = value;
  Invalidate();
}

void TMxVorReflLabel::SetURLColor(TColor value) {
  if (urlColor_ == value) return;
  urlColor_ = value;
  Invalidate();
}

void TMxVorReflLabel::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    // Clearing the borrowed pointers when their objects go keeps RenderHTML from handing a
    // destroyed list or container to the renderer.
    if (component == images_) images_ = nullptr;
    if (component == pictureContainer_) pictureContainer_ = nullptr;
  }
  TCustomLabel::Notification(component, operation);
}

void TMxVorReflLabel::Loaded() {
  TCustomLabel::Loaded();
  // The caption read in during loading is discarded because only the HTML text is drawn; the first
  // paint after loading then builds the reflection.
  SetCaption("");
  InvalidateReflection();
}

void TMxVorReflLabel::SetName(const std::string& name) {
  TComponent* owner = Owner();
  // Evaluated before the base call changes Name(), because the comparison needs the old name.
  // Nothing follows while this label, or an owner that is a control, is loading.
  const bool follow = !Loading() && htmlText_->Text() == Name() &&
                      (!owner || !dynamic_cast<TControl*>(owner) || !owner->ComponentState().Contains(csLoading));
  TCustomLabel::SetName(name);
  // Setting the text fires OnChange, so the picture cache is cleared and the reflection rebuilt as
  // well.
  if (follow) htmlText_->SetText(name);
}

void TMxVorReflLabel::Resize() {
  TCustomLabel::Resize();
  // A new size changes where the text wraps and lines up, so the reflection is redone. During
  // loading it is skipped, and Loaded redoes it.
  if (!Loading()) InvalidateReflection();
}

void TMxVorReflLabel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_FONTCHANGED:
      // The base handler runs first so the new font is in place before the repaint; the return
      // avoids a second dispatch below.
      TCustomLabel::Dispatch(message);
      InvalidateReflection();
      return;
    case CM_MOUSELEAVE:
      // Leaving the label forgets the hovered anchor, so the next paint passes no hover link to
      // the renderer.
      hoverAnchorIndex_ = -1;
      break;
    default:
      break;
  }
  TCustomLabel::Dispatch(message);
}

bool TMxVorReflLabel::RenderHTML(TCanvas* canvas, const std::string& text, const TRect& bounds, int x, int y,
                                 int hoverLink, bool hitTestOnly, TColor linkColor, TColor hoverColor,
                                 TColor hoverTextColor, TColor shadowColor, THtmlRenderResult& result) {
  THtmlRenderOptions o;
  o.Images = images_;
  o.PointX = x;
  o.PointY = y;
  o.FocusLink = -1;
  o.HoverLink = hoverLink;
  o.ShadowOffset = 2;
  o.HitTestOnly = hitTestOnly;
  o.WordWrap = true;
  o.Scale = 1.0;
  o.LinkColor = linkColor;
  o.HoverColor = hoverColor;
  o.HoverTextColor = hoverTextColor;
  o.ShadowColor = shadowColor;
  o.PictureCache = pictureCache_.get();
  o.PictureContainer = pictureContainer_;
  o.LineSpacing = 0;
  // The result says whether (x, y) lies on an anchor. The measured size is stored even for hit
  // tests, and painting uses textHeight_ to place and size the reflection.
  const bool onAnchor = HtmlRenderText(canvas, text, bounds, o, result);
  textWidth_ = result.Width;
  textHeight_ = result.Height;
  return onAnchor;
}

std::string TMxVorReflLabel::HitTestAnchor(int x, int y, TRect& anchorRect) {
  anchorRect = Rect(-1, -1, -1, -1);
  TCanvas* canvas = Canvas();
  // Laid out in the font it is painted in.
  canvas->Font()->Assign(Font());
  THtmlRenderResult r;
  // False means no anchor under the point, so the hover index is reset and an empty target
  // returned.
  if (!RenderHTML(canvas, GetHTMLText(), ClientRect(), x, y, -1, true, clWhite, clNone, clNone, clNone, r)) {
    hoverAnchorIndex_ = -1;
    return {};
  }
  hoverAnchorIndex_ = r.MouseLink;
  anchorRect = r.HoverRect;
  return r.Anchor;
}

void TMxVorReflLabel::MouseMove(TShiftState shift, int x, int y) {
  TCustomLabel::MouseMove(shift, x, y);
  TRect anchorRect;
  const std::string anchor = HitTestAnchor(x, y, anchorRect);
  if (!anchor.empty()) {
    // The hand is set again while the cursor is still default, or when the pointer reaches a
    // different anchor by target or by index, so two anchors with the same target are told apart.
    if (Cursor() == crDefault || anchor != lastAnchor_ || lastAnchorIndex_ != hoverAnchorIndex_)
      SetCursor(crHandPoint);
    lastAnchor_ = anchor;
    lastAnchorIndex_ = hoverAnchorIndex_;
  } else if (Cursor() == crHandPoint) {
    SetCursor(crDefault);
  }
}

void TMxVorReflLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomLabel::MouseDown(button, shift, x, y);
  TRect anchorRect;
  const std::string anchor = HitTestAnchor(x, y, anchorRect);
  // Any mouse button counts. Targets without "://" or "mailto:", including the empty target for no
  // anchor, open nothing.
  if (anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos)
    ShellExecute(0, "open", anchor, "", "", SW_SHOWNORMAL);
}
