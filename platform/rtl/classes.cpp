// TComponent ownership and TStringList.
#include "platform/rtl/classes.h"

#include <algorithm>
#include <fstream>

namespace rtl {

namespace {
[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void EraseOne(std::vector<TComponent*>& v, TComponent* c) {
  auto it = std::find(v.begin(), v.end(), c);
  if (it != v.end()) v.erase(it);
}
}  // namespace

// ---- TComponent ------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  // Tell every component that asked about this one (or that this one asked about).
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    EraseOne(other->freeNotifies_, this);
    other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && owner_ != nullptr) {
    TComponent* other = owner_->FindComponent(name);
    if (other != nullptr && other != this)
      throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) IndexError(index);
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  const auto& v = owner_->components_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TComponent::InsertComponent(TComponent* c) {
  if (c == nullptr || c->owner_ == this) return;
  if (!c->name_.empty() && FindComponent(c->name_) != nullptr)
    throw EComponentError("A component named " + c->name_ + " already exists");
  if (c->owner_ != nullptr) c->owner_->RemoveComponent(c);
  components_.push_back(c);
  c->owner_ = this;
  Notification(c, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
  if (c == nullptr || c->owner_ != this) return;
  Notification(c, TOperation::opRemove);
  EraseOne(components_, c);
  c->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  // Last first; the components still left hear of each removal, so none keeps
  // a pointer to a freed sibling.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    RemoveComponent(c);
    delete c;
  }
}

void TComponent::FreeNotification(TComponent* c) {
  if (c == nullptr || c == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) == freeNotifies_.end()) freeNotifies_.push_back(c);
  if (std::find(c->freeNotifies_.begin(), c->freeNotifies_.end(), this) == c->freeNotifies_.end())
    c->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* c) {
  if (c == nullptr) return;
  EraseOne(freeNotifies_, c);
  EraseOne(c->freeNotifies_, this);
}

void TComponent::Notification(TComponent* c, TOperation op) {
  if (op == TOperation::opRemove && c != nullptr) RemoveFreeNotification(c);
  // Every owned component hears of it too, last first.
  for (size_t i = components_.size(); i > 0; --i) {
    if (i > components_.size()) continue;
    TComponent* child = components_[i - 1];
    if (child != c) child->Notification(c, op);
  }
}

// ---- TStringList ---------------------------------------------------------------------

TStringList::TStringList(std::initializer_list<std::string> lines) {
  for (const auto& s : lines) Add(s);
}

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)].s;
}

std::string& TStringList::operator[](int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)].s;
}

void TStringList::SetStrings(int index, const std::string& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  (*this)[index] = s;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)].obj;
}

void TStringList::SetObjects(int index, TObject* obj) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_[static_cast<size_t>(index)].obj = obj;
  Changed();
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* obj) {
  int index;
  if (!sorted_) {
    index = Count();
  } else if (Find(s, index)) {
    switch (Duplicates) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        throw EListError("String list does not allow duplicates");
      case TDuplicates::dupAccept:
        break;
    }
  }
  items_.insert(items_.begin() + index, Item{s, obj});
  Changed();
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    const std::vector<Item> copy = items_;
    for (const auto& it : copy) AddObject(it.s, it.obj);
    return;
  }
  for (const auto& it : other.items_) AddObject(it.s, it.obj);
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, Item{s, nullptr});
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TStringList::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) IndexError(a);
  if (b < 0 || b >= Count()) IndexError(b);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Changed();
}

void TStringList::Move(int from, int to) {
  if (from == to) return;
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  if (from < 0 || from >= Count()) IndexError(from);
  if (to < 0 || to >= Count()) IndexError(to);
  Item it = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(it));
  Changed();
}

void TStringList::Assign(const TStringList& other) {
  if (&other == this) return;
  items_.clear();
  for (const auto& it : other.items_) {
    int index;
    if (sorted_ && Find(it.s, index)) {
      if (Duplicates == TDuplicates::dupIgnore) continue;
      if (Duplicates == TDuplicates::dupError) throw EListError("String list does not allow duplicates");
    } else if (!sorted_) {
      index = Count();
    }
    items_.insert(items_.begin() + index, it);
  }
  Changed();
}

bool TStringList::Equals(const TStringList& other) const {
  if (Count() != other.Count()) return false;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].s != other.items_[i].s) return false;
  return true;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return CaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (CompareStrings(items_[i].s, s) == 0) return static_cast<int>(i);
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::string& s = items_[i].s;
    const size_t p = s.find(NameValueSeparator);
    if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), name) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

int TStringList::IndexOfObject(const TObject* obj) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].obj == obj) return static_cast<int>(i);
  return -1;
}

std::string TStringList::Text() const {
  std::string out;
  size_t total = 0;
  for (const auto& it : items_) total += it.s.size() + 2;
  out.reserve(total);
  for (const auto& it : items_) {
    out += it.s;
    out += "\r\n";
  }
  return out;
}

void TStringList::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) Changed();
}

