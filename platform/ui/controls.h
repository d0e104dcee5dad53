// Headless controls in the manner of the VCL's Controls unit: TControl,
// TWinControl, colours, fonts, key codes and shift states.
//
// Conventions: a property Foo is a getter Foo() and a setter SetFoo(v);
// events are public std::function members named as in Delphi. Controls are
// components (owner frees them) and live in a parent (a TWinControl) that
// lays them out; owner and parent are independent, as in Delphi.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"

namespace ui {

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TDumpLine;
class TDumpWriter;

// ---- Colours and fonts -----------------------------------------------------
using TColor = int32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
// System colours (0x80000000 | the Windows colour index).
constexpr TColor clScrollBar = TColor(0x80000000), clBackground = TColor(0x80000001),
                 clActiveCaption = TColor(0x80000002), clInactiveCaption = TColor(0x80000003),
                 clMenu = TColor(0x80000004), clWindow = TColor(0x80000005), clWindowFrame = TColor(0x80000006),
                 clMenuText = TColor(0x80000007), clWindowText = TColor(0x80000008),
                 clCaptionText = TColor(0x80000009), clActiveBorder = TColor(0x8000000A),
                 clInactiveBorder = TColor(0x8000000B), clAppWorkSpace = TColor(0x8000000C),
                 clHighlight = TColor(0x8000000D), clHighlightText = TColor(0x8000000E),
                 clBtnFace = TColor(0x8000000F), clBtnShadow = TColor(0x80000010), clGrayText = TColor(0x80000011),
                 clBtnText = TColor(0x80000012), clInactiveCaptionText = TColor(0x80000013),
                 clBtnHighlight = TColor(0x80000014), cl3DDkShadow = TColor(0x80000015),
                 cl3DLight = TColor(0x80000016), clInfoText = TColor(0x80000017), clInfoBk = TColor(0x80000018);
constexpr TColor RGB(int r, int g, int b) { return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }
// "clWindow", "clRed", or "$00BBGGRR" for a colour without a name.
std::string ColorToString(TColor c);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

struct TFont {
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  std::string Name = "MS Sans Serif";
  int Size = 8;
  bool operator==(const TFont&) const = default;
};

// ---- Keys ------------------------------------------------------------------
using rtl::Word;
// Shift state: a set of ss* bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

constexpr Word VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
               VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
               VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
               VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118,
               VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;
// Letters and digits use their upper-case ASCII codes ('A' .. 'Z', '0' .. '9').

// The character a key gives (0 for none): Enter #13, Esc #27, Backspace #8,
// Tab #9, letters by the shift state, Ctrl+letter the control character.
rtl::Char KeyToChar(Word key, TShiftState shift);

// ---- Cursors -----------------------------------------------------------------
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crHourGlass = -11,
                  crNo = -18, crSQLWait = -17, crHandPoint = -21;

// ---- Modal results -----------------------------------------------------------
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;
// "OK", "Cancel", "Yes", ... ("None" for mrNone).
std::string ModalResultName(TModalResult r);

// ---- Exceptions --------------------------------------------------------------
class EInvalidOperation : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EInvalidOperation"; }
};

