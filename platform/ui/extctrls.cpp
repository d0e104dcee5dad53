#include "platform/ui/extctrls.h"

#include <algorithm>
#include <fstream>

#include "platform/rtl/sysutils.h"
#include "platform/ui/dump.h"
#include "platform/ui/forms.h"
#include "platform/ui/internal.h"

namespace ui {

// ---- TCustomRadioGroup -----------------------------------------------------------

TCustomRadioGroup::TCustomRadioGroup(rtl::TComponent* AOwner) : TCustomGroupBox(AOwner) { SetTabStop(true); }

void TCustomRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, items_.Count() - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (index >= 0) Click();
}

bool TCustomRadioGroup::CanFocus() const { return items_.Count() > 0 && TCustomGroupBox::CanFocus(); }

void TCustomRadioGroup::SelectByUser(int index) {
  if (index >= 0 && index < items_.Count() && index != itemIndex_ && CanModify()) SetItemIndex(index);
}

bool TCustomRadioGroup::GetProp(std::string_view name, std::string& value) const {
  if (rtl::SameText(name, "Items")) {
    value = detail::JoinItems(items_);
    return true;
  }
  return TCustomGroupBox::GetProp(name, value);
}

bool TCustomRadioGroup::SetProp(std::string_view name, const std::string& value) {
  if (rtl::SameText(name, "Items")) {
    detail::SetItems(items_, value);
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    return true;
  }
  return TCustomGroupBox::SetProp(name, value);
}

void TCustomRadioGroup::DumpState(TDumpLine& line) const {
  TCustomGroupBox::DumpState(line);
  line.Add("items", detail::DumpItems(items_), false);
  line.Add("index", rtl::IntToStr(itemIndex_), false);
}

// ---- TPicture -----------------------------------------------------------------------

std::string TPicture::DetectFormat(const std::string& data) {
  auto starts = [&](std::string_view magic) { return data.compare(0, magic.size(), magic) == 0; };
  if (starts("\xFF\xD8\xFF")) return "jpeg";
  if (starts("BM")) return "bmp";
  if (starts("\x89PNG")) return "png";
  if (starts("GIF8")) return "gif";
  return {};
}

void TPicture::Assign(std::string data, std::string format) {
  data_ = std::move(data);
  format_ = format.empty() ? DetectFormat(data_) : std::move(format);
}

void TPicture::Clear() {
  data_.clear();
  format_.clear();
}

void TPicture::LoadFromFile(const std::string& path) {
  Assign(rtl::ReadFileBytes(path));
}

void TPicture::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw rtl::EInOutError("Cannot create file \"" + path + "\"");
  out.write(data_.data(), static_cast<std::streamsize>(data_.size()));
  if (!out) throw rtl::EInOutError("Cannot write file \"" + path + "\"");
}

void TImage::DumpState(TDumpLine& line) const {
  TGraphicControl::DumpState(line);
  if (!picture_.Empty()) {
    line.Add("picture", (picture_.Format().empty() ? std::string("?") : picture_.Format()) + "," +
                            rtl::IntToStr(static_cast<int64_t>(picture_.Data().size())) + "b",
             false);
  }
}

// ---- Buttons ---------------------------------------------------------------------

void TSpeedButton::SetDown(bool v) {
  if (v == down_) return;
  if (!v && groupIndex_ != 0 && !allowAllUp_) return;
  down_ = v;
  if (v && groupIndex_ != 0 && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other != nullptr && other != this && other->groupIndex_ == groupIndex_) other->down_ = false;
    }
  }
}

void TSpeedButton::MouseClick() {
  if (groupIndex_ != 0) {
    if (!down_) {
      SetDown(true);
    } else if (allowAllUp_) {
      SetDown(false);
    }
  }
  Click();
}

void TSpeedButton::DumpState(TDumpLine& line) const {
  TGraphicControl::DumpState(line);
  if (down_) line.Flag("down");
}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  struct KindInfo {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
  };
  static constexpr KindInfo kKinds[] = {
      {TBitBtnKind::bkOK, "OK", mrOk},          {TBitBtnKind::bkCancel, "Cancel", mrCancel},
      {TBitBtnKind::bkHelp, "&Help", mrNone},   {TBitBtnKind::bkYes, "&Yes", mrYes},
      {TBitBtnKind::bkNo, "&No", mrNo},         {TBitBtnKind::bkClose, "&Close", mrNone},
      {TBitBtnKind::bkAbort, "Abort", mrAbort}, {TBitBtnKind::bkRetry, "&Retry", mrRetry},
      {TBitBtnKind::bkIgnore, "&Ignore", mrIgnore}, {TBitBtnKind::bkAll, "&All", mrAll},
  };
  for (const auto& info : kKinds) {
    if (info.kind != k) continue;
    SetCaption(info.caption);
    SetModalResult(info.result);
    SetDefault(k == TBitBtnKind::bkOK || k == TBitBtnKind::bkYes);
    SetCancel(k == TBitBtnKind::bkCancel || k == TBitBtnKind::bkNo);
  }
}