void TStringList::SetText(std::string_view text) {
  BeginUpdate();
  try {
    SetTextLines(text);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringList::SetTextLines(std::string_view text) {
  items_.clear();
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t start = i;
    while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
    Add(std::string(text.substr(start, i - start)));
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
}

std::string TStringList::DelimitedText() const {
  if (Count() == 1 && items_[0].s.empty()) return std::string(2, QuoteChar);
  std::string out;
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::string& s = items_[i].s;
    bool quote = false;
    for (char c : s) {
      if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && static_cast<unsigned char>(c) <= ' ')) {
        quote = true;
        break;
      }
    }
    if (i > 0) out.push_back(Delimiter);
    if (quote) {
      out.push_back(QuoteChar);
      for (char c : s) {
        out.push_back(c);
        if (c == QuoteChar) out.push_back(QuoteChar);
      }
      out.push_back(QuoteChar);
    } else {
      out += s;
    }
  }
  return out;
}

void TStringList::SetDelimitedText(std::string_view text) {
  BeginUpdate();
  try {
    SetDelimitedLines(text);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringList::SetDelimitedLines(std::string_view text) {
  items_.clear();
  const size_t n = text.size();
  size_t i = 0;
  auto isBlank = [&](size_t k) {
    return k < n && text[k] != 0 && static_cast<unsigned char>(text[k]) <= ' ';
  };
  if (!StrictDelimiter)
    while (isBlank(i)) ++i;
  while (i < n) {
    std::string s;
    if (text[i] == QuoteChar) {
      ++i;
      while (i < n) {
        if (text[i] == QuoteChar) {
          if (i + 1 < n && text[i + 1] == QuoteChar) {
            s.push_back(QuoteChar);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        s.push_back(text[i++]);
      }
    } else {
      const size_t start = i;
      while (i < n && text[i] != Delimiter && (StrictDelimiter || static_cast<unsigned char>(text[i]) > ' ')) ++i;
      s.assign(text.substr(start, i - start));
    }
    Add(s);
    if (!StrictDelimiter)
      while (isBlank(i)) ++i;
    if (i < n && text[i] == Delimiter) {
      if (i + 1 == n) Add(std::string());
      ++i;
      if (!StrictDelimiter)
        while (isBlank(i)) ++i;
    }
  }
}

std::string TStringList::CommaText() const {
  TStringList& self = const_cast<TStringList&>(*this);
  const char d = Delimiter, q = QuoteChar;
  const bool strict = StrictDelimiter;
  self.Delimiter = ',';
  self.QuoteChar = '"';
  self.StrictDelimiter = false;
  std::string out = DelimitedText();
  self.Delimiter = d;
  self.QuoteChar = q;
  self.StrictDelimiter = strict;
  return out;
}

void TStringList::SetCommaText(std::string_view text) {
  const char d = Delimiter, q = QuoteChar;
  const bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  try {
    SetDelimitedText(text);
  } catch (...) {
    Delimiter = d;
    QuoteChar = q;
    StrictDelimiter = strict;
    throw;
  }
  Delimiter = d;
  QuoteChar = q;
  StrictDelimiter = strict;
}

std::string TStringList::Values(std::string_view name) const {
  const int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& s = items_[static_cast<size_t>(i)].s;
  return s.substr(s.find(NameValueSeparator) + 1);
}

void TStringList::SetValues(std::string_view name, std::string_view value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line(name);
  line.push_back(NameValueSeparator);
  line += value;
  if (i < 0) {
    Add(line);
  } else if (sorted_) {
    Delete(i);
    Add(line);
  } else {
    SetStrings(i, line);
  }
}

std::string TStringList::Names(int index) const {
  const std::string& s = (*this)[index];
  const size_t p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = (*this)[index];
  const size_t p = s.find(NameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::Sort() {
  if (sorted_ || items_.size() < 2) return;
  QuickSort(0, Count() - 1, [this](const TStringList&, int a, int b) {
    return CompareStrings(items_[static_cast<size_t>(a)].s, items_[static_cast<size_t>(b)].s);
  });
  Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  if (sorted_ || items_.size() < 2) return;
  QuickSort(0, Count() - 1, compare);
  Changed();
}

// The quicksort of Delphi's TStringList, so equal strings end in the same order.
void TStringList::QuickSort(int l, int r, const std::function<int(const TStringList&, int, int)>& compare) {
  int i;
  do {
    i = l;
    int j = r;
    int p = (l + r) >> 1;
    do {
      while (compare(*this, i, p) < 0) ++i;
      while (compare(*this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSort(l, j, compare);
    l = i;
  } while (i < r);
}

bool TStringList::Find(std::string_view s, int& index) const {
  bool found = false;
  int l = 0, h = Count() - 1;
  while (l <= h) {
    const int i = (l + h) >> 1;
    const int c = CompareStrings(items_[static_cast<size_t>(i)].s, s);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != TDuplicates::dupAccept) l = i;
      }
    }
  }
  index = l;
  return found;
}

void TStringList::LoadFromFile(const std::string& path) {
  std::string data = ReadFileBytes(path);
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
  SetText(data);
}

void TStringList::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EInOutError("Cannot create file \"" + path + "\"");
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw EInOutError("Cannot write file \"" + path + "\"");
}

void TStringList::Changed() {
  if (updating_ == 0 && OnChange) OnChange(this);
}

}  // namespace rtl