// ---- Events ------------------------------------------------------------------
using TKeyEvent = std::function<void(rtl::TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(rtl::TObject* Sender, rtl::Char& Key)>;

// What the dump, the translations and the action scripts know of a component:
// its published text properties by name and its state.
class IPublished {
 public:
  virtual ~IPublished() = default;
  // "Caption", "Text", "Hint", "Items" (lines separated by "\n"), ...
  virtual bool GetProp(std::string_view name, std::string& value) const;
  virtual bool SetProp(std::string_view name, const std::string& value);
  // The state shown on the component's line of a dump.
  virtual void DumpState(TDumpLine& line) const;
  // Lines under the component's line (menu items, grid columns, ...).
  virtual void DumpChildren(TDumpWriter& out, int depth) const;
  // True when another component dumps this one among its children.
  virtual bool DumpedByParent() const { return false; }
};

// Binds a method to an event: B_OK->OnClick = ui::Bind(this, &TF_X::B_OKClick).
template <class C, class B, class R, class... A>
auto Bind(C* obj, R (B::*method)(A...)) {
  return [obj, method](A... args) -> R { return (obj->*method)(std::forward<A>(args)...); };
}

// ---- TControl ----------------------------------------------------------------
class TControl : public rtl::TComponent, public IPublished {
 public:
  explicit TControl(rtl::TComponent* AOwner);
  ~TControl() override;
  RTL_CLASSNAME(TControl)

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  virtual bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to the form (and the form shown).
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  // Enabled here and in every parent.
  bool EnabledChain() const;

  // Caption and Text are the control's window text: a label's or a button's
  // caption, an edit's contents. Text reads as a print reads it (rtl::AsRead).
  virtual std::string Caption() const { return text_; }
  virtual void SetCaption(const std::string& s) { SetText(s); }
  virtual std::string Text() const;
  virtual void SetText(const std::string& s);

  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& f) { font_ = f; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { left_ = v; }
  void SetTop(int v) { top_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetBounds(int left, int top, int width, int height);

  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // Runs OnClick (as code calling Click does in Delphi: also when disabled).
  virtual void Click();
  virtual void DblClick();
  // What a mouse click on the control does (user actions call it): by
  // default Click; check boxes toggle, radio buttons check themselves.
  virtual void MouseClick() { Click(); }

  bool GetProp(std::string_view name, std::string& value) const override;
  bool SetProp(std::string_view name, const std::string& value) override;
  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnClick;
  rtl::TNotifyEvent OnDblClick;

 protected:
  void Notification(rtl::TComponent* c, rtl::TOperation op) override;
  // Called after the window text changed (edits run OnChange).
  virtual void TextChanged() {}
  // The main text of the dump line (the caption by default).
  virtual std::string DumpText() const { return Caption(); }
  // Focus bookkeeping when the control stops being focusable.
  void RemoveFocus(bool removing);

  std::string text_;

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  TFont font_;
  std::string hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TPopupMenu* popupMenu_ = nullptr;
};

// A control without a window (labels, speed buttons, images): never focused.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TGraphicControl)
};

// ---- TWinControl -------------------------------------------------------------
// A control that can take the focus and hold other controls.
class TWinControl : public TControl {
 public:
  explicit TWinControl(rtl::TComponent* AOwner);
  ~TWinControl() override;
  RTL_CLASSNAME(TWinControl)

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  // True when c is this control or lies inside it.
  bool ContainsControl(const TControl* c) const;

  // Position among the parent's focusable children (0-based).
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }

  // Visible and enabled here and in every parent up to the form.
  virtual bool CanFocus() const;
  // The form's active control is this one.
  bool Focused() const;
  // Makes this the form's active control (OnExit of the one left, OnEnter of
  // this); EInvalidOperation "Cannot focus a disabled or invisible window"
  // when it cannot take the focus.
  virtual void SetFocus();

  // The focusable controls inside this one, depth first in tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  TWinControl* FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop, bool checkParent) const;
  // Focuses the next control after cur in tab order, wrapping around.
  void SelectNext(TWinControl* cur, bool goForward, bool checkTabStop);
  void SelectFirst();

  // A key as the keyboard delivers it to this (focused) control: menu
  // shortcuts of this control's and its parents' popup menus and of the
  // form's main menu first (they consume the key), then Tab, Enter and Esc
  // dialog keys, then KeyDown (the form's first when it previews keys), then
  // the key's character through KeyPress. Exceptions of each stage go to
  // Application->HandleException.
  void SendKey(Word key, TShiftState shift);
  // A typed character without its key-down (KeyPress stage only).
  void SendChar(rtl::Char ch);

  // Called by the form when the focus enters or leaves this control.
  virtual void DoEnter();
  virtual void DoExit();
  // Key stages: run the handler, then the control's own behaviour (an edit
  // inserts the typed character). Key set to 0 means consumed.
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyPress(rtl::Char& key);
  // The control handles this key itself instead of the dialog (memos take
  // Enter, ...).
  virtual bool WantsKey(Word /*key*/) const { return false; }
  // A mouse click gives it the focus (edits, buttons, lists; not panels).
  virtual bool FocusOnClick() const { return false; }
  // A key of this control or of one inside it, before the dialog keys and
  // the key handlers (a control grid moves between records); true consumes it.
  virtual bool ChildKey(Word /*key*/, TShiftState /*shift*/) { return false; }

  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  void DumpState(TDumpLine& line) const override;

  rtl::TNotifyEvent OnEnter;
  rtl::TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 private:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;  // focusable kinds turn it on
};

// A window control that draws itself (grids, lookup boxes, editors).
class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  RTL_CLASSNAME(TCustomControl)
};

// The form that holds the control, or null.
TCustomForm* GetParentForm(const TControl* control);

}  // namespace ui
