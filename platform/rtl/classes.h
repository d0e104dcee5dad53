// TObject, TComponent (owner/name/tag) and TStringList, as Delphi's Classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace rtl {

// Base of every platform object that events name as their sender.
class TObject {
 public:
  virtual ~TObject() = default;
  virtual std::string ClassName() const { return "TObject"; }
};

// Declares ClassName() for a class; use inside the class body.
#define RTL_CLASSNAME(name) \
  std::string ClassName() const override { return #name; }

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TOperation { opInsert, opRemove };

// A component name clash ("A component named X already exists").
class EComponentError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EComponentError"; }
};

// A component belongs to its owner, which frees it (in reverse order of
// insertion) when it is freed itself. Freeing a component removes it from its
// owner and notifies the components that asked for it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  RTL_CLASSNAME(TComponent)

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name);
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  TComponent* FindComponent(std::string_view name) const;  // case-insensitive, direct children
  int ComponentIndex() const;  // position in the owner's list, -1 without owner

  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // Frees every owned component now (derived destructors call it first when
  // their owned components refer to their members).
  void DestroyComponents();
  bool Destroying() const { return destroying_; }

  // Asks to be told (Notification with opRemove) when `c` is freed.
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);

 protected:
  virtual void Notification(TComponent* c, TOperation op);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  intptr_t tag_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  bool destroying_ = false;
};

// Frees `p` and sets it to null (Delphi's FreeAndNil).
template <class T>
void FreeAndNil(T*& p) {
  T* tmp = p;
  p = nullptr;
  delete tmp;
}

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines);
  RTL_CLASSNAME(TStringList)

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const;  // EListError outside 0..Count-1
  std::string& operator[](int index);
  const std::string& Strings(int index) const { return (*this)[index]; }
  void SetStrings(int index, const std::string& s);
  TObject* Objects(int index) const;
  void SetObjects(int index, TObject* obj);  // not owned

  int Add(const std::string& s);  // sorted lists insert in order
  int AddObject(const std::string& s, TObject* obj);
  void AddStrings(const TStringList& other);
  void Insert(int index, const std::string& s);  // EListError on a sorted list
  void Delete(int index);
  void Clear();
  void Exchange(int a, int b);
  void Move(int from, int to);
  void Assign(const TStringList& other);
  bool Equals(const TStringList& other) const;

  int IndexOf(std::string_view s) const;  // case-insensitive unless CaseSensitive
  int IndexOfName(std::string_view name) const;
  int IndexOfObject(const TObject* obj) const;

  // Lines joined by CR LF (each line followed by it); split on CR, LF or CR LF.
  std::string Text() const;
  void SetText(std::string_view text);
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  // name=value lines: first match of the name, case-insensitive.
  std::string Values(std::string_view name) const;
  void SetValues(std::string_view name, std::string_view value);  // empty value deletes the line
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
  // On a sorted list: true when found; `index` is where it is or would go.
  bool Find(std::string_view s, int& index) const;

  // OnChange fires once at the outermost EndUpdate instead of per change.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  void LoadFromFile(const std::string& path);  // EInOutError when unreadable (a UTF-8 BOM is dropped)
  void SaveToFile(const std::string& path) const;

  TDuplicates Duplicates = TDuplicates::dupIgnore;
  bool CaseSensitive = false;
  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';
  bool StrictDelimiter = false;
  TNotifyEvent OnChange;

 private:
  int CompareStrings(std::string_view a, std::string_view b) const;
  void Changed();
  void SetTextLines(std::string_view text);
  void SetDelimitedLines(std::string_view text);
  void QuickSort(int l, int r, const std::function<int(const TStringList&, int, int)>& compare);
  struct Item {
    std::string s;
    TObject* obj = nullptr;
  };
  std::vector<Item> items_;
  bool sorted_ = false;
  int updating_ = 0;
};

}  // namespace rtl
