// The frame controller: one set of frame and colour settings pushed to many
// controls. Labels and panels take the settings themselves
// (IFrameControllerClient); other controls have the published properties of
// the same names set one by one (IFrameControllerProperties), each only when
// the control's FrameControllerNotifications holds its bit.
#pragma once

#include <string>
#include <vector>

#include "kits/framed/common/FrameTypes.h"
#include "platform/controls/Control.h"

class TMxFrameController;
class TMxRegIniFile;

// {64B1C9EA-C954-428A-95C4-4EA2EB0F1E16}
class IFrameControllerClient {
 public:
  virtual void ApplyFrameController() = 0;

 protected:
  ~IFrameControllerClient() = default;
};

// A control that publishes FrameControllerNotifications; one that does not
// hears of every property.
class IFrameControllerNotifications {
 public:
  virtual TMxFrameControllerNotifications FrameControllerNotifications() const = 0;

 protected:
  ~IFrameControllerNotifications() = default;
};

// The published properties a controller sets on a control that is not a
// client: the control sets its property named like `which` (fcpColor sets
// Color, ...) from the controller's value, and ignores one it does not publish.
class IFrameControllerProperties {
 public:
  virtual void SetFrameControllerProperty(TMxFrameControllerProperty which, const TMxFrameController& source) = 0;

 protected:
  ~IFrameControllerProperties() = default;
};

class TMxFrameController : public TComponent {
 public:
  explicit TMxFrameController(TComponent* owner);
  ~TMxFrameController() override;

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  TColor FlatButtonColor() const { return flatButtonColor_; }
  void SetFlatButtonColor(TColor value);
  bool FlatButtons() const { return flatButtons_; }
  void SetFlatButtons(bool value);
  TColor DisabledColor() const { return disabledColor_; }
  void SetDisabledColor(TColor value);
  TColor ReadOnlyColor() const { return readOnlyColor_; }
  void SetReadOnlyColor(TColor value);
  bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
  void SetReadOnlyColorOnFocus(bool value);
  TColor FocusColor() const { return focusColor_; }
  void SetFocusColor(TColor value);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor value);
  TColor FrameHotColor() const { return frameHotColor_; }
  void SetFrameHotColor(TColor value);
  bool FrameHotTrack() const { return frameHotTrack_; }
  void SetFrameHotTrack(bool value);
  TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
  void SetFrameHotStyle(TFrameStyle value);
  TSides FrameSides() const { return frameSides_; }
  void SetFrameSides(TSides value);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle value);
  bool FrameVisible() const { return frameVisible_; }
  void SetFrameVisible(bool value);
  TFramingPreference FramingPreference() const { return framingPreference_; }
  void SetFramingPreference(TFramingPreference value);
  TMxRegIniFile* RegIniFile() const { return regIniFile_; }
  void SetRegIniFile(TMxRegIniFile* value);

  // Connects a control (and brings it up to date) or lets it go.
  void AddControl(TControl* control);
  void RemoveControl(TControl* control);
  int ControlCount() const { return int(controls_.size()); }
  virtual void UpdateControl(TControl* control, TMxFrameControllerProperty which);
  virtual void UpdateControls(TMxFrameControllerProperty which);
  void BeginUpdate() { ++updateCount_; }
  // Below zero the count stays 0; at 0 every setting goes to every control.
  void EndUpdate();
  static TMxFrameControllerNotifications ControlNotifications(const TControl* control);

  void Assign(const TPersistent* source) override;
  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Changed(TMxFrameControllerProperty which);

  TColor color_ = clWindow;
  bool parentColor_ = false;
  TColor flatButtonColor_ = clBtnFace;
  bool flatButtons_ = true;
  TColor disabledColor_ = clBtnFace;
  TColor readOnlyColor_ = clInfoBk;
  bool readOnlyColorOnFocus_ = false;
  TColor focusColor_ = clWindow;
  TColor frameColor_ = clBtnShadow;
  TColor frameHotColor_ = clBtnShadow;
  bool frameHotTrack_ = false;
  TFrameStyle frameHotStyle_ = fsFlatBold;
  TSides frameSides_ = kAllSides;
  TFrameStyle frameStyle_ = fsFlat;
  bool frameVisible_ = false;
  TFramingPreference framingPreference_ = fpXPThemes;
  TMxRegIniFile* regIniFile_ = nullptr;
  std::vector<TControl*> controls_;
  int updateCount_ = 0;
};

// Connects control to a new controller through the field that holds it:
// leaves the old one, stores, connects (which applies every setting) and asks
// to hear of the controller's removal.
void ConnectFrameController(TControl* control, TMxFrameController*& field, TMxFrameController* value);

// The fields of a label or panel that ApplyFrameController sets directly.
struct TFrameClientFields {
  TFrameStyleEx& BorderOuter;
  TSides& BorderSides;
  TColor& FlatColor;
  int& FlatColorAdjustment;
  TColor& BorderHighlight;
  TColor& BorderShadow;
};
// The shared ApplyFrameController of labels and panels: nothing unless the
// controller's frame is visible; then the notified settings, colours through
// the control's setters, and an invalidation.
void ApplyFrameControllerTo(TControl* control, const TMxFrameController& controller,
                            TMxFrameControllerNotifications notifications, const TFrameClientFields& fields);

enum TMxPathType { ptIniFile, ptRegistry };
enum TMxRegKey {
  hkeyClassesRoot,
  hkeyCurrentUser,
  hkeyLocalMachine,
  hkeyUsers,
  hkeyPerformanceData,
  hkeyCurrentConfig,
  hkeyDynData
};
enum TMxRegAccessKey {
  keyQueryValue,
  keySetValue,
  keyCreateSubKey,
  keyEnumerateSubKeys,
  keyNotify,
  keyCreateLink,
  keyRead,
  keyWrite,
  keyExecute,
  keyAllAccess
};
using TMxRegAccess = TSet<TMxRegAccessKey, 16>;

// Where a frame controller's settings would be kept: an INI file or a
// registry key. It holds the settings and notes when one has changed.
class TMxRegIniFile : public TComponent {
 public:
  explicit TMxRegIniFile(TComponent* owner) : TComponent(owner) {}

  const std::string& Path() const { return path_; }
  void SetPath(const std::string& value);
  TMxPathType PathType() const { return pathType_; }
  void SetPathType(TMxPathType value);
  TMxRegKey RegKey() const { return regKey_; }
  void SetRegKey(TMxRegKey value);
  TMxRegAccess RegAccess() const { return regAccess_; }
  void SetRegAccess(TMxRegAccess value);
  // Set by construction and by every change of a setting.
  bool SettingsChanged() const { return settingsChanged_; }

 private:
  std::string path_;
  TMxPathType pathType_ = ptIniFile;
  TMxRegKey regKey_ = hkeyCurrentUser;
  TMxRegAccess regAccess_{keyAllAccess};
  bool settingsChanged_ = true;
};
