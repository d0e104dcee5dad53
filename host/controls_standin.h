// The few controls the host's print forms hold, with the members the layouts
// read (Text, Lines, Value, Time), until the form model is in the tree.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace ui {

class TControl : public rtl::TComponent {
 public:
  using rtl::TComponent::TComponent;
  RTL_CLASSNAME(TControl)
  virtual std::string Text() const { return text_; }
  virtual void SetText(const std::string& s) { text_ = s; }

 protected:
  std::string text_;
};

class TForm : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TForm)
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& s) { caption_ = s; }

 private:
  std::string caption_;
};

class TEdit : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TEdit)
  // Upper-case edits keep what is assigned in upper case.
  bool UpperCase = false;
  void SetText(const std::string& s) override { text_ = UpperCase ? rtl::AnsiUpperCase(s) : s; }
};

// Text is the lines joined by CR LF; Lines the same content as a list.
class TMemo : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TMemo)
  rtl::TStringList Lines() const {
    rtl::TStringList l;
    l.SetText(text_);
    return l;
  }
};

// A number edit with a number of decimals.
class TNumEdit : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TNumEdit)
  double Value() const { return value_; }
  void SetValue(double v) {
    value_ = v;
    text_ = rtl::FloatToStrF(v, rtl::ffFixed, 15, Decimals);
  }
  int Decimals = 0;

 private:
  double value_ = 0.0;
};

// A time-of-day edit (hours and minutes); 0 when no time is set.
class TcxTimeEdit : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TcxTimeEdit)
  rtl::TDateTime Time() const { return time_; }
  void SetTime(rtl::TDateTime t) {
    time_ = t;
    text_ = rtl::FormatDateTime("hh:nn", t);
  }

 private:
  rtl::TDateTime time_ = 0.0;
};

// A radio group whose items carry values; ItemIndex -1 when none is chosen.
class TcxRadioGroup : public TControl {
 public:
  using TControl::TControl;
  RTL_CLASSNAME(TcxRadioGroup)
  struct Item {
    std::string Caption;
    std::string Value;
  };
  std::vector<Item> Items;
  int ItemIndex = -1;
};

}  // namespace ui