void TBitBtn::Click() {
  if (kind_ == TBitBtnKind::bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

// ---- TTabSheet ----------------------------------------------------------------------

TTabSheet::TTabSheet(rtl::TComponent* AOwner) : TWinControl(AOwner) { TControl::SetVisible(false); }

TTabSheet::~TTabSheet() {
  if (pageControl_ != nullptr) pageControl_->DetachPage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
  TWinControl::SetParent(pc);
  if (pc != nullptr) pc->InsertPage(this);
}

void TTabSheet::SetParent(TWinControl* parent) {
  if (auto* pc = dynamic_cast<TPageControl*>(parent)) {
    SetPageControl(pc);
    return;
  }
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
  TWinControl::SetParent(parent);
}

int TTabSheet::PageIndex() const {
  if (pageControl_ == nullptr) return -1;
  const auto& pages = pageControl_->pages_;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  if (!v && pageControl_ != nullptr && pageControl_->ActivePage() == this) pageControl_->PageTabHidden(this);
}

void TTabSheet::DumpState(TDumpLine& line) const {
  std::string t = Caption();
  if (!t.empty()) line.SetText(t);
  if (pageControl_ != nullptr && pageControl_->ActivePage() == this) line.Flag("active");
  if (!tabVisible_) line.Flag("tab hidden");
  if (!Enabled()) line.Flag("disabled");
}

// ---- TPageControl -------------------------------------------------------------------

TPageControl::TPageControl(rtl::TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

TPageControl::~TPageControl() {
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return pages_[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  page->pageControl_ = this;
  if (activePage_ == nullptr) {
    activePage_ = page;
    page->TControl::SetVisible(true);
  }
}

void TPageControl::RemovePage(TTabSheet* page) {
  TTabSheet* next = nullptr;
  if (page == activePage_) {
    next = FindNextPage(page, true, true);
    if (next == page) next = nullptr;
    ChangeActivePage(next);
    if (activePage_ == page) activePage_ = nullptr;
  }
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  page->pageControl_ = nullptr;
}

void TPageControl::DetachPage(TTabSheet* page) {
  if (page == activePage_) {
    TTabSheet* next = FindNextPage(page, true, true);
    activePage_ = next == page ? nullptr : next;
    if (activePage_ != nullptr) activePage_->TControl::SetVisible(true);
  }
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  page->pageControl_ = nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page != nullptr && page->pageControl_ != this) return;
  ChangeActivePage(page);
}

int TPageControl::ActivePageIndex() const { return activePage_ != nullptr ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

bool TPageControl::ChangeActivePage(TTabSheet* page) {
  if (page == activePage_) return true;
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && activePage_ != nullptr && activePage_->ContainsControl(form->ActiveControl())) {
    form->SetActiveControl(activePage_);
    if (form->ActiveControl() != activePage_) return false;
  }
  if (page != nullptr) {
    page->TControl::SetVisible(true);
    if (form != nullptr && activePage_ != nullptr && form->ActiveControl() == activePage_)
      form->SetActiveControl(page->CanFocus() ? static_cast<TWinControl*>(page) : this);
  }
  TTabSheet* old = activePage_;
  activePage_ = page;
  if (old != nullptr) old->TWinControl::SetVisible(false);
  if (form != nullptr && page != nullptr && form->ActiveControl() == page) page->SelectFirst();
  return true;
}

bool TPageControl::SelectByUser(TTabSheet* page) {
  if (page == nullptr || page->pageControl_ != this || !page->TabVisible()) return false;
  if (page == activePage_) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  if (!ChangeActivePage(page)) return false;
  if (OnChange) OnChange(this);
  return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  return detail::FindNextCyclic(pages_, current, goForward,
                                [&](TTabSheet* p) { return !checkTabVisible || p->TabVisible(); });
}

void TPageControl::PageTabHidden(TTabSheet* page) {
  TTabSheet* next = FindNextPage(page, true, true);
  if (next == page) next = nullptr;
  ChangeActivePage(next);
}

void TPageControl::DumpState(TDumpLine& line) const {
  TWinControl::DumpState(line);
  if (activePage_ != nullptr) line.Add("page", activePage_->Name(), false);
}

}  // namespace ui
