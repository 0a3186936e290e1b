/*
 * Wires the styled engine into a platform popup menu. Items get measure and draw handlers that
 * call MeasureStyledItem and DrawStyledItem. active_ holds either the assigned styler or an
 * internal one the menu creates. Popup shifts x to make up for the strip cut off the menu windows.
 * A module-level object turns the desktop's menu animation off at start-up and restores the kept
 * setting at exit. Handlers are installed after loading and on every MenuChanged, never while
 * csLoading is set.
 */
#include "kits/office/menus/PopupMenu.h"

#include <algorithm>

#include "kits/office/base/VersionText.h"
#include "kits/office/menus/MenuItemPainter.h"
#include "kits/office/menus/MenuStyler.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/WinApi.h"

namespace {
struct TItemMeasureHandler {
  void operator()(TObject* sender, TCanvas* canvas, int& width, int& height) const {
    auto* item = static_cast<TMenuItem*>(sender);
    MeasureStyledItem(item, canvas, width, height, SideBarAppliesTo(item));
  }
};

// The engine draws in the item's rectangle less the 17 pixels the window
// system adds to the measured width.
struct TItemDrawHandler {
  void operator()(TObject* sender, TCanvas* canvas, TRect rect, TOwnerDrawState state) const {
    auto* item = static_cast<TMenuItem*>(sender);
    rect.Right -= 17;
    DrawStyledItem(item, canvas, rect, SideBarAppliesTo(item), state);
  }
};

bool moduleStarted = false;
bool moduleFinished = false;
bool keptAnimation = false;

// A static instance: its constructor runs when the module loads and its destructor at exit.
struct TMenuModule {
  TMenuModule() { StartMenuModule(); }
  ~TMenuModule() { FinishMenuModule(); }
} menuModule;
}  // namespace

void StartMenuModule() {
  if (moduleStarted) return;
  moduleStarted = true;
  // The current animation setting is kept for FinishMenuModule to restore.
  SystemParametersInfo(SPI_GETMENUANIMATION, 0, &keptAnimation, 0);
  bool off = false;
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, &off, SPIF_SENDCHANGE);
}

void FinishMenuModule() {
  if (!moduleStarted || moduleFinished) return;
  moduleFinished = true;
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, &keptAnimation, SPIF_SENDCHANGE);
}

TVorPopupMenu::TVorPopupMenu(TComponent* owner) : TPopupMenu(owner) {
  // Owner drawing is on from the start, so items reach the handlers.
  SetOwnerDraw(true);
  CreateInternalStyler();
}

TVorPopupMenu::~TVorPopupMenu() {
  Destroying();
  assigned_ = nullptr;
  active_ = nullptr;
  delete internal_;
  internal_ = nullptr;
}

std::string TVorPopupMenu::Version() const { return VersionText(PackedVersion()); }

void TVorPopupMenu::CreateInternalStyler() {
  if (!internal_) {
    internal_ = new TCustomVorMenuStyler(this);
    internal_->SetName("InternalMenuStyler");
  }
  active_ = internal_;
}

void TVorPopupMenu::SetDisabledImages(TCustomImageList* value) {
  if (disabledImages_ == value) return;
  disabledImages_ = value;
  if (value) value->FreeNotification(this);
  UpdateItems();
}

void TVorPopupMenu::SetMenuStyler(TCustomVorMenuStyler* value) {
  // Assigning the same styler again does nothing.
  if (value == assigned_) return;
  assigned_ = value;
  if (value) {
    // An internal styler still being loaded goes in Loaded.
    if (internal_ && !internal_->ComponentState().Contains(csLoading)) {
      delete internal_;
      internal_ = nullptr;
    }
    active_ = value;
    value->FreeNotification(this);
  } else {
    CreateInternalStyler();
  }
  // Whichever styler is now active records this menu.
  active_->SetMenu(this);
}

void TVorPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  SetOwnerDraw(true);
  InstallHandlers(Items());
  // An internal styler that was replaced while loading is deleted here, once loading is over.
  if (internal_ && internal_ != active_) {
    delete internal_;
    internal_ = nullptr;
  }
}

void TVorPopupMenu::Notification(TComponent* component, TOperation operation) {
  TPopupMenu::Notification(component, operation);
  // Removals during the menu's own destruction are ignored.
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (component == internal_) {
    internal_ = nullptr;
    if (active_ == component) active_ = nullptr;
  }
  // Also a styler the menu owns: the menu never points at a deleted styler.
  if (component == assigned_) {
    assigned_ = nullptr;
    CreateInternalStyler();
    active_->SetMenu(this);
  }
  if (component == disabledImages_) disabledImages_ = nullptr;
}

void TVorPopupMenu::MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) {
  InstallHandlers(source ? source : Items());
  TPopupMenu::MenuChanged(sender, source, rebuild);
}

void TVorPopupMenu::InstallHandlers(TMenuItem* item) {
  if (ComponentState().Contains(csLoading)) return;
  // The root item gets no handlers. Items that already carry the draw handler are skipped, but
  // their children are still visited.
  if (item != Items() && !item->OnAdvancedDrawItem.target<TItemDrawHandler>()) {
    if (!item->OnMeasureItem) item->OnMeasureItem = TItemMeasureHandler{};
    if (!item->OnAdvancedDrawItem && !item->OnDrawItem) item->OnAdvancedDrawItem = TItemDrawHandler{};
  }
  for (int i = 0; i < item->Count(); ++i) InstallHandlers(item->Items(i));
}

void TVorPopupMenu::Popup(int x, int y) {
  if (Items()->Count() == 0) return;
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_MENU;
  measure.itemID = UINT(Items()->Items(0)->Command());
  measure.itemWidth = 10;
  measure.itemHeight = 10;
  SendMessage(PopupList().Window(), WM_MEASUREITEM, 0, LPARAM(&measure));
  // The measure handler fills in the width, and w adds the 17 pixels the window system adds. A
  // width of 150 gives 167; with paRight at x 400, 400 - 17 - 167 = 216 >= 0, so x becomes 417.
  const int w = int(measure.itemWidth) + 17;
  const int desktop = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  if (Alignment() == paRight && x - 17 - w >= 0) {
    x += 17;
  } else if (Alignment() == paLeft && x + w + 34 >= desktop) {
    x += 17;
  } else if (Alignment() == paCenter) {
    x += 8;
  }
  // x is kept below the virtual desktop's width.
  TPopupMenu::Popup(std::min(x, desktop - 1), y);
}

void TVorPopupMenu::PopupAtPoint(TPoint p) { Popup(p.X, p.Y); }
